#pragma once

#include <memory>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/physics/convex_piece.h"

class btBvhTriangleMeshShape;
class btCollisionShape;
class btTriangleIndexVertexArray;

namespace quorvel {

class Mesh;

/// The triangles of a mesh, or of its hull, in a search tree. All colliders of one mesh share one.
class CollisionMesh : public Object {
 public:
  /// None for a mesh without triangles or with positions that are not finite.
  static Ref<CollisionMesh> Of(const Mesh& mesh, bool convex);

  CollisionMesh(std::vector<Vec3> points, std::vector<uint32_t> indices, bool convex, uint64_t meshVersion);
  ~CollisionMesh() override;

  /// The first front face between two points; the distance is a share of the way.
  std::optional<SurfacePoint> CastSegment(Vec3 from, Vec3 to) const;
  /// Appends the triangles near `box`, which is in the mesh's space, as `toWorld` moves them.
  void AppendFacets(const Bounds& box, const Mat4& toWorld, std::vector<ConvexPiece>& pieces) const;
  /// Only a hull has an inside.
  bool Contains(Vec3 point) const;

  /// It must not outlive this.
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const;

 private:
  std::vector<Vec3> _points;
  std::vector<uint32_t> _indices;
  std::unique_ptr<btTriangleIndexVertexArray> _triangles;
  std::unique_ptr<btBvhTriangleMeshShape> _tree;
  bool _isConvex;
  uint64_t _meshVersion;
};

}  // namespace quorvel
