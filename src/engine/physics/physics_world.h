#pragma once

#include <span>

#include "engine/physics/collider.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Whether a query finds triggers.
enum class TriggerPolicy { AsSet, Ignore, Include };

/// Queries over all live colliders, and the settings of the simulation. A mask has one bit for each layer. Queries see
/// every move made so far, allocate nothing, and miss a collider that the ray starts inside.
class PhysicsWorld {
 public:
  static constexpr int kAllLayers = -1;
  /// All but layer 2, which is kept for things that rays pass through.
  static constexpr int kRayLayers = ~(1 << 2);

  /// The nearest hit.
  static std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kRayLayers,
                                       TriggerPolicy triggers = TriggerPolicy::AsSet);
  /// Fills `hits` with the nearest hits, one for each collider and the nearest first, and answers how many.
  static int RaycastInto(std::span<RayHit> hits, const Ray& ray, float maxDistance = kInfinity,
                         int layerMask = kRayLayers, TriggerPolicy triggers = TriggerPolicy::AsSet);
  /// Fills `found` with colliders that overlap `capsule`, in no order, and answers how many.
  static int OverlapInto(std::span<Handle<Collider>> found, const Capsule& capsule, int layerMask = kAllLayers,
                         TriggerPolicy triggers = TriggerPolicy::AsSet);

  /// What `TriggerPolicy::AsSet` means; true by default.
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  static Vec3 Gravity();
  static void SetGravity(Vec3 gravity);

  /// Whether things on two layers block each other and set off each other's triggers; all do by default.
  static bool LayersCollide(int a, int b);
  static void SetLayersCollide(int a, int b, bool collide);

  /// Moves the bodies, then sends the trigger and contact callbacks. The engine calls it in each fixed step.
  static void Step(float seconds);
};

void DescribeTriggerPolicy(reflect::Registry& types);

void DescribePhysicsWorld(reflect::Registry& types);

}  // namespace quorvel
