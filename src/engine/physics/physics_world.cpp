/*
 * Answers ray and overlap queries from the shared collider set and holds the settings of the
 * simulation. A query turns its trigger policy into the kinds to visit, takes candidates from the
 * collider set, filters them by layer and tests them exactly. Pairs of layers are kept in the
 * collider set, where the simulation and the touch tracker read them too. `Step` moves the bodies
 * before it looks for touches, so callbacks are based on the new poses.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/collider_set.h"
#include "engine/physics/dynamics.h"
#include "engine/physics/touch_tracker.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
};

int KindsFor(TriggerPolicy triggers) {
  const bool include =
      triggers == TriggerPolicy::AsSet ? PhysicsWorld::QueriesHitTriggers() : triggers == TriggerPolicy::Include;
  return ColliderSet::kSolids | (include ? ColliderSet::kTriggers : 0);
}

bool IsInMask(const ColliderProxy& proxy, int layerMask) {
  // The cast keeps the shift from dragging in the sign bit of a mask such as -1. `kRayLayers`
  // gives 0 for layer 2 and 1 for layer 3.
  return static_cast<uint32_t>(layerMask) >> proxy.Layer() & 1;
}

// Layers run from 0 to 31, one for each bit of a mask.
void CheckLayers(int a, int b) {
  if (std::min(a, b) < 0 || std::max(a, b) > 31) Fail<RangeFailure>("{} and {} are not both layers", a, b);
}

}  // namespace

std::optional<RayHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, TriggerPolicy triggers) {
  RayHit hit;
  if (RaycastInto({&hit, 1}, ray, maxDistance, layerMask, triggers) == 0) return std::nullopt;
  return hit;
}

int PhysicsWorld::RaycastInto(std::span<RayHit> hits, const Ray& ray, float maxDistance, int layerMask,
                              TriggerPolicy triggers) {
  // The negated comparisons also turn away NaN, while an infinite `maxDistance` passes.
  if (hits.empty() || !(maxDistance > 0) || !IsFinite(ray.origin) || !(SqrLength(ray.direction) > 0)) return 0;
  size_t count = 0;
  float reach = maxDistance;
  ColliderSet::Get().ForEachAlong(ray, reach, KindsFor(triggers), [&](const ColliderProxy& proxy) {
    if (!IsInMask(proxy, layerMask)) return;
    const std::optional<RayHit> hit = proxy.Raycast(ray, reach);
    if (!hit) return;
    // An insertion sort that drops the farthest hit once the span is full. With 3 and 7 in two
    // slots, a hit at 5 takes the place of 7 and `reach` becomes 5. This relies on `proxy.Raycast`
    // finding nothing beyond `reach`.
    if (count < hits.size()) ++count;
    size_t place = count - 1;
    for (; place > 0 && hits[place - 1].distance > hit->distance; --place) hits[place] = hits[place - 1];
    hits[place] = *hit;
    if (count == hits.size()) reach = hits.back().distance;
  });
  return static_cast<int>(count);
}

int PhysicsWorld::OverlapInto(std::span<Handle<Collider>> found, const Capsule& capsule, int layerMask,
                              TriggerPolicy triggers) {
  size_t count = 0;
  ColliderSet::Get().ForEachIn(capsule.Box(), KindsFor(triggers), [&](const ColliderProxy& proxy) {
    // Once `found` is full the rest are passed over, so which colliders are kept depends on the
    // order of the visits.
    if (count < found.size() && IsInMask(proxy, layerMask) && proxy.Near(capsule, 0)) found[count++] = &proxy.collider;
  });
  return static_cast<int>(count);
}

bool PhysicsWorld::QueriesHitTriggers() { return Global<PhysicsSettings>().queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { Global<PhysicsSettings>().queriesHitTriggers = hit; }

Vec3 PhysicsWorld::Gravity() { return Global<PhysicsSettings>().gravity; }

void PhysicsWorld::SetGravity(Vec3 gravity) {
  if (!IsFinite(gravity)) Fail<RangeFailure>("{} is not a valid gravity", ToString(gravity));
  Global<PhysicsSettings>().gravity = gravity;
}

bool PhysicsWorld::LayersCollide(int a, int b) {
  CheckLayers(a, b);
  return ColliderSet::Get().LayersCollide(a, b);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  CheckLayers(a, b);
  auto& ignored = ColliderSet::Get().ignoredLayers;
  // Both halves are written because callers such as Bullet's pair filter ask in either order.
  ignored[a][b] = ignored[b][a] = !collide;
}

void PhysicsWorld::Step(float seconds) {
  // Does not create a simulation just to step it. Touches are updated even when no time passes.
  if (Dynamics* dynamics = ExistingGlobal<Dynamics>(); dynamics && seconds > 0) dynamics->Step(seconds, Gravity());
  Global<TouchTracker>().Update();
}

void DescribeTriggerPolicy(reflect::Registry& types) {
  types.Enum<TriggerPolicy::AsSet, TriggerPolicy::Ignore, TriggerPolicy::Include>("TriggerPolicy");
}

void DescribePhysicsWorld(reflect::Registry& types) {
  types.Class<PhysicsWorld>("PhysicsWorld")
      .StaticMethod("Raycast", &PhysicsWorld::Raycast,
                    Defaults(kInfinity, PhysicsWorld::kRayLayers, TriggerPolicy::AsSet))
      .StaticProperty("QueriesHitTriggers", &PhysicsWorld::QueriesHitTriggers, &PhysicsWorld::SetQueriesHitTriggers)
      .StaticProperty("Gravity", &PhysicsWorld::Gravity, &PhysicsWorld::SetGravity)
      .StaticMethod("LayersCollide", &PhysicsWorld::LayersCollide)
      .StaticMethod("SetLayersCollide", &PhysicsWorld::SetLayersCollide);
}

}  // namespace quorvel
