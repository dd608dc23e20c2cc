#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>

#include "engine/physics/collider_proxy.h"

namespace quorvel {

/// The simulation of bodies. Bullet's world holds only the bodies that move and the solids near them, so its cost
/// does not grow with the scene.
class Dynamics {
 public:
  Dynamics();
  ~Dynamics();

  void Add(PhysicsBody& body);
  void Remove(PhysicsBody& body);
  void Step(float seconds, Vec3 gravity);

  /// The nearest place of `b` to `a`, if they are no further apart than `reach`.
  std::optional<SurfacePoint> Near(ColliderProxy& a, ColliderProxy& b, float reach);

 private:
  struct Body;
  struct Obstacle {
    std::shared_ptr<SolverShape> shape;
    btCollisionObject object;
    bool isNeeded = false;
  };
  struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  };

  static void ApplyRequestedPose(PhysicsBody& body);
  void Reshape(Body& body);
  void Load(Body& body, Vec3 gravity);
  void GatherObstacles(Body& body, float seconds);
  void DropUnneededObstacles();
  void Withdraw(Body& body);

  btDefaultCollisionConfiguration _configuration;
  btCollisionDispatcher _dispatcher{&_configuration};
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  LayerFilter _filter;
  btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_configuration};
  /// By instance id, which keeps every run in the same order.
  std::map<int32_t, std::unique_ptr<Body>> _bodies;
  std::map<const SolverShape*, Obstacle> _obstacles;
};

}  // namespace quorvel
