/*
 * Works out what a walker stands on, tells its model which footstep surface and effect apply, and
 * plays the sounds of its clip events. `OnLateFrame` and a landing start an evaluation, which
 * fills a `Footing` and hands it to `Post`; later steps use the switch and effect path that `Post`
 * left behind. `_waterInfo` links the parts: the finders set or clear it before `Post` runs, and
 * it decides between an effect at each step and one attached to the body. The evaluation uses
 * `_actor` unchecked, so its callers first make sure that there is a root.
 */
#include "animation/move_animator_event.h"

#include <algorithm>

#include "audio/audio_engine.h"
#include "core/game_hooks.h"
#include "engine/animation/state_animator.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

using Depth = WaterFooting::Depth;

constexpr std::string_view SFX_SWITCH_GROUP = "Footsteps_Switches";
constexpr std::string_view SFX_MOVE_EVENT_NAME = "Play_Footstep_Hero";
constexpr std::string_view SFX_JUMP_START_EVENT_NAME = "Play_Hero_jump_start";
constexpr std::string_view SFX_JUMP_END_EVENT_NAME = "Play_Hero_Footstep_jump_ground";
constexpr std::string_view DEFAULT_MUSIC_INDEX = "Ground_Land";
constexpr std::string_view WATER_RTPC_VALUE = "Lakewater_Magma";
constexpr std::string_view STOP_WATER_DISTANCE = "Stop_liquid";
constexpr std::string_view SPEED_STRING = "speed";
constexpr std::string_view kWaterKey = "Ground_water";
constexpr std::string_view kWadingBone = "biproot";

constexpr int kTaggedWaterType = 1;
constexpr float kFastestWalk = 0.51f;
constexpr float kShallowDepth = 0.5f;
constexpr float kWaterEarshot = 6;
constexpr float kStepEffectSeconds = 1;
constexpr float kSplashSeconds = 5;
/// Takes the effects of someone above water out of sight.
constexpr float kHiddenOffset = -100;

// Asked for again at each use and not kept, since the answer becomes null when no stage is loaded.
const IFootingGround* Ground() {
  const auto& find = FootingHooks::Instance().ground;
  return find ? find() : nullptr;
}

bool MoveEventsEnabled() {
  const auto& isEnabled = FootingHooks::Instance().moveEventEnable;
  return !isEnabled || isEnabled();
}

// An empty path counts as not played; `Wade` relies on the result to leave out the splash sound as
// well.
bool PlayEffect(std::string_view path, Vec3 position, float seconds) {
  const auto& play = FootingHooks::Instance().playEffect;
  return !path.empty() && play && play(path, position, seconds);
}

}  // namespace

Ref<IWalker> IWalker::Of(const Weak<Actor>& actor) {
  const auto& make = FootingHooks::Instance().walker;
  return make ? make(actor) : nullptr;
}

void MoveAnimatorEvent::SetActor(const Weak<Actor>& actor, bool isHostPlayer, bool isDemoPlayer) {
  SetWalker(IWalker::Of(actor), isHostPlayer, isDemoPlayer);
}

void MoveAnimatorEvent::SetWalker(Ref<IWalker> walker, bool isHostPlayer, bool isDemoPlayer) {
  _actor = std::move(walker);
  _isHostPlayer = isHostPlayer;
  nodeRoot = isHostPlayer ? ActorRoot() : GetTransform()->Find("select_collider");
  if (isHostPlayer && nodeRoot && MoveEventsEnabled()) {
    // Forgetting the distance makes the update below start the water's sound anew if any is in
    // earshot.
    _lastWaterDistance.reset();
    UpdateNearWater(nodeRoot->Position());
  }
  if (!isDemoPlayer) ResetSurface();
}

void MoveAnimatorEvent::OnCreate() { _animator = GetComponent<StateAnimator>(); }

void MoveAnimatorEvent::OnEnterScene() {
  ResetSurface();
  // Has to come after `ResetSurface`, which leaves the default surface here. With that left in
  // place, `Post` would take a first footing on the default for one already sent.
  _musicIndex.clear();
  _triggerList.clear();
  // A disabled component stays deaf, or its next enabling would add the handlers twice.
  ListenToTriggers(IsLive());
}

void MoveAnimatorEvent::OnDisable() {
  // Enabling does not bring this back, so the near water is not followed again until `SetWalker`
  // is called.
  _isHostPlayer = false;
  ListenToTriggers(false);
}

