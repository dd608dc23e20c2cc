/*
 * Moves rigid bodies by keeping a small Bullet world in line with the scene. `Step` applies
 * requested poses, refreshes the collider set, then shapes and loads each simulated body and
 * enters the solids around it; after one Bullet step it writes poses and velocities back. Bodies
 * that are kinematic or wholly frozen are kept out as bodies, and others meet them as obstacles.
 * Bullet holds bare pointers to objects and shapes, so these must leave its world before they are
 * destroyed.
 */
#include "engine/physics/dynamics.h"

#include "engine/physics/character_mover.h"
#include "engine/physics/collider_set.h"
#include "engine/physics/physics_body.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

constexpr float kLightestMass = 1e-6f;
/// How far beyond its next step a body looks for solids.
constexpr float kLookAhead = 0.5f;

// All six bits must be set to take a body out: 62 freezes everything but the turn about z, so that
// body is still simulated.
bool IsSimulated(const PhysicsBody& body) { return !body.isKinematic && (body.frozenAxes & kFreezeAll) != kFreezeAll; }

bool IsSolid(const ColliderProxy& proxy) {
  return !proxy.collider.IsTrigger() && (!proxy.character || proxy.character->blocksOthers);
}

/// 1 for each axis that is free; `firstBit` is the one that freezes x.
Vec3 Freedom(int frozenAxes, int firstBit) {
  // The shift binds tighter than `&`, so from `kFreezeMoveX` this tests 2, 4 and 8. With
  // `frozenAxes` at 4 the result is (1, 0, 1).
  return {!(frozenAxes & firstBit), !(frozenAxes & firstBit << 1), !(frozenAxes & firstBit << 2)};
}

// Keeps the one contact point with the smallest distance, which is the deepest one when the shapes
// overlap, since distances are then negative.
struct NearestContact : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& contact, const btCollisionObjectWrapper* first, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (contact.getDistance() > (nearest ? nearest->distance : m_closestDistanceThreshold)) return 0;
    // Bullet may hand over the pair in either order. Its normal points from its B towards its A,
    // so after a swap the other point and the reversed normal are taken; the result then lies on
    // the second collider and points away from it.
    const bool swapped = first->getCollisionObject() != a;
    nearest = SurfacePoint{contact.getDistance(),
                           FromBullet(swapped ? contact.m_positionWorldOnA : contact.m_positionWorldOnB),
                           FromBullet(swapped ? -contact.m_normalWorldOnB : contact.m_normalWorldOnB)};
    return 0;
  }

  const btCollisionObject* a = nullptr;
  std::optional<SurfacePoint> nearest;
};

// The object borrows the shape, so the caller must keep that alive. The user index carries the
// layer to `LayerFilter`.
void Dress(btCollisionObject& object, ColliderProxy& proxy) {
  object.setCollisionShape(proxy.ForSolver()->shape.get());
  object.setWorldTransform(ToBullet(proxy.Origin(), proxy.box.rotation));
  object.setUserIndex(proxy.Layer());
}

}  // namespace

// What Bullet needs for one component. The order of the members matters: `rigid` points to
// `compound`, which points into `shapes`, and members are destroyed in reverse.
struct Dynamics::Body {
  explicit Body(PhysicsBody& component) : owner(component) {}

  PhysicsBody& owner;
  /// Its solid colliders, gathered for each step.
  std::vector<ColliderProxy*> colliders;
  /// The children of `compound`.
  std::vector<std::shared_ptr<SolverShape>> shapes;
  btCompoundShape compound{false};
  // The mass of 1 only makes it start as a dynamic body; `Load` sets the real one. There is no
  // motion state, so poses are passed by hand.
  btRigidBody rigid{1, nullptr, &compound};
  /// What the last step left, by which changes from outside are told.
  Vec3 position, velocity, angularVelocity, gravity;
  Quat rotation;
  uint64_t surroundings = 0;
};

// Stands in for Bullet's own group and mask test. Bullet asks it when a pair is formed, so a body
// whose layer changes has to be entered anew.
bool Dynamics::LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  const auto& first = *static_cast<btCollisionObject*>(a->m_clientObject);
  const auto& second = *static_cast<btCollisionObject*>(b->m_clientObject);
  return !(first.isStaticObject() && second.isStaticObject()) &&
         ColliderSet::Get().LayersCollide(first.getUserIndex(), second.getUserIndex());
}

