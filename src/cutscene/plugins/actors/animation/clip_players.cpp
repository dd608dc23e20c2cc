/*
 * Plays cutscene clips on a target through a clip player component or a state animator, taking
 * over its settings at construction and giving them back at release. The clip table has to be set
 * before a key can play: the shared base looks up the key's clip name, picks the variant for the
 * player's looks and hands the clip to the handler's own play step. Updates compute an absolute
 * time from the key's start and speed, so nothing accumulates between calls. The clip player
 * queues waiting keys in its component, while the animator path holds one waiting key and starts
 * it once the current clip has ended.
 */
#include "cutscene/plugins/actors/animation/clip_players.h"

#include "engine/animation/clip_player.h"
#include "engine/animation/motion_clip.h"
#include "engine/animation/state_animator.h"
#include "engine/animation/state_graph.h"
#include "engine/base/log.h"

namespace quorvel::cinema::plugins {

namespace {

// An absent name and an empty one both count as no clip, so resetting the name alone is enough to
// clear a stored key.
bool NamesClip(const AnimationParams& params) { return params.animClipName && !params.animClipName->empty(); }

/// The time of a clip of length `length` at `t` seconds: a looping one wraps to the millisecond.
float WrappedTime(float t, float length, bool loops) {
  // A clip that doesn't loop holds at its end. Only the upper end is bounded; a negative time
  // passes through.
  if (!loops) return std::min(t, length);
  if (t <= length) return t;
  // Whole milliseconds make the remainder exact: 2.5 s in a 1 s clip gives 2500 % 1000 = 500, so
  // 0.5 s. A length that comes to 0 ms skips the remainder, which would otherwise divide by zero.
  const int64_t time = ToInt<int64_t>(t * 1000);
  const int64_t span = ToInt<int64_t>(length * 1000);
  return static_cast<float>(span != 0 ? time % span : time) / 1000;
}

}  // namespace

AnimationHandlerBase::AnimationHandlerBase(Ref<CinemaUnit> cinemaUnit, int gender, int growStage,
                                           std::string_view debugName)
    : _cinemaUnit(std::move(cinemaUnit)),
      _playerGender(gender),
      _playerGrowstage(growStage),
      _debugName(debugName.empty() ? "debugName" : debugName) {}

// The table is stored before the hook runs because the hook reads it from the member.
void AnimationHandlerBase::SetAnimClips(std::shared_ptr<const AnimClipTable> table) {
  _animClips = std::move(table);
  _OnSetAnimClips();
}

// Falls back to a slot whose clip bears the requested name when the looks give no variant. Null
// means that nothing fits, and callers then skip the clip.
Ref<MotionClip> AnimationHandlerBase::_PickClip(const std::string& name, const AnimClipSlots& slots) const {
  if (Ref<MotionClip> clip = AnimationController::GetAnimClipWithClips(_playerGender, _playerGrowstage, slots))
    return clip;
  for (const Ref<MotionClip>& clip : slots)
    if (clip && clip->Name() == name) return clip;
  return nullptr;
}

// A key with no name, an unknown name or no fitting variant is dropped silently: what is playing
// goes on, and the key isn't queued.
void AnimationHandlerBase::PlayAnimation(const AnimationParams& params) {
  if (!_animClips || _animClips->Count() == 0 || !NamesClip(params)) return;
  const AnimClipSlots* slots = _animClips->Find(*params.animClipName);
  if (!slots) return;
  if (const Ref<MotionClip> clip = _PickClip(*params.animClipName, *slots)) _PlayAnim(clip, params);
}

void AnimationHandlerBase::Release() {
  _animClips = nullptr;
  _playingAnimClip = nullptr;
  // Only the names are cleared; the other fields keep old values, which no longer count once the
  // name is gone.
  _lastPlayingParams.animClipName.reset();
  _nextQueueAnimParam.animClipName.reset();
  _Release();
}

// An output is written only when there is a named key for it, so the caller's own values survive
// otherwise.
void AnimationHandlerBase::GetPlayingAnimClips(Handle<SceneObject> /*target*/, AnimationParams& playing,
                                               AnimationParams& queued) {
  if (NamesClip(_lastPlayingParams)) playing = _lastPlayingParams;
  if (NamesClip(_nextQueueAnimParam)) queued = _nextQueueAnimParam;
}

// Swaps just the last letter: "run_w" for gender 1 becomes "run_m". Other genders and names
// without either suffix come back unchanged.
std::string AnimationHandlerBase::FixRealAnimNameWithPlayerGenderAndGrow(int gender, int /*growStage*/,
                                                                         std::string name) {
  if ((gender != 1 && gender != 2) || !(name.ends_with("_m") || name.ends_with("_w"))) return name;
  name.back() = gender == 1 ? 'm' : 'w';
  return name;
}

AnimationHandler::AnimationHandler(Ref<CinemaUnit> cinemaUnit, Handle<ClipPlayer> anim, int gender, int growStage,
                                   bool playAutomatically, bool animatePhysics, PoseCulling cullingType,
                                   std::string_view debugName)
    : AnimationHandlerBase(std::move(cinemaUnit), gender, growStage, debugName),
      _playAutomatically(playAutomatically),
      _animatePhysics(animatePhysics),
      _cullingType(cullingType),
      _anim(std::move(anim)) {
  if (!_anim) return;
  // The component's settings are read before they are overwritten below, since release restores
  // them from these copies.
  _cachePlayAutomatically = _anim->playsAutomatically;
  _cacheAnimatePhysics = _anim->Clock() == PoseClock::FixedStep;
  _cacheAnimCullingType = _anim->culling;
  _anim->playsAutomatically = _playAutomatically;
  _anim->SetClock(_animatePhysics ? PoseClock::FixedStep : PoseClock::Frame);
  _anim->culling = _cullingType;
  _anim->defaultClip = nullptr;
  // The old clips must be collected before the removal that follows, as the list is what release
  // adds back. States without a clip are skipped.
  for (const Ref<ClipState>& state : _anim->States())
    if (state->Clip()) _cacheReplacedOldClipList.push_back(state->Clip());
  _RemoveAllClips();
}

// Needs a live component; callers check that first.
void AnimationHandler::_RemoveAllClips() {
  _cacheClearClipList.clear();
  // Holds a reference to each clip until the removal loop is done, so that dropping a state can't
  // free its clip midway.
  for (const Ref<ClipState>& state : _anim->States()) _cacheClearClipList.push_back(state->Clip());
  while (_anim->ClipCount() > 0) _anim->RemoveClip(_anim->States().front()->Name());
  _cacheClearClipList.clear();
}

void AnimationHandler::_OnSetAnimClips() {
  if (!_anim) return;
  _RemoveAllClips();
  _anim->defaultClip = nullptr;
  // Without a table the component stays empty, its earlier clips already removed.
  if (!_animClips) return;
  for (const auto& [name, slots] : *_animClips) {
    const Ref<ClipState> present = _anim->FindState(name);
    if (present && present->Clip()) continue;
    // The state holds the variant for these looks, which is the one that plays.
    const Ref<MotionClip> clip = _PickClip(name, slots);
    if (!clip) continue;
    _anim->AddClip(clip, name);
    // The first clip added in table order becomes the default.
    if (!_anim->defaultClip) _anim->defaultClip = clip;
  }
}

void AnimationHandler::_PlayAnim(const Ref<MotionClip>& clip, const AnimationParams& params) {
  if (!_anim) return;
  const std::string& name = *params.animClipName;
  Ref<ClipState> state = _anim->FindState(name);
  if (!state) return;
  // The state may hold another clip under this name. Adding the clip can replace the state, so it
  // is fetched again before its time and speed are set.
  if (state->Clip() != clip) {
    _anim->AddClip(clip, name);
    state = _anim->FindState(name);
  }
  state->time = params.startTime;
  state->speed = params.speed;
  // A waiting key goes to the component's queue and leaves the last played key as it was; a direct
  // one takes its place and forgets the waiting key.
  if (params.waitOther) {
    _anim->QueueCrossFade(name, params.fadeLength, StopScope::All);
    _nextQueueAnimParam = params;
  } else {
    _anim->CrossFade(name, params.fadeLength, StopScope::All);
    _lastPlayingParams = params;
    _nextQueueAnimParam.animClipName.reset();
  }
  _playingAnimClip = clip;
  _lastAnimClipName = name;
}

void AnimationHandler::UpdateAnimationElapse(float elapseSecond, const AnimationParams& params) {
  if (!_anim || !NamesClip(params) || !_anim->FindClip(*params.animClipName)) return;
  try {
    const Ref<ClipState> state = _anim->FindState(*params.animClipName);
    // With speed 2, start 0.25 and 1.5 s elapsed, t is 3.25; in a looping clip of 2 s that wraps
    // to 1.25.
    const float t = params.speed * elapseSecond + params.startTime;
    state->time = WrappedTime(t, state->Length(), state->wrap == ClipWrap::Loop);
  } catch (const std::exception& error) {
    Log::Error("[{}] {}", _debugName, error.what());
  }
}

void AnimationHandler::_Release() {
  if (_anim) {
    _anim->defaultClip = nullptr;
    // The cutscene's clips go first; removing them after the old ones were added would take those
    // away too.
    _RemoveAllClips();
    for (const Ref<MotionClip>& clip : _cacheReplacedOldClipList) {
      _anim->AddClip(clip, clip->Name());
      if (!_anim->defaultClip) _anim->defaultClip = clip;
    }
    _cacheReplacedOldClipList.clear();
    _anim->playsAutomatically = _cachePlayAutomatically;
    _anim->SetClock(_cacheAnimatePhysics ? PoseClock::FixedStep : PoseClock::Frame);
    _anim->culling = _cacheAnimCullingType;
  }
  _anim = nullptr;
}

AnimatorHandler::AnimatorHandler(Ref<CinemaUnit> cinemaUnit, Handle<StateAnimator> anim, int gender, int growStage,
                                 HumanoidBodyTypes bodyType, bool applyRootMotion, PoseClock updateMode,
                                 PoseCulling cullingMode, std::string_view debugName)
    : AnimationHandlerBase(std::move(cinemaUnit), gender, growStage, debugName),
      _anim(std::move(anim)),
      _clientHumanoidBodyType(bodyType) {
  if (!_anim) return;
  _animTrans = _anim->GetTransform();
  // The graph is kept along with the settings so that release can hand it back.
  _oldRuntime = _anim->Graph();
  _cacheApplyRootMotion = _anim->appliesRootMotion;
  _cacheUpdateMode = _anim->Clock();
  _cacheCullingMode = _anim->culling;
  _anim->appliesRootMotion = applyRootMotion;
  _anim->SetClock(updateMode);
  _anim->culling = cullingMode;
}

// Called on each play and update, so a graph that becomes an override graph after construction is
// still picked up. Once adopted, it stays until release.
bool AnimatorHandler::_AdoptOverrideController() {
  if (_overriderController) return true;
  if (!_anim) return false;
  const Ref<OverrideGraph> graph = _anim->Graph().As<OverrideGraph>();
  if (!graph) return false;
  _overriderController = graph;
  _wholeBodyLayerIndex = _anim->FindLayer(_wholeBodyLayerName);
  _cinemaUpbodyLayerIndex = _anim->FindLayer(_cinemaUpbodyLayerName);
  // Whichever step adopts the graph first keeps the placeholders' own clips, so that release puts them back.
  _empty_action_cinema1_default = graph->Shown(_empty_action_cinema1);
  _empty_action_cinema2_default = graph->Shown(_empty_action_cinema2);
  return true;
}

void AnimatorHandler::_PlayAnim(const Ref<MotionClip>& clip, const AnimationParams& params) {
  _AdoptOverrideController();
  // While a clip is playing, a waiting key is only stored, replacing one stored earlier; the
  // update step starts it when the clip ends.
  if (_playingAnimClip && params.waitOther) {
    _nextQueueAnimParam = params;
    return;
  }
  if (_overriderController && _anim && _animTrans) {
    int layer = _wholeBodyLayerIndex;
    if (_clientHumanoidBodyType == HumanoidBodyTypes::Upbody || params.humanoidType == HumanoidBodyTypes::Upbody) {
      layer = _cinemaUpbodyLayerIndex;
      if (layer >= 0) _anim->SetLayerWeight(layer, 1);
    } else if (_cinemaUpbodyLayerIndex >= 0) {
      // Takes the upper body layer out of the mix, so that an earlier upper body clip doesn't stay
      // on top of this one.
      _anim->SetLayerWeight(_cinemaUpbodyLayerIndex, 0);
    }
    // Two placeholder states take turns: the new clip goes into one while the previous clip fades
    // out in the other. Filling the same one each time would swap the clip in the middle of its
    // fade.
    _overriderController->Replace(_leftState ? _empty_action_cinema1 : _empty_action_cinema2, clip);
    const float length = clip->Length();
    // The start is passed as a fraction of the clip: 0.5 s into a 2 s clip is 0.25. A clip of no
    // length starts at 0.
    _anim->CrossFade(_leftState ? _cinema_state1_name : _cinema_state2_name, params.fadeLength, layer,
                     length > 0 ? params.startTime / length : 0.0f);
    _leftState = !_leftState;
    _anim->speed = params.speed;
    _lastPlayingParams = params;
    _nextQueueAnimParam.animClipName.reset();
  }
  // Set even without an override graph, as the update step then still samples the clip onto the
  // object.
  _playingAnimClip = clip;
}

void AnimatorHandler::UpdateAnimationElapse(float elapseSecond, const AnimationParams& params) {
  _AdoptOverrideController();
  if (!_anim || !_playingAnimClip) return;
  float t = params.speed * elapseSecond + params.startTime;
  const float length = _playingAnimClip->Length();
  bool finished = false;
  // A looping clip never finishes here, so a key waiting behind it stays stored.
  if (_playingAnimClip->wrap == ClipWrap::Loop) {
    t = WrappedTime(t, length, true);
  } else if (t >= length) {
    finished = true;
    // Cleared before the waiting key is played, since a clip still marked as playing is what makes
    // a key wait.
    _playingAnimClip = nullptr;
  }
  if (!finished) _playingAnimClip->SampleOnto(*_anim->GetSceneObject(), t);
  if (finished && NamesClip(_nextQueueAnimParam)) {
    // The key is moved to a local because playing it clears the stored one while still reading the
    // parameters by reference.
    AnimationParams queued = std::exchange(_nextQueueAnimParam, AnimationParams{.speed = 0});
    queued.waitOther = false;
    PlayAnimation(queued);
  }
}

void AnimatorHandler::_Release() {
  if (_anim) {
    _anim->appliesRootMotion = _cacheApplyRootMotion;
    _anim->SetClock(_cacheUpdateMode);
    _anim->culling = _cacheCullingMode;
    // Leaves the cutscene states at once, with no fade, while the cutscene's graph is still in
    // place.
    _anim->CrossFade(_empty_state_name, 0, _wholeBodyLayerIndex);
    _anim->SetGraph(_oldRuntime);
    _anim = nullptr;
    _animTrans = nullptr;
  }
  if (_overriderController) {
    // The placeholders get their own clips back, so the graph keeps no cutscene clip after
    // release.
    _overriderController->Replace(_empty_action_cinema1, _empty_action_cinema1_default);
    _overriderController->Replace(_empty_action_cinema2, _empty_action_cinema2_default);
    _overriderController = nullptr;
  }
  _oldRuntime = nullptr;
}

// Has to run before a handler is requested through the makers. Running it again just sets the same
// two makers.
void InstallAnimationHandlers() {
  AnimationHandlerMakers::legacy = [](const Ref<CinemaUnit>& unit, Handle<ClipPlayer> animation, int gender,
                                      int growStage, bool playAutomatically, bool animatePhysics,
                                      PoseCulling cullingType, const std::string& debugName) {
    return std::make_shared<AnimationHandler>(unit, std::move(animation), gender, growStage, playAutomatically,
                                              animatePhysics, cullingType, debugName);
  };
  AnimationHandlerMakers::animator = [](const Ref<CinemaUnit>& unit, Handle<StateAnimator> animator, int gender,
                                        int growStage, HumanoidBodyTypes bodyType, bool applyRootMotion,
                                        PoseClock updateMode, PoseCulling cullingMode, const std::string& debugName) {
    return std::make_shared<AnimatorHandler>(unit, std::move(animator), gender, growStage, bodyType, applyRootMotion,
                                             updateMode, cullingMode, debugName);
  };
}

}  // namespace quorvel::cinema::plugins