void MoveAnimatorEvent::ListenToTriggers(bool listen) {
  GameAdapter& adapter = GameAdapter::Instance();
  // Removing first keeps a repeated call from registering a handler twice.
  adapter.funIntValueTriggerEnter.Remove(this, &MoveAnimatorEvent::OnPlayerTriggerEnter);
  adapter.funIntValueTriggerExit.Remove(this, &MoveAnimatorEvent::OnPlayerTriggerExit);
  if (!listen) return;
  adapter.funIntValueTriggerEnter.Add(this, &MoveAnimatorEvent::OnPlayerTriggerEnter);
  adapter.funIntValueTriggerExit.Add(this, &MoveAnimatorEvent::OnPlayerTriggerExit);
}

void MoveAnimatorEvent::OnPlayerTriggerEnter(Collider& collider, const std::string& musicKey) {
  // Only the list changes here; the next evaluation reads it. Keys may repeat, one for each volume
  // entered.
  if (collider.GetTransform() == nodeRoot) _triggerList.push_back(musicKey);
}

void MoveAnimatorEvent::OnPlayerTriggerExit(Collider& collider, const std::string& musicKey) {
  if (collider.GetTransform() != nodeRoot) return;
  // Takes out one entry only, so overlapping volumes with the same key keep it until the last is
  // left: A, B, A becomes B, A.
  const auto entry = std::ranges::find(_triggerList, musicKey);
  if (entry != _triggerList.end()) _triggerList.erase(entry);
}

// Without an animator the speed is 0, which none of the walk and run handlers accepts, so those
// steps stay silent.
float MoveAnimatorEvent::Speed() const { return _animator ? _animator->GetFloat(SPEED_STRING) : 0; }

void MoveAnimatorEvent::OnWalkForwardEvent() {
  // Shares its limit with `OnRunForwardEvent`, so that one forward step is not heard twice: 0.51
  // is still a walk, 0.6 is a run.
  if (const float speed = Speed(); speed > 0 && speed <= kFastestWalk) PlayStep(SFX_MOVE_EVENT_NAME);
}

void MoveAnimatorEvent::OnWalkBackEvent() {
  if (Speed() < 0) PlayStep(SFX_MOVE_EVENT_NAME);
}

void MoveAnimatorEvent::OnWalkLeftEvent() {
  if (Speed() > 0) PlayStep(SFX_MOVE_EVENT_NAME);
}

void MoveAnimatorEvent::OnWalkRightEvent() {
  if (Speed() < 0) PlayStep(SFX_MOVE_EVENT_NAME);
}

void MoveAnimatorEvent::OnRunForwardEvent() {
  if (Speed() > kFastestWalk) PlayStep(SFX_MOVE_EVENT_NAME);
}

void MoveAnimatorEvent::OnJumpStartEvent() { PlayStep(SFX_JUMP_START_EVENT_NAME); }

void MoveAnimatorEvent::OnJumpEndEvent() {
  // Evaluates before the sound is played, so that the landing is heard on the ground just reached
  // and not on the one that was left.
  if (const Handle<Transform> root = ActorRoot()) EvaluateSurface(root->Position());
  PlayStep(SFX_JUMP_END_EVENT_NAME);
}

void MoveAnimatorEvent::PlayStep(std::string_view event) {
  const Handle<Transform> root = ActorRoot();
  // Covers a missing `_actor` too, as `ActorRoot` is null without one.
  if (!root) return;
  _actor->PlayModelSound(event);
  // In deeper water the effect attached by `Post` is already showing, so a step adds none.
  if (MoveEventsEnabled() && !IsInMiddleWater()) {
    PlayEffect(_effectPath, root->Position() + _effectOffset, kStepEffectSeconds);
  }
}

bool MoveAnimatorEvent::IsInMiddleWater() const {
  // `Ocean` can come only from a tagged collider, since `Wade` accepts just `Lower` and `Middle`.
  return _waterInfo && (_waterInfo->waterHeight == Depth::Ocean || _waterInfo->waterHeight == Depth::Middle);
}