Dynamics::Dynamics() {
  _world.getPairCache()->setOverlapFilterCallback(&_filter);
  // With one contact point a step, a box that lands flat on a mesh tips and wanders.
  _configuration.setConvexConvexMultipointIterations(4, 4);
}

// Bodies and obstacles are destroyed before `_world`, so both are taken out first. Between steps
// no obstacle is marked as needed, hence the second call removes them all.
Dynamics::~Dynamics() {
  for (auto& [id, body] : _bodies) Withdraw(*body);
  DropUnneededObstacles();
}

// The rigid body enters the world only in its first `Load`, when it has a shape and a mass.
void Dynamics::Add(PhysicsBody& body) { _bodies[body.InstanceId()] = std::make_unique<Body>(body); }

void Dynamics::Remove(PhysicsBody& body) {
  // The extracted node keeps the `Body` alive until it has left the world. An unknown id does
  // nothing.
  if (const auto entry = _bodies.extract(body.InstanceId())) Withdraw(*entry.mapped());
}

void Dynamics::Withdraw(Body& body) {
  if (body.rigid.isInWorld()) _world.removeRigidBody(&body.rigid);
}

void Dynamics::Step(float seconds, Vec3 gravity) {
  // Clears out the obstacles that the last body left behind.
  if (_bodies.empty()) return DropUnneededObstacles();
  for (auto& [id, body] : _bodies) {
    // This comes before `Refresh`, so that the collider set sees the requested poses.
    ApplyRequestedPose(body->owner);
    body->colliders.clear();
  }
  ColliderSet::Get().Refresh();
  for (ColliderProxy* proxy : ColliderSet::Get().Movers()) {
    if (proxy->body && IsSolid(*proxy)) _bodies.at(proxy->body->InstanceId())->colliders.push_back(proxy);
  }
  for (auto& [id, body] : _bodies) {
    if (!IsSimulated(body->owner)) {
      // From here on the body's solid colliders can serve as obstacles for the others.
      Withdraw(*body);
      continue;
    }
    Reshape(*body);
    Load(*body, gravity);
    GatherObstacles(*body, seconds);
  }
  // Waits until every body has marked what it needs, as bodies can share an obstacle.
  DropUnneededObstacles();

  // With 0 substeps Bullet takes a single step of exactly `seconds`, without saving up or
  // interpolating time.
  _world.stepSimulation(seconds, 0);

  for (auto& [id, body] : _bodies) {
    const btRigidBody& rigid = body->rigid;
    if (!rigid.isInWorld()) continue;
    // Copied for a sleeping body too; otherwise `Load` would hand its last speed back to it in the
    // next step.
    body->owner.velocity = body->velocity = FromBullet(rigid.getLinearVelocity());
    body->owner.angularVelocity = body->angularVelocity = FromBullet(rigid.getAngularVelocity());
    if (!rigid.isActive()) continue;
    Transform& transform = *body->owner.GetTransform();
    transform.SetPosition(FromBullet(rigid.getWorldTransform().getOrigin()));
    transform.SetRotation(FromBullet(rigid.getWorldTransform().getRotation()));
    // Read back from the transform, not from Bullet: `Load` compares exactly, so any rounding on
    // the way in would pass for a move from outside.
    body->position = transform.Position();
    body->rotation = transform.Rotation();
  }
}

void Dynamics::ApplyRequestedPose(PhysicsBody& body) {
  // The exchange empties the request, so it is applied once and the body is free to move on
  // afterwards.
  if (const auto position = std::exchange(body._nextPosition, {})) body.GetTransform()->SetPosition(*position);
  if (const auto rotation = std::exchange(body._nextRotation, {})) body.GetTransform()->SetRotation(*rotation);
}

