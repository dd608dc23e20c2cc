/*
 * Answers ray and overlap queries through PhysicsWorld and, for picks, climbs from the collider
 * that was hit to a transform whose object the findUnit hook knows. The screen forms first turn
 * pixels into a ray through the screenPointToRay hook and then take the same path as the ray
 * forms. Terrain is asked separately, through the raycastTerrain hook. The hooks and the buffer
 * behind RaycastList are global, so callers share them.
 */
#include "foundation/helpers/physics.h"

#include <array>

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/register.h"

namespace quorvel {
namespace {

using Unit = Physics::Unit;

// The picks along a ray use this, while GetUnitID and CheckEmbedded give 0 for no unit, so callers
// must test the two groups differently.
constexpr int64_t kNothingPicked = -1;

// RaycastList returns a view into this one array, so a nested or later call overwrites hits that a
// caller is still reading.
struct SharedHits {
  std::array<RayHit, 10> hits;
};

/// The scripts choose these type codes.
bool IsBuilding(const Unit& unit) { return unit.Type == 4 || unit.Type == 10; }
bool IsAnyUnit(const Unit&) { return true; }

Ray ScreenRay(float x, float y, float depth = 0) { return Physics::Hooks().screenPointToRay({x, y, depth}); }

/// The id of the first unit that `accept` agrees to, among `depth` transforms from `transform` upwards.
template <class Accept>
std::optional<int64_t> FindUnit(Handle<Transform> transform, int depth, Accept accept) {
  // An unset hook ends the loop before its first step. The depth counts the starting transform, so
  // 10 means the one that was hit and up to nine ancestors. A unit that `accept` turns down does
  // not end the climb.
  const auto& findUnit = Physics::Hooks().findUnit;
  for (; findUnit && transform && depth > 0; --depth, transform = transform->Parent()) {
    const std::optional<Unit> unit = findUnit(transform->GetSceneObject()->InstanceId());
    if (unit && accept(*unit)) return unit->ID;
  }
  return std::nullopt;
}

/// The form that scripts use of a pick along a ray.
template <auto Pick>
auto PickOnScreen(float screenX, float screenY, float maxDistance, int layerMask) {
  // The depth is passed explicitly because default arguments are lost when a function is called
  // through a pointer.
  return Pick(ScreenRay(screenX, screenY), maxDistance, layerMask, Physics::RECURSION_DEEP);
}

}  // namespace

Physics::HookTable& Physics::Hooks() { return Global<HookTable>(); }

std::span<const RayHit> Physics::RaycastList(const Ray& ray, float maxDistance, int layerMask) {
  const std::span<RayHit> hits = Global<SharedHits>().hits;
  return hits.first(PhysicsWorld::RaycastInto(hits, ray, maxDistance, layerMask));
}

std::optional<RayHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  return PhysicsWorld::Raycast(ray, maxDistance, layerMask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layermask, TriggerPolicy queryTrigger,
                      Vec3& hitPos) {
  const std::optional<RayHit> hit = PhysicsWorld::Raycast({origin, direction}, maxDistance, layermask, queryTrigger);
  hitPos = hit ? hit->point : origin;
  return hit.has_value();
}

bool Physics::RaycastFromScreenPos(Vec2 screenPos, RayHit& hitInfo, float maxDistance) {
  const std::optional<RayHit> hit = Raycast(ScreenRay(screenPos.x, screenPos.y), maxDistance, PhysicsWorld::kRayLayers);
  // A miss resets hitInfo to a default RayHit, so a result from an earlier call does not linger in
  // it.
  hitInfo = hit.value_or(RayHit());
  return hit.has_value();
}

std::optional<Vec3> Physics::RaycastCameraBlocker(const Ray& ray, float maxDistance, int layerMask) {
  // A local buffer, so this query leaves a view from RaycastList intact.
  std::array<RayHit, 16> hits;
  const RayHit* nearest = nullptr;
  for (const RayHit& hit :
       std::span(hits).first(PhysicsWorld::RaycastInto(hits, ray, maxDistance, layerMask, TriggerPolicy::Ignore))) {
    const bool blocks = hit.collider->GetSceneObject()->Tag() == LayerUtil::TAG_BLOCK_CAMERA;
    // The whole list is scanned, so the order of the hits does not matter: with blockers at 7 and
    // then 3, the first is kept until the second replaces it.
    if (blocks && (!nearest || hit.distance < nearest->distance)) nearest = &hit;
  }
  return nearest ? std::optional(nearest->point) : std::nullopt;
}

float Physics::RaycastCollider(const Ray& ray, float maxDistance, int layerMask) {
  // The first match in the order of the list wins; distances are not compared here.
  for (const RayHit& hit : RaycastList(ray, maxDistance, layerMask ? layerMask : 1 << LayerUtil::LAYER_ENTITY)) {
    if (hit.collider && !hit.collider->IsTrigger()) return hit.distance;
  }
  return -1;
}

std::pair<bool, Vec3> Physics::RaycastScene(const Ray& ray, float maxDistance) {
  // An unset hook counts as a miss, and a miss still yields a usable point, the ray's origin.
  const std::optional<Vec3> point = Hooks().raycastTerrain ? Hooks().raycastTerrain(ray, maxDistance) : std::nullopt;
  return {point.has_value(), point.value_or(ray.origin)};
}

std::pair<bool, Vec3> Physics::RaycastScene(float screenX, float screenY, float maxDistance) {
  return RaycastScene(ScreenRay(screenX, screenY), maxDistance);
}

std::pair<bool, Vec3> Physics::RaycastScene(Vec2 screenPos, float maxDistance) {
  return RaycastScene(screenPos.x, screenPos.y, maxDistance);
}

std::pair<bool, Vec3> Physics::RaycastScene(Vec3 screenPos, float maxDistance, std::optional<Vec3> origin) {
  Ray ray = ScreenRay(screenPos.x, screenPos.y, screenPos.z);
  ray.origin = origin.value_or(ray.origin);
  return RaycastScene(ray, maxDistance);
}

int64_t Physics::GetGameInfoOnRaycast(const Ray& ray, float maxDistance, int layerMask, int depth) {
  const std::optional<RayHit> hit = Raycast(ray, maxDistance, layerMask);
  // The terrain query is cut off at the collider's distance, so only ground in front of it hides
  // the unit. With the collider at 12, terrain at 8 gives -1, while terrain at 20 is not reached.
  if (!hit || RaycastScene(ray, hit->distance).first) return kNothingPicked;
  return FindUnit(hit->GetTransform(), depth, IsAnyUnit).value_or(kNothingPicked);
}

int64_t Physics::GetGameInfoOnRaycastBuild(const Ray& ray, float maxDistance, int layerMask, int depth) {
  for (const RayHit& hit : RaycastList(ray, maxDistance, layerMask)) {
    // A hit without a building among its transforms is passed over and the next one is tried,
    // which is how the pick sees through other units.
    if (const std::optional<int64_t> id = FindUnit(hit.GetTransform(), depth, IsBuilding)) return *id;
  }
  return kNothingPicked;
}

std::vector<int64_t> Physics::GetGameInfosOnRaycastBuild(const Ray& ray, float maxDistance, int layerMask, int depth) {
  std::vector<int64_t> ids;
  for (const RayHit& hit : RaycastList(ray, maxDistance, layerMask)) {
    // The predicate serves as a visitor: it returns false each time, so the climb uses its full
    // depth and also collects a building that stands above another. Ids are not made unique, so
    // two colliders of building 7 give 7 twice.
    FindUnit(hit.GetTransform(), depth, [&](const Unit& unit) {
      if (IsBuilding(unit)) ids.push_back(unit.ID);
      return false;
    });
  }
  return ids;
}

int64_t Physics::CheckEmbedded(float p0x, float p0y, float p0z, float p1x, float p1y, float p1z, float r, int mask) {
  Handle<Collider> found;
  // The buffer has a single slot, so one overlapping collider is looked at even if the capsule
  // touches several. The handle stays null when there is none, and a collider without a unit gives
  // 0 as well.
  PhysicsWorld::OverlapInto({&found, 1}, {{p0x, p0y, p0z}, {p1x, p1y, p1z}, r}, mask, TriggerPolicy::Ignore);
  return found ? GetUnitID(found->GetTransform()) : 0;
}

int64_t Physics::GetUnitID(const Handle<Transform>& tf, int depth) {
  return FindUnit(tf, depth, IsAnyUnit).value_or(0);
}

void DescribePhysicsQueries(reflect::Registry& types) {
  types.Class<Physics>("Framework.Physics")
      .StaticMethod("RaycastCollider", &Physics::RaycastCollider, Defaults(0))
      .StaticMethod("RaycastScene",
                    [](float screenX, float screenY, float maxDistance, Vec3& point) {
                      // Scripts get the pair as a return value and an out parameter; on a miss the
                      // point is the ray's origin.
                      const auto [isHit, where] = Physics::RaycastScene(screenX, screenY, maxDistance);
                      point = where;
                      return isHit;
                    })
      .StaticMethod("GetGameInfoOnRaycast", &PickOnScreen<&Physics::GetGameInfoOnRaycast>)
      .StaticMethod("GetGameInfoOnRaycastBuild", &PickOnScreen<&Physics::GetGameInfoOnRaycastBuild>)
      .StaticMethod("GetGameInfosOnRaycastBuild", &PickOnScreen<&Physics::GetGameInfosOnRaycastBuild>)
      .StaticMethod("CheckEmbedded", &Physics::CheckEmbedded);
}

}  // namespace quorvel
