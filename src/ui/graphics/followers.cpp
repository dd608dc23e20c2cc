/*
 * Keeps UI transforms over world entities by projecting a point of the entity to the screen. The
 * culling manager holds a group per entity id and works in the late frame: it settles the
 * visibility of the groups, tells the scripts what changed, places the followers of the visible
 * groups, and carries out queued removals last. Placement goes from world to the main camera's
 * viewport, to pixels, to the local space of the follower's parent. The look-down manager is a
 * plain list without culling, which sets world positions directly. Both leave a follower alone
 * while it is close enough to its place.
 */
#include "ui/graphics/followers.h"

#include "camera/camera_util.h"
#include "core/game_hooks.h"
#include "core/ticking/lod_runners.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "ui/core/ui_manager.h"
#include "world/actors/actor_interface.h"
#include "world/entities/entity_interface.h"
#include "world/models/model.h"

namespace quorvel {
namespace {

/// Within 1/200 of a unit, a follower is left where it is, so that its canvas is not batched again.
bool IsFarFrom(const Transform& follower, Vec3 place) {
  // Depth plays no part: the gap is the sum of the x and y distances. Offsets of 0.003 on both
  // axes give 0.006 * 200 = 1.2, which counts as far; 0.002 on both gives 0.8, which does not.
  const Vec3 gap = glm::abs(follower.Position() - place);
  return (gap.x + gap.y) * 200 > 1;
}

// Visibility and placement dereference the actor, so this test has to pass before either does.
bool HasBody(const Weak<IActor>& actor) { return actor && actor->GetMovableObject(); }

}  // namespace

void CullFollowManager::AddEntity(IEntity& entity, float offset_2d_name, float offset_3d_hit, bool mount, float x,
                                  float y, float z) {
  // A group that exists already is kept with its followers and its last told visibility; the
  // update then overwrites just the actor, the mount flag and the offsets.
  _groups.TryAdd(entity.ID(), {});
  UpdateEntity(&entity, offset_2d_name, offset_3d_hit, mount, x, y, z);
}

void CullFollowManager::UpdateEntity(const Ref<IEntity>& entity, float offset_2d_name, float offset_3d_hit, bool mount,
                                     float x, float y, float z) {
  FollowGroup* group = entity ? _groups.Find(entity->ID()) : nullptr;
  if (!group) return;
  // An entity that is not an actor leaves this null, and the group then counts as invisible.
  group->actor = entity.As<IActor>();
  group->mount = mount;
  group->offset_2d_name = offset_2d_name;
  group->offset_3d_hit = offset_3d_hit;
  if (group->actor) Guarded([&] { group->actor->UpdateHangingPointPos(Model::NAME_TRANSFORM, {x, y, z}, mount); });
}

void CullFollowManager::AddTransform(int64_t entity_id, Handle<Transform> uiTransform, int typeIndex) {
  // Creates the group if needed, so a follower may arrive before its entity. Such a group has no
  // actor and stays invisible until AddEntity or UpdateEntity supplies one.
  FollowGroup& group = _groups[entity_id];
  Handle<Transform>* slot = typeIndex == 0   ? &group.nameFollower
                            : typeIndex == 1 ? &group.expFollower
                            : typeIndex == 2 ? &group.hitFollower
                                             : nullptr;
  if (!slot) return;
  *slot = uiTransform;
  // Placing needs both cameras as well, and an actor with a body to hang the follower on.
  if (const auto hostPos = LookUp(); hostPos && HasBody(group.actor)) Place(group, *slot, typeIndex == 2, *hostPos);
}

void CullFollowManager::RemoveEntity(int64_t entity_id) {
  // The group stays in place until CarryOutRemovals, but the visibility pass skips a queued id, so
  // the scripts hear of no further change for it.
  if (_groups.Contains(entity_id)) cache_remove_entity.insert(entity_id);
}

void CullFollowManager::RemoveTransform(int64_t entity_id, Handle<Transform> uiTransform) {
  // Place checks this map, so a queued follower stops moving at once although its slot is cleared
  // later.
  if (_groups.Contains(entity_id)) cache_remove_transform.emplace(uiTransform, entity_id);
}

void CullFollowManager::Reset() {
  // LookUp searches for a camera again when its handle is null, so this makes the next frame pick
  // up new ones.
  _uiCamera = _mainCamera = nullptr;
  CarryOutRemovals();
}

void CullFollowManager::ResetAllRot() {
  for (const auto& [id, group] : _groups) {
    for (const Handle<Transform>& follower : {group.nameFollower, group.hitFollower, group.expFollower}) {
      if (follower) follower->SetLocalRotation(kNoRotation);
    }
  }
}

// A returned position also promises that both cameras are set. IsVisible and Place rely on that
// and use the cameras without a test.
std::optional<Vec3> CullFollowManager::LookUp() {
  if (!_uiCamera) _uiCamera = UIManager::FindUICamera();
  if (!_mainCamera) _mainCamera = CameraUtil::Main();
  const Handle<Transform> host = _uiCamera && _mainCamera ? GameQuery::HostPlayer() : nullptr;
  return host ? std::optional(host->Position()) : std::nullopt;
}

void CullFollowManager::OnLateFrame() {
  const std::optional<Vec3> hostPos = LookUp();
  // Queued removals wait too, until a later frame gets past this point or Reset is called.
  if (!hostPos) return;
  cache_update_group.clear();
  for (auto& [id, group] : _groups) {
    if (cache_remove_entity.contains(id)) continue;
    const bool visible = IsVisible(group, *hostPos);
    // Stores the new visibility and compares it with the old one, so that just changes are
    // gathered. A new group starts as hidden: if it is out of view at first, nothing is reported.
    if (std::exchange(group.state, visible) != visible) cache_state.Set(id, visible);
    if (visible) cache_update_group.push_back(id);
  }
  // The gathered changes are moved out before the scripts run, so the next frame starts from an
  // empty set. While no callback is set they stay gathered, and go out once there is one.
  if (onCullChangeFun && !cache_state.empty()) onCullChangeFun(std::exchange(cache_state, {}));

  // The scripts may have changed anything.
  for (const int64_t id : cache_update_group) {
    // Ids were gathered rather than pointers because a callback that calls Reset can remove groups
    // and clear both cameras; the lookup and the tests catch both.
    const FollowGroup* group = _groups.Find(id);
    if (!group || !HasBody(group->actor) || !_uiCamera || !_mainCamera) continue;
    Place(*group, group->nameFollower, false, *hostPos);
    Place(*group, group->expFollower, false, *hostPos);
    Place(*group, group->hitFollower, true, *hostPos);
  }
  CarryOutRemovals();
}

bool CullFollowManager::IsVisible(const FollowGroup& group, Vec3 hostPos) const {
  // Twice MAX_DIS expressed in LOD steps, rounded up and at least 1. With an interval inverse of
  // 0.1, for example, 0.1 * 2 * 28 = 5.6 gives a limit of 6.
  const int lodLimit = std::max(CeilToInt(LodFlexibleWorker::LodDistanceIntervalInverse * 2 * MAX_DIS), 1);
  if (!HasBody(group.actor) || group.actor->RenderLod() > lodLimit) return false;
  if (!cullBackward) return true;
  const Vec3 view = _mainCamera->WorldToViewport(group.actor->GetNamePosition(group.mount, hostPos));
  // The viewport runs from 0 to 1 on both axes. The depth test is needed because a point behind
  // the camera can also project into that range.
  const bool isInView = view.z > 0 && view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1;
  // Both coordinates must be below their limits to hide a follower: with 0.3 and 0.6, (0.2, 0.5)
  // is hidden while (0.2, 0.7) and (0.4, 0.5) are shown.
  return isInView && (view.x >= JOYSTICK_HIDE_AREA_X || view.y >= JOYSTICK_HIDE_AREA_Y);
}

void CullFollowManager::Place(const FollowGroup& group, const Handle<Transform>& follower, bool isHit,
                              Vec3 hostPos) const {
  if (!follower || cache_remove_transform.contains(follower)) return;
  IActor& actor = *group.actor;
  Vec3 anchor;
  if (isHit) {
    const Handle<Transform> bone = actor.GetBoneTransform(Model::HIT_BONE);
    // The hit offset is in world units and is applied before projection, unlike the name offset,
    // which is added to the projected position in the parent's units.
    anchor = (bone ? bone->Position() : actor.GetPosition()) + kUp * group.offset_3d_hit;
  } else {
    anchor = actor.GetNamePosition(group.mount, hostPos);
    // Rounding to tenths keeps the scale from changing with every small move. At distance 12, 0.3
    // * (12 - 4) / (28 - 4) = 0.1 gives a scale of 0.9; at distance 20 it is 0.8.
    const float shrink = SCALE * InverseLerp(SCALE_DIS, MAX_DIS, Distance(anchor, hostPos));
    if (const Vec3 scale(1 - Round(shrink * 10) / 10); scale != follower->LocalScale()) follower->SetLocalScale(scale);
  }

  // Turns x and y into pixels and keeps the depth, which ScreenToWorld takes along. On a 1920 by
  // 1080 screen, (0.5, 0.5) becomes (960, 540).
  const Vec3 onScreen = _mainCamera->WorldToViewport(anchor) * Vec3(Screen::Size(), 1);
  if (!isHit && !IsFarFrom(*follower, _uiCamera->ScreenToWorld(onScreen))) return;
  const auto parent = follower->Parent().As<RectTransform>();
  // Without a RectTransform as parent, or without a local point for the pixel, the follower stays
  // where it is.
  if (const auto local = parent ? parent->ScreenToLocal(Vec2(onScreen), _uiCamera) : std::nullopt) {
    follower->SetLocalPosition({local->x, local->y + (isHit ? 0 : group.offset_2d_name), 0});
  }
}

void CullFollowManager::CarryOutRemovals() {
  // Groups go first, so a queued follower whose whole group has left finds nothing and is skipped.
  for (const int64_t id : cache_remove_entity) _groups.Remove(id);
  for (const auto& [leaving, id] : cache_remove_transform) {
    FollowGroup* group = _groups.Find(id);
    if (!group) continue;
    // AddTransform may have filled the slot again since the removal was queued, so it is cleared
    // only if it still holds the leaving transform.
    if (group->nameFollower == leaving) group->nameFollower = nullptr;
    if (group->expFollower == leaving) {
      group->expFollower = nullptr;
    } else if (group->hitFollower == leaving) {
      group->hitFollower = nullptr;
    }
  }
  cache_remove_entity.clear();
  cache_remove_transform.clear();
}

void UILookDownFollowManager::AddFollow(const Ref<IEntity>& target, Transform& trans) {
  if (!target || std::ranges::any_of(allFollows, [&](const Follow& follow) { return follow.target == target; })) return;
  trans.SetLocalPose(kZero, kNoRotation);
  // The local pose alone would leave the follower turned with its parent; this sets its world
  // rotation as well.
  trans.SetRotation(kNoRotation);
  allFollows.push_back({target, &trans});
}

void UILookDownFollowManager::RemoveFollow(int64_t id) {
  // The target is weak and may be gone before OnFrame drops its entry, hence the test before its
  // id is read.
  const auto found = std::ranges::find_if(
      allFollows, [&](const Follow& follow) { return follow.target && follow.target->ID() == id; });
  if (found != allFollows.end()) allFollows.erase(found);
}

void UILookDownFollowManager::OnFrame() {
  // An entity disposed before the scripts removed it, or a destroyed follower, leaves instead of failing every frame.
  std::erase_if(allFollows, [](const Follow& follow) { return !follow.target || !follow.follower; });
  if (allFollows.empty() || !UIManager::Instance().UICamera()) return;
  for (const auto& [target, follower] : allFollows) {
    if (!follower->GetSceneObject()->ActiveSelf()) continue;
    const Vec3 place = UIManager::Instance().WorldToScreenPos(target->GetPosition() + up * offsetHeight);
    // The depth is written as 0, and IsFarFrom ignores depth, so the difference from the projected
    // z does not cause a move every frame.
    if (IsFarFrom(*follower, place)) follower->SetPosition({place.x, place.y, 0});
  }
}

void DescribeFollowers(reflect::Registry& types) {
  // The strings are the names under which the scripts find these members. The backward culling
  // switch can be set from there but not read.
  types.Class<CullFollowManager, Component>("CullFollowManager")
      .StaticProperty("Instance", &CullFollowManager::Instance)
      .StaticField("MAX_DIS", &CullFollowManager::MAX_DIS)
      .StaticField("HALF_MAX_DIS", &CullFollowManager::HALF_MAX_DIS)
      .StaticField("SCALE_DIS", &CullFollowManager::SCALE_DIS)
      .StaticField("SCALE", &CullFollowManager::SCALE)
      .StaticField("JOYSTICK_HIDE_AREA_X", &CullFollowManager::JOYSTICK_HIDE_AREA_X)
      .StaticField("JOYSTICK_HIDE_AREA_Y", &CullFollowManager::JOYSTICK_HIDE_AREA_Y)
      .Field("onCullChangeFun", &CullFollowManager::onCullChangeFun)
      .Field("CullBackward", &CullFollowManager::cullBackward, reflect::kWriteOnly)
      .Method("AddEntity", &CullFollowManager::AddEntity)
      .Method("UpdateEntity", &CullFollowManager::UpdateEntity)
      .Method("RemoveEntity", &CullFollowManager::RemoveEntity)
      .Method("AddTransform", &CullFollowManager::AddTransform)
      .Method("RemoveTransform", &CullFollowManager::RemoveTransform)
      .Method("Reset", &CullFollowManager::Reset)
      .Method("ResetAllRot", &CullFollowManager::ResetAllRot);
  types.Class<UILookDownFollowManager, Component>("UILookDownFollowManager")
      .Field("up", &UILookDownFollowManager::up)
      .Field("offsetHeight", &UILookDownFollowManager::offsetHeight)
      .Method("AddFollow", &UILookDownFollowManager::AddFollow)
      .Method("RemoveFollow", &UILookDownFollowManager::RemoveFollow)
      .Method("Clear", &UILookDownFollowManager::Clear);
}

}  // namespace quorvel