void Dynamics::Reshape(Body& body) {
  const Transform& transform = *body.owner.GetTransform();
  const auto localPose = [&](const ColliderProxy& proxy) {
    // Undoes the body's pose. For a body at (2, 0, 0) turned half round about y, a collider at (3,
    // 0, 0) has the offset (1, 0, 0) and ends up at (-1, 0, 0).
    const Quat toBody = Inverse(transform.Rotation());
    return ToBullet(toBody * (proxy.Origin() - transform.Position()), toBody * proxy.box.rotation);
  };
  const auto shapeOf = [](ColliderProxy * proxy) -> const auto& { return proxy->ForSolver(); };
  const int layer = body.owner.GetSceneObject()->Layer();

  // Rebuilds only when the layer or the list of shapes differs, because leaving the world discards
  // Bullet's contacts and wakes the body. `shapes` owns what it lists, so a new shape cannot turn
  // up at the address of an old one.
  if (layer != body.rigid.getUserIndex() || !std::ranges::equal(body.colliders, body.shapes, {}, shapeOf)) {
    Withdraw(body);
    body.rigid.setUserIndex(layer);
    for (int i = body.compound.getNumChildShapes(); i-- > 0;) body.compound.removeChildShapeByIndex(i);
    body.shapes.clear();
    for (ColliderProxy* proxy : body.colliders) {
      body.compound.addChildShape(localPose(*proxy), body.shapes.emplace_back(proxy->ForSolver())->shape.get());
    }
  }
  // Colliders on child objects can move against the body without a change of shape. Index i names
  // the same collider in both lists, and `false` leaves the bounds to the single recalculation
  // below.
  for (size_t i = 0; i < body.colliders.size(); ++i) {
    body.compound.updateChildTransform(static_cast<int>(i), localPose(*body.colliders[i]), false);
  }
  body.compound.recalculateLocalAabb();
}

void Dynamics::Load(Body& body, Vec3 gravity) {
  const PhysicsBody& owner = body.owner;
  const Transform& transform = *owner.GetTransform();
  btRigidBody& rigid = body.rigid;

  // Bullet takes a mass of 0 for a static body. Zero, negative and NaN masses all fail the
  // comparison and become 1e-6.
  const float mass = owner.mass > kLightestMass ? owner.mass : kLightestMass;
  // Serves a body without colliders, which has no box to take an inertia from but can still turn.
  btVector3 inertia(mass, mass, mass);
  if (!body.shapes.empty()) {
    // Taken from the box around the shapes, which also serves those that Bullet cannot weigh.
    body.compound.calculateLocalInertia(mass, inertia);
  }
  rigid.setMassProps(mass, inertia);
  rigid.updateInertiaTensor();
  // Bullet keeps (1 - damping) of the velocity in each second.
  rigid.setDamping(1 - std::exp(-owner.drag), 1 - std::exp(-owner.angularDrag));
  const Vec3 moves = Freedom(owner.frozenAxes, kFreezeMoveX), turns = Freedom(owner.frozenAxes, kFreezeTurnX);
  rigid.setLinearFactor(ToBullet(moves));
  rigid.setAngularFactor(ToBullet(turns));

  // Because gravity itself is replaced, switching `usesGravity` counts as a change below and wakes
  // the body.
  if (!owner.usesGravity) gravity = kZero;
  const bool isNew = !rigid.isInWorld();
  // Bullet keeps its own pose unless something else has moved the object since the last step.
  if (isNew || transform.Position() != body.position || transform.Rotation() != body.rotation) {
    body.position = transform.Position();
    body.rotation = transform.Rotation();
    rigid.setCenterOfMassTransform(ToBullet(body.position, body.rotation));
    rigid.activate();
  }
  // A sleeping body does not react to a new velocity or gravity until it is activated.
  if (owner.velocity != body.velocity || owner.angularVelocity != body.angularVelocity ||
      std::exchange(body.gravity, gravity) != gravity) {
    rigid.activate();
  }
  // Bullet's factors limit impulses, not speed already there, so frozen axes are cleared here as
  // well: (3, 4, 0) with y frozen becomes (3, 0, 0). One component that is not finite zeroes the
  // whole vector.
  rigid.setLinearVelocity(ToBullet(IsFinite(owner.velocity) ? owner.velocity * moves : kZero));
  rigid.setAngularVelocity(ToBullet(IsFinite(owner.angularVelocity) ? owner.angularVelocity * turns : kZero));
  // Bullet's own limits would stop a body that drifts at walking pace.
  rigid.setSleepingThresholds(0.02f, 0.05f);
  if (isNew) _world.addRigidBody(&rigid);
  // Must follow `addRigidBody`, which gives the body the gravity of the world.
  rigid.setGravity(ToBullet(gravity));
}

