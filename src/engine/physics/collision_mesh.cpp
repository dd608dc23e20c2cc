/*
 * Builds a Bullet search tree over a mesh's triangles, or over those of its convex hull, and
 * answers segment, region and inside tests in the mesh's own space. `Of` is the way in: it hands
 * out one shared instance for each mesh and convexity, and builds a new one once the mesh's
 * version has moved on. An instance never changes after construction, because Bullet keeps
 * pointers into its arrays.
 */
#include "engine/physics/collision_mesh.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <map>

#include "engine/base/lifetime/global.h"
#include "engine/physics/bullet_math.h"
#include "engine/render/assets/mesh.h"

namespace quorvel {
namespace {

// Bullet adds this outside the hull's points, so the solver's hull is slightly larger than the one
// that queries see.
constexpr float kHullMargin = 0.002f;

// The references are weak, so a mesh nobody uses is freed; its dead entry stays until the next
// sweep.
struct SharedMeshes {
  std::map<std::pair<int32_t, bool>, Weak<CollisionMesh>> byMesh;
  size_t sweepAt = 64;
};

/// Replaces the points by the corners of their hull, and the indices by its faces.
void WrapInHull(std::vector<Vec3>& points, std::vector<uint32_t>& indices) {
  btConvexHullComputer hull;
  // `points` must not be empty. The two zeros ask for a hull that is not shrunk.
  hull.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0, 0);
  points.clear();
  indices.clear();
  for (int i = 0; i < hull.vertices.size(); ++i) points.push_back(FromBullet(hull.vertices[i]));
  for (int face = 0; face < hull.faces.size(); ++face) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
    const int corner = first->getSourceVertex();
    // Cuts the face into a fan around its first corner: corners 0, 1, 2, 3 give (0, 1, 2) and (0,
    // 2, 3). The edge that leads back to the corner ends it.
    for (auto* edge = first->getNextEdgeOfFace(); edge->getTargetVertex() != corner; edge = edge->getNextEdgeOfFace()) {
      for (int index : {corner, edge->getSourceVertex(), edge->getTargetVertex()}) indices.push_back(index);
    }
  }
}

struct NearestFace : btTriangleRaycastCallback {
  using btTriangleRaycastCallback::btTriangleRaycastCallback;

  btScalar reportHit(const btVector3& normal, btScalar share, int, int) override {
    hit = SurfacePoint{share, FromBullet(m_from.lerp(m_to, share)), FromBullet(normal)};
    // Bullet takes the returned share as its new limit, so later reports can only be nearer and
    // the last one kept is the nearest.
    return share;
  }

  std::optional<SurfacePoint> hit;
};

struct FacetCollector : btTriangleCallback {
  FacetCollector(const Mat4& matrix, std::vector<ConvexPiece>& into) : toWorld(matrix), pieces(into) {}

  void processTriangle(btVector3* corners, int, int) override {
    const auto corner = [&](int i) { return MultiplyPoint(toWorld, FromBullet(corners[i])); };
    pieces.emplace_back(Facet{corner(0), corner(1), corner(2)});
  }

  const Mat4& toWorld;
  std::vector<ConvexPiece>& pieces;
};

}  // namespace

Ref<CollisionMesh> CollisionMesh::Of(const Mesh& mesh, bool convex) {
  SharedMeshes& shared = Global<SharedMeshes>();
  // Sweeps before `known` is taken, as it could erase that very entry. The limit grows with what
  // is left, 100 entries putting the next sweep at 264, so sweeps stay rare.
  if (shared.byMesh.size() >= shared.sweepAt) {
    std::erase_if(shared.byMesh, [](const auto& entry) { return !entry.second; });
    shared.sweepAt = shared.byMesh.size() * 2 + 64;
  }
  Weak<CollisionMesh>& known = shared.byMesh[{mesh.InstanceId(), convex}];
  if (known && known->_meshVersion == mesh.Version()) return known.Lock();

  std::vector<Vec3> points = mesh.Positions();
  std::vector<uint32_t> indices = mesh.Triangles();
  if (points.empty() || !std::ranges::all_of(points, IsFinite)) return nullptr;
  if (convex) WrapInHull(points, indices);
  // An index past the last point would make Bullet read outside the array. A refused mesh is not
  // remembered, so the next call tries again.
  if (indices.size() < 3 || std::ranges::max(indices) >= points.size()) return nullptr;
  const Ref made = MakeRef<CollisionMesh>(std::move(points), std::move(indices), convex, mesh.Version());
  known = made;
  return made;
}

CollisionMesh::CollisionMesh(std::vector<Vec3> points, std::vector<uint32_t> indices, bool convex, uint64_t meshVersion)
    : _points(std::move(points)), _indices(std::move(indices)), _isConvex(convex), _meshVersion(meshVersion) {
  // Bullet copies neither array, so this must point at the members, not at the moved-from
  // parameters.
  _triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(_indices.size() / 3), reinterpret_cast<int*>(_indices.data()), 3 * sizeof(uint32_t),
      static_cast<int>(_points.size()), &_points[0].x, sizeof(Vec3));
  // Bullet's compressed tree has 21 bits for a triangle's index, so larger meshes get the plain
  // tree.
  constexpr size_t kMostCompressedTriangles = 1 << 21;
  _tree = std::make_unique<btBvhTriangleMeshShape>(_triangles.get(), _indices.size() / 3 < kMostCompressedTriangles);
}

CollisionMesh::~CollisionMesh() = default;

std::optional<SurfacePoint> CollisionMesh::CastSegment(Vec3 from, Vec3 to) const {
  // With back faces filtered out, a segment that starts inside a closed hull does not hit it on
  // the way out.
  NearestFace nearest(ToBullet(from), ToBullet(to), btTriangleRaycastCallback::kF_FilterBackfaces);
  _tree->performRaycast(&nearest, ToBullet(from), ToBullet(to));
  return nearest.hit;
}

void CollisionMesh::AppendFacets(const Bounds& box, const Mat4& toWorld, std::vector<ConvexPiece>& pieces) const {
  FacetCollector collector(toWorld, pieces);
  _tree->processAllTriangles(&collector, ToBullet(box.Min()), ToBullet(box.Max()));
}

bool CollisionMesh::Contains(Vec3 point) const {
  if (!_isConvex) return false;
  for (size_t i = 0; i < _indices.size(); i += 3) {
    const Facet face{_points[_indices[i]], _points[_indices[i + 1]], _points[_indices[i + 2]]};
    // In front of any one face is outside. A face without area has a zero normal and so rules
    // nothing out.
    if (Dot(face.Normal(), point - face.a) > 0) return false;
  }
  return true;
}

std::unique_ptr<btCollisionShape> CollisionMesh::MakeShape(Vec3 scale) const {
  if (!_isConvex) return std::make_unique<btScaledBvhTriangleMeshShape>(_tree.get(), ToBullet(scale));
  auto hull = std::make_unique<btConvexHullShape>();
  hull->setMargin(kHullMargin);
  // `false` puts off the bounds until all points are in; `recalcLocalAabb` must then follow, or
  // they would stay out of date.
  for (Vec3 point : _points) hull->addPoint(ToBullet(point * scale), false);
  hull->recalcLocalAabb();
  return hull;
}

}  // namespace quorvel
