// Points on and around an actor, and the small services that mark it.

#include "audio/audio_engine.h"
#include "core/game_hooks.h"
#include "engine/scene/scene_object.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

constexpr std::string_view OutLineMaterialPaths_Normal[] = {
    "prefab/material_templete/outline_material/outline_alphatest_3.mat",
    "prefab/material_templete/outline_material/outline_alphatest_4.mat",
};
constexpr std::string_view OutLineMaterialPaths_Enemy[] = {
    "prefab/material_templete/outline_material/outline_alphatest_1.mat",
    "prefab/material_templete/outline_material/outline_alphatest_2.mat",
};

}  // namespace

void Actor::PlayVoice(Name eventName) {
  if (const Handle<SceneObject> object = ProtectedInstance()) AudioEngine::PostEvent(eventName, object);
}

void Actor::SetOutLine(bool add, bool isHostile) {
  // Without a quality hook the level check is skipped and OUT_LINE_ENABLE alone decides.
  const auto& profileLevel = WorldHooks::Instance().qualityProfileLevel;
  if (!OUT_LINE_ENABLE || (profileLevel && profileLevel() < qualityLevelOutlineShow)) return;
  if (!add) return RevertMaterial(RevertType::ResidentOnly);
  for (const Name path : isHostile ? OutLineMaterialPaths_Enemy : OutLineMaterialPaths_Normal) {
    // The lifetime of -1 keeps both layers on until the ResidentOnly revert above takes them off.
    SetMaterial(path, -1, EMaterialType::Resident);
  }
}

void Actor::AddInteractionPositionOffset(float x, float y, float z) {
  _interactionPositionOffsets.emplace_back(x, y, z);
}

// Without a host player there is no viewer to measure from, so the actor's own position is the
// answer.
Vec3 Actor::GetActiveInteractionPosition() {
  const Handle<Transform> host = GameQuery::HostPlayer();
  return host ? NearestCandidate(_interactionPoint, GetPosition(), host->Position()) : GetPosition();
}

Vec3 Actor::GetNamePosition(bool mount, Vec3 hostPos) {
  return NearestCandidate(_namePoint, GetHangingPointPos(Model::NAME_TRANSFORM, mount), hostPos);
}

// Null when the chosen model is absent or has no point of that name; GetHangingPointPos then falls
// back to the actor's position.
Handle<Transform> Actor::GetHangingPoint(Name pointName, bool mount) const {
  const Ref<Model>& model = mount ? _parentModel : _model;
  const Handle<Transform>* point = model ? model->hangingPoint().Find(pointName) : nullptr;
  return point ? *point : nullptr;
}

Vec3 Actor::GetHangingPointPos(Name pointName, bool mount) const {
  const Handle<Transform> point = GetHangingPoint(pointName, mount);
  return point ? point->Position() : GetPosition();
}

// The cache is keyed on the viewer alone: while the viewer stays put, the stored point is returned
// even if the actor has moved or turned. Each kind of point therefore needs its own cache.
Vec3 Actor::NearestCandidate(NearestPoint& cache, Vec3 base, Vec3 viewer) const {
  if (_interactionPositionOffsets.empty() || !_node) return base;
  if (cache.viewer && Approximately(*cache.viewer, viewer)) return cache.point;

  const auto place = [&, rotation = _node->GetRotation()](Vec3 offset) { return base + rotation * offset; };
  const auto distance = [&](Vec3 offset) { return SqrLength(place(offset) - viewer); };
  // Offsets turn with the actor before they are compared, and the base itself is no candidate.
  // With base (10,0,0), no rotation, offsets (2,0,0) and (-2,0,0) and a viewer at (15,0,0), the
  // squared distances are 9 and 49, so (12,0,0) is stored.
  cache = {viewer, place(std::ranges::min(_interactionPositionOffsets, {}, distance))};
  return cache.point;
}

}  // namespace quorvel