void Dynamics::GatherObstacles(Body& body, float seconds) {
  uint64_t surroundings = 0;
  for (const ColliderProxy* own : body.colliders) {
    Bounds region = own->bounds;
    // Needs the velocity that `Load` has set. At 10 units a second and a step of 0.02 s, each
    // extent grows by 0.2 + 0.5 = 0.7.
    region.extents += Length(FromBullet(body.rigid.getLinearVelocity())) * seconds + kLookAhead;
    ColliderSet::Get().ForEachIn(region, ColliderSet::kSolids, [&](ColliderProxy& other) {
      // Simulated bodies, this one included, are in the world in their own right.
      if (!IsSolid(other) || (other.body && IsSimulated(*other.body))) return;
      // A sum does not depend on the order of the visits, so it changes only with the obstacles or
      // their stamps.
      surroundings += other.stamp;
      // Keyed by shape, so a solid near several bodies is entered once. The entry shares ownership
      // of the shape, which keeps the key's address from being reused.
      const auto [entry, isNew] = _obstacles.try_emplace(other.ForSolver().get());
      Obstacle& obstacle = entry->second;
      obstacle.shape = other.ForSolver();
      obstacle.isNeeded = true;
      Dress(obstacle.object, other);
      if (!isNew) return;
      // Bullet skips a pair when both sides are inactive, so a sleeping body costs no contact
      // tests against its floor.
      obstacle.object.setActivationState(ISLAND_SLEEPING);
      _world.addCollisionObject(&obstacle.object);
    });
  }
  // A sleeping body must notice that its floor has moved or gone.
  if (std::exchange(body.surroundings, surroundings) != surroundings) body.rigid.activate();
}

// Removes what no body marked since the last call and clears the marks for the next round.
void Dynamics::DropUnneededObstacles() {
  for (auto entry = _obstacles.begin(); entry != _obstacles.end();) {
    if (std::exchange(entry->second.isNeeded, false)) {
      ++entry;
    } else {
      _world.removeCollisionObject(&entry->second.object);
      entry = _obstacles.erase(entry);
    }
  }
}

std::optional<SurfacePoint> Dynamics::Near(ColliderProxy& a, ColliderProxy& b, float reach) {
  // These two never enter the world; `contactPairTest` compares them directly, and `reach` lets it
  // report shapes that are still apart.
  btCollisionObject first, second;
  Dress(first, a);
  Dress(second, b);
  NearestContact contact;
  contact.a = &first;
  contact.m_closestDistanceThreshold = reach;
  _world.contactPairTest(&first, &second, contact);
  return contact.nearest;
}

void PhysicsBody::OnEnable() {
  Global<Dynamics>().Add(*this);
  ColliderSet::Get().OnBodySwitched(*this);
}

void PhysicsBody::OnDisable() {
  // Ends the reference that `Body::owner` holds to this component.
  Global<Dynamics>().Remove(*this);
  ColliderSet::Get().OnBodySwitched(*this);
}

void DescribePhysicsBody(reflect::Registry& types) {
  types.Class<PhysicsBody, Component>("PhysicsBody")
      .Field("mass", &PhysicsBody::mass)
      .Field("drag", &PhysicsBody::drag)
      .Field("angularDrag", &PhysicsBody::angularDrag)
      .Field("usesGravity", &PhysicsBody::usesGravity)
      .Field("isKinematic", &PhysicsBody::isKinematic)
      .Field("frozenAxes", &PhysicsBody::frozenAxes)
      .Field("velocity", &PhysicsBody::velocity, reflect::kUnstored)
      .Field("angularVelocity", &PhysicsBody::angularVelocity, reflect::kUnstored)
      .Method("MoveTo", &PhysicsBody::MoveTo)
      .Method("TurnTo", &PhysicsBody::TurnTo);
}

}  // namespace quorvel