void MoveAnimatorEvent::OnLateFrame() {
  if (!MoveEventsEnabled()) {
    // `ResetSurface` stores the default, so with a walker this runs once and not in every frame.
    if (_musicIndex != DEFAULT_MUSIC_INDEX) ResetSurface();
    return StopNearWater();
  }
  const Handle<Transform> root = ActorRoot();
  const IFootingGround* ground = root ? Ground() : nullptr;
  if (!ground) return;

  const Vec3 position = root->Position();
  const IFootingGround::Cell cell = ground->CellAt(position);
  // In water the depth matters too, which changes within a cell.
  const bool isInWater = _waterInfo || cell.isWater;
  // On dry ground the raycast and the search for near water are thus repeated only when the cell
  // changes.
  if (!isInWater && cell == _cell) return;
  _cell = cell;
  EvaluateSurface(position);
  // Follows the evaluation, which has just renewed the path and the offset, so that the effect
  // keeps to the water's surface.
  if (isInWater && IsInMiddleWater()) _actor->MoveEffect(_effectPath, kWadingBone, _effectOffset);
  if (_isHostPlayer) UpdateNearWater(position);
}

void MoveAnimatorEvent::EvaluateSurface(Vec3 position) {
  Footing found;
  // Cleared first, because only the water branches set a height.
  _effectOffset.y = 0;
  if (FindTaggedSurface(found)) return Post(found);
  // Only the newest trigger is asked: if its key is empty, the cell decides, even when older
  // entries have one. A trigger's surface brings no effect path.
  if (!_triggerList.empty() && !_triggerList.back().empty()) {
    found.surface = _triggerList.back();
    _waterInfo.reset();
  } else {
    FindCellSurface(position, found);
  }
  Post(found);
}

bool MoveAnimatorEvent::FindTaggedSurface(Footing& found) {
  const auto& surfaceKey = FootingHooks::Instance().surfaceKey;
  if (!ENABLE_RAYCAST || !surfaceKey) return false;
  const Vec3 feet = GetTransform()->Position();
  std::array<RayHit, 2> hitInfos;
  // The ray starts 1 above the feet and is 1.5 long, so it ends 0.5 below them. Up to two hits are
  // examined, which lets a tagged collider be found along with an untagged one.
  const int count = PhysicsWorld::RaycastInto(hitInfos, {feet + kUp, -kUp}, RAYCAST_DISTANCE, LAYER_MASK);
  for (const RayHit& hit : std::span(hitInfos).first(count)) {
    const std::optional<std::string> key = surfaceKey(*hit.GetTransform());
    if (!key) continue;
    const IFootingGround* ground = *key == kWaterKey ? Ground() : nullptr;
    if (const WaterFooting* water = ground ? ground->WaterOfType(kTaggedWaterType) : nullptr) {
      found = {water->standSound, water->effectPath, 0};
      // The surface's height over the feet: a hit at 1.3 with the feet at 1.0 gives 0.3.
      _effectOffset.y = hit.point.y - feet.y;
      // Copied, because the stage's record is good only until its next call.
      _waterInfo = *water;
    } else {
      // A water key without a stage or a record also ends here, and is posted as a plain surface.
      found.surface = *key;
      _waterInfo.reset();
    }
    return true;
  }
  return false;
}

void MoveAnimatorEvent::FindCellSurface(Vec3 position, Footing& found) {
  found.surface = DEFAULT_MUSIC_INDEX;
  const IFootingGround* ground = Ground();
  if (!ground) return;
  const IFootingGround::Cell cell = ground->CellAt(position);
  if (cell.isWater) {
    const float height = ground->HeightAboveWater(position);
    const WaterFooting* water = ground->WaterOf(cell);
    if (water && height != kMaxFloat) Wade(*water, position, height, found);
    return;
  }
  if (const auto surface = ground->SurfaceOf(cell)) {
    found.surface = surface->music_index;
    found.effectPath = surface->effect_path;
  }
  // Leaving the water is recorded here, so that the next entry splashes again.
  _waterInfo.reset();
}

