#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/physics/physics_world.h"

namespace quorvel {

/// The game's ray and overlap queries: what is under a screen point, and which unit a collider belongs to.
/// A mask has one bit for each layer, and screen positions are in pixels. Main thread only.
class Physics {
 public:
  static constexpr float Gravity = -9.81f;
  /// How many transforms a pick looks at for a unit, from the one that was hit upwards.
  static constexpr int RECURSION_DEEP = 10;

  /// What the scripts have attached to a unit's scene object.
  struct Unit {
    int64_t ID = 0;
    int32_t Type = 0;
  };

  /// What the queries need of the game's services; filled at start-up.
  struct HookTable {
    /// The unit of the scene object with that instance id. Unset, there are no units.
    Callback<std::optional<Unit>(int32_t instanceId)> findUnit;
    /// Where a ray meets the stage's solid terrain within a distance. Unset, there is no terrain.
    Callback<std::optional<Vec3>(const Ray&, float maxDistance)> raycastTerrain;
    /// The main camera's ray through a screen point. Unset, the screen forms throw.
    Callback<Ray(Vec3 screenPos)> screenPointToRay;
  };
  static HookTable& Hooks();

  /// At most ten hits, good until the next query.
  static std::span<const RayHit> RaycastList(const Ray& ray, float maxDistance, int layerMask);
  /// The nearest hit.
  static std::optional<RayHit> Raycast(const Ray& ray, float maxDistance, int layerMask);
  /// `hitPos` is the origin when nothing is hit.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layermask, TriggerPolicy queryTrigger,
                      Vec3& hitPos);
  static bool RaycastFromScreenPos(Vec2 screenPos, RayHit& hitInfo, float maxDistance);
  /// The nearest point where the ray meets a collider that is no trigger and is tagged `LayerUtil::TAG_BLOCK_CAMERA`,
  /// among the first 16 hits.
  static std::optional<Vec3> RaycastCameraBlocker(const Ray& ray, float maxDistance, int layerMask);
  /// The distance of the first collider that is no trigger, or -1. A mask of 0 means the entity layer.
  static float RaycastCollider(const Ray& ray, float maxDistance, int layerMask = 0);

  /// Whether the terrain is hit, and where; the ray's origin when it is not.
  static std::pair<bool, Vec3> RaycastScene(const Ray& ray, float maxDistance);
  static std::pair<bool, Vec3> RaycastScene(float screenX, float screenY, float maxDistance);
  static std::pair<bool, Vec3> RaycastScene(Vec2 screenPos, float maxDistance);
  /// z is a depth. With an `origin`, the screen ray gives only the direction.
  static std::pair<bool, Vec3> RaycastScene(Vec3 screenPos, float maxDistance, std::optional<Vec3> origin = {});

  /// The unit of the nearest collider, unless terrain hides it; else -1.
  static int64_t GetGameInfoOnRaycast(const Ray& ray, float maxDistance, int layerMask, int depth = RECURSION_DEEP);
  /// The first building on the ray, through other units and terrain; else -1.
  static int64_t GetGameInfoOnRaycastBuild(const Ray& ray, float maxDistance, int layerMask,
                                           int depth = RECURSION_DEEP);
  /// Every building on the ray, once for each of its colliders that is hit.
  static std::vector<int64_t> GetGameInfosOnRaycastBuild(const Ray& ray, float maxDistance, int layerMask,
                                                         int depth = RECURSION_DEEP);
  /// The unit of a solid collider that the capsule overlaps, or 0.
  static int64_t CheckEmbedded(float p0x, float p0y, float p0z, float p1x, float p1y, float p1z, float r, int mask);
  /// The nearest unit at or above `tf`, or 0.
  static int64_t GetUnitID(const Handle<Transform>& tf, int depth = RECURSION_DEEP);
};

}  // namespace quorvel
