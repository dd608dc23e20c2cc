#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/collision_mesh.h"

struct btDbvtNode;

namespace quorvel {

class CharacterMover;

/// A collider's shape as Bullet sees it. It is shared, so the simulation may hold it past the collider's end.
struct SolverShape {
  SolverShape();
  ~SolverShape();

  Ref<CollisionMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
};

/// A live collider as it stood when it was last refreshed: all that queries and the simulation read of it.
class ColliderProxy {
 public:
  explicit ColliderProxy(Collider& owner);

  /// Reads the collider's pose, shape and body again.
  void Refresh(bool mayHaveBody);

  int Layer() const;
  /// Whether there is anything to hit.
  bool HasShape() const;

  std::optional<RayHit> Raycast(const Ray& ray, float maxDistance) const;
  /// Appends the pieces that may reach into `region`.
  void AppendPieces(const Bounds& region, std::vector<ConvexPiece>& pieces) const;
  /// The nearest place of this shape, if it is no further than `reach` from `capsule`.
  std::optional<SurfacePoint> Near(const Capsule& capsule, float reach) const;
  /// For a sphere or a capsule.
  std::optional<Capsule> AsCapsule() const;

  /// Made on first use, and again after the shape has changed. It is posed at `Origin` and `box.rotation`.
  const std::shared_ptr<SolverShape>& ForSolver();
  Vec3 Origin() const { return _mesh ? MatrixPosition(_toWorld) : box.center; }

  Collider& collider;
  const SceneObject& object;
  const CharacterMover* const character;
  Handle<PhysicsBody> body;
  RoundedBox box;
  Bounds bounds;

  // Kept by the collider set.
  /// Differs after every refresh, and between proxies.
  uint64_t stamp = 0;
  btDbvtNode* leaf = nullptr;
  bool isInTriggerTree = false;
  int stalePlace = -1;
  int moverPlace = -1;

 private:
  void RefreshMesh();

  const MeshVolume* const _meshVolume;
  Ref<CollisionMesh> _mesh;
  Mat4 _toWorld;
  Vec3 _scale;
  std::shared_ptr<SolverShape> _solverShape;
  /// The extents or the scale, and the radius, that `_solverShape` was made with.
  Vec4 _solverSize;
};

}  // namespace quorvel