void MoveAnimatorEvent::Wade(const WaterFooting& water, Vec3 position, float heightAboveWater, Footing& found) {
  if (heightAboveWater > 0) {
    _effectOffset.y = kHiddenOffset;
    _waterInfo.reset();
    return;
  }
  const float depth = -heightAboveWater;
  const bool isDeep = depth > kShallowDepth;
  // The record must suit the depth: 0.5 still needs `Lower`, 0.7 needs `Middle`. Otherwise the
  // footing stays at the default.
  if (water.waterHeight != (isDeep ? Depth::Middle : Depth::Lower)) return;

  found = {water.standSound, water.effectPath, isDeep ? -1.0f : 0.0f};
  // Lifts the effect from the feet to the surface; at depth 0.7 that is 0.7, plus the extra
  // height.
  _effectOffset.y = isDeep ? effectOffsetEx + depth : depth;
  // Must be read before the assignment below. Going from shallow into deep water is no new entry,
  // so it does not splash.
  const bool hasJustEntered = !_waterInfo;
  _waterInfo = water;
  if (hasJustEntered && PlayEffect(_waterInfo->jumpEffectPath, position + kUp * (depth + 0.01f), kSplashSeconds)) {
    _actor->PlayRootSound(_waterInfo->jumpSound);
  }
}

// The attached effect is remembered by its own path, so that wading from one deep water into another removes the
// first water's effect.
void MoveAnimatorEvent::Post(const Footing& found) {
  // In water an evaluation runs in every frame, so the switch is sent only on a change.
  if (found.surface != _musicIndex) {
    _musicIndex = found.surface;
    _actor->SetModelSwitch(SFX_SWITCH_GROUP, _musicIndex);
  }
  const bool wantsWading = IsInMiddleWater() && !found.effectPath.empty();
  _effectPath = found.effectPath;
  // The right effect is already attached; going on would restart it in every frame.
  if (wantsWading && _effectPathWaitToRemove == _effectPath) return;
  RemoveWadingEffect();
  if (!wantsWading) return;
  _effectPathWaitToRemove = _effectPath;
  _actor->AttachEffect(_effectPath, kWadingBone, found.effectiveTime);
}

void MoveAnimatorEvent::ResetSurface() {
  if (!_actor) return;
  RemoveWadingEffect();
  _effectPath.clear();
  // Makes the next `OnLateFrame` evaluate even if the walker has not left its cell.
  _cell.reset();
  _musicIndex = DEFAULT_MUSIC_INDEX;
  _actor->SetModelSwitch(SFX_SWITCH_GROUP, _musicIndex);
}

void MoveAnimatorEvent::RemoveWadingEffect() {
  // The path is emptied as it is handed over, so a second call does nothing.
  if (!_effectPathWaitToRemove.empty()) _actor->RemoveEffect(std::exchange(_effectPathWaitToRemove, {}), kWadingBone);
}

void MoveAnimatorEvent::UpdateNearWater(Vec3 position) {
  const IFootingGround* ground = Ground();
  const auto water = ground ? ground->FindNearWater(position) : std::nullopt;
  if (!water || water->distance > kWaterEarshot) return StopNearWater();
  if (water->distance == _lastWaterDistance) return;
  if (!_lastWaterDistance) AudioEngine::Play2DSound(water->nearSound);
  // Grows as the water comes nearer: 0 at distance 6, 4 at distance 2.
  AudioEngine::SetRTPCValue2D(WATER_RTPC_VALUE, kWaterEarshot - water->distance);
  _lastWaterDistance = water->distance;
}

void MoveAnimatorEvent::StopNearWater() {
  // Sends the stop once, however often it is called. The optional is tested and not its number, so
  // a distance of 0 still counts as near.
  if (std::exchange(_lastWaterDistance, std::nullopt)) AudioEngine::Play2DSound(STOP_WATER_DISTANCE);
}

void DescribeMoveAnimatorEvent(reflect::Registry& types) {
  using Self = MoveAnimatorEvent;
  // The animator calls the handlers by name; scripts do not reach them.
  types.Class<Self, Component>("MoveAnimatorEvent")
      .Method("OnWalkForwardEvent", &Self::OnWalkForwardEvent, reflect::kHidden)
      .Method("OnWalkBackEvent", &Self::OnWalkBackEvent, reflect::kHidden)
      .Method("OnWalkLeftEvent", &Self::OnWalkLeftEvent, reflect::kHidden)
      .Method("OnWalkRightEvent", &Self::OnWalkRightEvent, reflect::kHidden)
      .Method("OnRunForwardEvent", &Self::OnRunForwardEvent, reflect::kHidden)
      .Method("OnJumpStartEvent", &Self::OnJumpStartEvent, reflect::kHidden)
      .Method("OnJumpEndEvent", &Self::OnJumpEndEvent, reflect::kHidden);
}

}  // namespace quorvel
