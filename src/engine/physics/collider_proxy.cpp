/*
 * Answers rays, nearest-point questions and the solver's need for a shape from a snapshot of one
 * collider. `Refresh` takes that snapshot, so it has to run before the rest is asked. A primitive
 * is wholly described by `box`. A mesh adds a matrix and a shared `CollisionMesh` that works in
 * the mesh's own space, so questions go in through the inverse matrix and answers come back in
 * world space.
 */
#include "engine/physics/collider_proxy.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/base/lifetime/global.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_body.h"
#include "engine/render/assets/mesh.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

struct NearScratch {
  std::vector<ConvexPiece> pieces;
};

// `extents` are half sizes, and a capsule has just one that is not 0. Bullet's capsule length
// leaves out the caps: extents (0, 0.5, 0) with radius 0.5 give length 1, which is 2 from end to
// end.
std::unique_ptr<btCollisionShape> MakePrimitive(const RoundedBox& box) {
  const Vec3 length = box.extents * 2.0f;
  if (box.radius == 0) return std::make_unique<btBoxShape>(ToBullet(box.extents));
  if (length.x > 0) return std::make_unique<btCapsuleShapeX>(box.radius, length.x);
  if (length.y > 0) return std::make_unique<btCapsuleShape>(box.radius, length.y);
  if (length.z > 0) return std::make_unique<btCapsuleShapeZ>(box.radius, length.z);
  return std::make_unique<btSphereShape>(box.radius);
}

}  // namespace

SolverShape::SolverShape() = default;
// Deleting `shape` needs Bullet's full type, which the header lacks. `shape` is declared last, so
// it dies before the mesh whose tree it may use.
SolverShape::~SolverShape() = default;

ColliderProxy::ColliderProxy(Collider& owner)
    : collider(owner),
      object(*owner.GetSceneObject()),
      character(dynamic_cast<const CharacterMover*>(&owner)),
      _meshVolume(dynamic_cast<const MeshVolume*>(&owner)) {}

void ColliderProxy::Refresh(bool mayHaveBody) {
  // The body comes first, since `RefreshMesh` reads it to choose between triangles and hull.
  body = mayHaveBody ? collider.AttachedBody() : nullptr;
  box = collider.WorldShape();
  bounds = box.Box();
  if (_meshVolume) RefreshMesh();
}

void ColliderProxy::RefreshMesh() {
  const Transform& transform = *object.GetTransform();
  _toWorld = transform.LocalToWorld();
  _scale = transform.LossyScale();
  const Ref<Mesh>& mesh = _meshVolume->SharedMesh();
  const bool convex = _meshVolume->IsConvex() || (body && !body->isKinematic);
  _mesh = mesh ? CollisionMesh::Of(*mesh, convex) : nullptr;
  if (mesh) bounds = mesh->LocalBounds().Transformed(_toWorld);
}

int ColliderProxy::Layer() const { return object.Layer(); }

bool ColliderProxy::HasShape() const {
  // A mesh volume without a usable mesh still has a box, but nothing to hit. Bounds that are not
  // finite must stay out of the search tree.
  return (_mesh || !_meshVolume) && IsFinite(bounds.Min()) && IsFinite(bounds.Max());
}

std::optional<RayHit> ColliderProxy::Raycast(const Ray& ray, float maxDistance) const {
  if (!_mesh) {
    const std::optional<SurfacePoint> hit = CastRay(box, ray, maxDistance);
    if (!hit) return std::nullopt;
    return RayHit{&collider, hit->point, hit->normal, hit->distance};
  }

  // Only the stretch that passes the mesh is cast, which keeps a long ray precise and an endless one finite.
  const float middle = Dot(bounds.center - ray.origin, ray.direction), reach = Length(bounds.extents) + 0.01f;
  // With the centre 100 ahead and a half-diagonal of 5, only 94.99 to 105.01 is cast. For a mesh
  // behind the origin, `to` falls below `from`.
  const float from = std::max(middle - reach, 0.0f), to = std::min(middle + reach, maxDistance);
  if (!(from < to)) return std::nullopt;
  const Mat4 toLocal = Inverse(_toWorld);
  const std::optional<SurfacePoint> hit =
      _mesh->CastSegment(MultiplyPoint(toLocal, ray.PointAt(from)), MultiplyPoint(toLocal, ray.PointAt(to)));
  if (!hit) return std::nullopt;
  const float distance = LerpUnclamped(from, to, hit->distance);
  // A vector on the left applies the inverse transpose, which keeps the normal square to the
  // surface under uneven scale.
  return RayHit{&collider, ray.PointAt(distance), Normalized(hit->normal * glm::mat3(toLocal)), distance};
}

void ColliderProxy::AppendPieces(const Bounds& region, std::vector<ConvexPiece>& pieces) const {
  if (_mesh) {
    _mesh->AppendFacets(region.Transformed(Inverse(_toWorld)), _toWorld, pieces);
  } else {
    pieces.emplace_back(box);
  }
}

std::optional<SurfacePoint> ColliderProxy::Near(const Capsule& capsule, float reach) const {
  std::vector<ConvexPiece>& pieces = Global<NearScratch>().pieces;
  pieces.clear();
  AppendPieces(Capsule{capsule.a, capsule.b, capsule.radius + reach}.Box(), pieces);
  std::optional<SurfacePoint> nearest;
  for (const ConvexPiece& piece : pieces) {
    const SurfacePoint gap = NearestPoint(piece, capsule);
    if (gap.distance <= (nearest ? nearest->distance : reach)) nearest = gap;
  }
  // Facets are only a skin, so a capsule deep inside a hull may meet none. It is then sent away
  // from the centre of the bounds.
  if (!nearest && _mesh && _mesh->Contains(MultiplyPoint(Inverse(_toWorld), capsule.a))) {
    nearest = SurfacePoint{-capsule.radius, capsule.a, Normalized(capsule.a - bounds.center)};
  }
  return nearest;
}

std::optional<Capsule> ColliderProxy::AsCapsule() const {
  if (box.radius == 0) return std::nullopt;
  const Vec3 half = box.rotation * box.extents;
  return Capsule{box.center - half, box.center + half, box.radius};
}

const std::shared_ptr<SolverShape>& ColliderProxy::ForSolver() {
  const Vec4 size(_mesh ? _scale : box.extents, box.radius);
  // A world scale wavers in its last digits as the object turns.
  const bool resized = SqrLength(size - _solverSize) > 1e-8f * SqrLength(size);
  if (!_solverShape || resized || _solverShape->mesh != _mesh) {
    _solverSize = size;
    _solverShape = std::make_shared<SolverShape>();
    // Bullet's shape may point into the mesh's tree, so whoever holds the one keeps the other
    // alive.
    _solverShape->mesh = _mesh;
    _solverShape->shape = _mesh ? _mesh->MakeShape(_scale) : MakePrimitive(box);
  }
  return _solverShape;
}

}  // namespace quorvel
