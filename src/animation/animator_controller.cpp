/*
 * Passes parameter, state and clip changes to a state animator and, while recording is on, also to
 * the shared `ACRecorder`. Most setters act at once, but float values are kept as targets and clip
 * changes as a waiting list, and `Tick` works on both: it damps the floats, ticks the loader, then
 * starts the waiting loads. Loaded clips come back through the callbacks set in the constructor
 * and go into the override graph, where movement clips also receive their step or jump events.
 * Setters record before they look at the animator, so a call is recorded even when there is none
 * to carry it out.
 */
#include "animation/animator_controller.h"

#include <algorithm>

#include "animation/clip_components.h"
#include "animation/footing.h"
#include "animation/move_animator_event.h"
#include "animation/parameter_names.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

using MOVETYPE = AnimatorController::MOVETYPE;

struct MovementClip {
  std::string_view placeholder;
  MOVETYPE moveType;
  /// A method of `MoveAnimatorEvent`.
  std::string_view function;
};

// Placeholders whose clips get events when they are loaded. RUN_BACK, RUN_LEFT and RUN_RIGHT have
// no row, so a clip loaded for those movements is left as it is.
constexpr MovementClip kMovementClips[] = {
    {"empty_base_move_walkforward", MOVETYPE::WALK_FORWARD, "OnWalkForwardEvent"},
    {"empty_base_move_walkback", MOVETYPE::WALK_BACK, "OnWalkBackEvent"},
    {"empty_base_moveleft_walkleft", MOVETYPE::WALK_LEFT, "OnWalkLeftEvent"},
    {"empty_base_moveleft_walkright", MOVETYPE::WALK_RIGHT, "OnWalkRightEvent"},
    {"empty_base_move_runforward", MOVETYPE::RUN_FORWARD, "OnRunForwardEvent"},
    {"empty_base_jump_start", MOVETYPE::JUMP_START, "OnJumpStartEvent"},
    {"empty_base_jump_end", MOVETYPE::JUMP_END, "OnJumpEndEvent"},
};

/// The model whose actions time the steps of every character.
constexpr std::string_view kStepTimingModel = "prefab/character_vnfive/dummy/dummy_m.prefab";
constexpr float kFloatDampSeconds = 0.1f;

// clang-format off
constexpr std::string_view allstatus[] = {
    "stand", "combat_stand", "move", "move left", "jump_start", "jumping", "ride", "empty",
    "upbody_auto_restore", "upbody_manual_restore",
    "upbody_skill_0", "upbody_skill_1", "upbody_skill_2", "upbody_skill_3", "upbody_skill_4",
    "wholebody_action_loop_skill_0", "wholebody_action_skill_0", "wholebody_action_skill_1",
    "wholebody_action_skill_2", "wholebody_action_skill_3", "wholebody_action_skill_4"};
// clang-format on

const std::string* NameOf(int id) { return ParameterNames::Instance().GetParameterName(id); }

// Builds the command's `Call` part by aggregate initialization, so `fields` must follow the order
// in which that struct declares its members after the name. `Record<ACCrossFade>("ride", 0.2f, 1)`
// fills StateName, TransitionDuration and Layer. It does not look at `_enableRecord`; callers
// decide.
template <class Command, class... Fields>
void Record(std::string_view name, Fields... fields) {
  ACRecorder::Instance().AddCommand(Command(Time::Frame(), {std::string(name), fields...}));
}

// A null clip is still recorded, with an empty clip name, so that going back to the original clip
// shows in the list.
void RecordClip(std::string_view placeholder, const Ref<MotionClip>& clip) {
  Record<ACSetAnimationClip>(placeholder, clip ? clip->Name() : std::string());
}

// Relies on the order of `MOVETYPE`. The walks and RUN_FORWARD get two steps, at the start and
// halfway: a clip of 1.2 seconds gives 0 and 0.6. The jumps get one event at 0, and the run types
// between them get none. A new enumerator must be placed with this in mind.
std::vector<float> DefaultEventTimes(const MotionClip& clip, MOVETYPE moveType) {
  if (moveType <= MOVETYPE::RUN_FORWARD) return {0, clip.Length() / 2};
  if (moveType >= MOVETYPE::JUMP_START) return {0};
  return {};
}

// A template so that `Get` can search const pairs and `Set` can change the pair it finds. Pairs
// without an original are passed over, and the end iterator means no match.
template <class Pairs>
auto FindOriginal(Pairs& pairs, std::string_view originalName) {
  return std::ranges::find_if(
      pairs, [&](const ClipOverride& pair) { return pair.original && pair.original->Name() == originalName; });
}

}  // namespace

// The callbacks are bound to this object even without an animator; the methods behind them cope
// with a missing override graph.
AnimatorController::AnimatorController(const Handle<StateAnimator>& animator) : _animator(animator) {
  if (_animator) {
    InstallOverrides();
    _moveAnimatorEvent = _animator->GetSceneObject()->GetOrAddComponent<MoveAnimatorEvent>();
  }
  _animationClipLoader.Set_OnClipLoadCallback({this, &AnimatorController::OnClipsLoaded});
  _animationClipLoader.Set_CanChangeClipsCallback({this, &AnimatorController::CanChangeClips});
}

// Needs a live animator. The graph that the animator already has is wrapped, and the wrapper takes
// its place, so later replacements show without touching the original graph. Without a graph
// `_overriderController` stays null, and the placeholder methods have nothing to change.
void AnimatorController::InstallOverrides() {
  if (!_animator->Graph()) return;
  _overriderController = MakeRef<OverrideGraph>(_animator->Graph());
  _animator->SetGraph(_overriderController);
  const auto preloaded = _animator->GetComponent<PreLoadAnimatorClip>();
  if (!preloaded) return;
  for (const PreLoadAnimatorClip::PreLoadData& entry : preloaded->preClips) {
    if (entry.IsComplete()) _overriderController->Replace(entry.Key, entry.Value);
  }
}

// The action clips registered in `_clips` stay. `_isChangingClip` is not reset here; a later
// `Tick` clears it once the loader reports no load.
void AnimatorController::Release() {
  _animationClipLoader.Release();
  _clipsWaitingToChange.clear();
  _oldClips.clear();
}

void AnimatorController::SetFunctionToGetClipPath(AnimationClipLoader::PathFunction function) {
  _animationClipLoader.Set_GetAnimationClipPathFunction(std::move(function));
}

void AnimatorController::Tick() {
  // Keeps this object alive to the end of the tick, in case something called on the way drops the
  // last other reference; the later steps still use members.
  const Ref self(this);
  UpdateFloat();
  // The loader goes before the waiting list, so a load requested in this tick is first ticked by
  // the loader in the next one.
  _animationClipLoader.Tick();
  UpdateChangingClips();
}

// Works without an animator too: the target is stored, and `UpdateFloat` does the rest. An empty
// name is dropped before it can be recorded, which makes `SetPlayActionSpeed` harmless until a
// parameter has been named.
void AnimatorController::SetFloat(std::string_view name, float value) {
  if (name.empty()) return;
  if (_enableRecord) Record<ACSetFloat>(name, value);
  const float* target = _floatValues.Find(name);
  // Setting the same target again is recorded but starts no new damping.
  if (target && *target == value) return;
  _floatValues.Set(name, value);
  _need_update = true;
}

void AnimatorController::SetFloat(int id, float value) {
  if (const std::string* name = NameOf(id)) SetFloat(*name, value);
}

float AnimatorController::GetFloat(std::string_view name) const {
  return _animator ? _animator->GetFloat(name) : -kInfinity;
}

float AnimatorController::GetFloat(int id) const {
  const std::string* name = NameOf(id);
  return name ? GetFloat(*name) : -kInfinity;
}

void AnimatorController::SetInteger(std::string_view name, int value) {
  if (_enableRecord) Record<ACSetInteger>(name, value);
  if (_animator) _animator->SetInt(name, value);
}

void AnimatorController::SetInteger(int id, int value) {
  if (const std::string* name = NameOf(id)) SetInteger(*name, value);
}

int AnimatorController::GetInteger(std::string_view name) const {
  if (!_animator) return -1;
  const int value = _animator->GetInt(name);
  Log::Error("GetInteger()   {}  =  {}", name, value);
  return value;
}

int AnimatorController::GetInteger(int id) const {
  const std::string* name = NameOf(id);
  return name ? GetInteger(*name) : -1;
}

void AnimatorController::SetBool(std::string_view name, bool value) {
  if (_enableRecord) Record<ACSetBool>(name, value);
  if (!_animator) return;
  _animator->SetBool(name, value);
  // Only a true value plays the state; false just sets the parameter. The jump to the state gets
  // no command of its own, because a controller that replays the ACSetBool makes it again.
  if (value && name == "is_riding") _animator->Play("ride", 0);
}

void AnimatorController::SetBool(int id, bool value) {
  if (const std::string* name = NameOf(id)) SetBool(*name, value);
}

void AnimatorController::SetTrigger(std::string_view name) {
  if (_enableRecord) Record<ACSetTrigger>(name);
  if (_animator) _animator->SetTrigger(name);
}

void AnimatorController::SetTrigger(int id) {
  if (const std::string* name = NameOf(id)) SetTrigger(*name);
}

// The flag is cleared first and raised again for each value still off its target, so passes go on
// until one finds them all exactly equal. A value that arrives during this pass is therefore
// confirmed by the next. Each call damps by the whole frame time, so a second call in the same
// frame moves the values further.
void AnimatorController::UpdateFloat() {
  if (!_need_update || !_animator) return;
  _need_update = false;
  for (const auto& [name, target] : _floatValues) {
    if (_animator->GetFloat(name) == target) continue;
    _animator->DampFloat(name, target, kFloatDampSeconds, Time::Delta());
    _need_update = true;
  }
}

int AnimatorController::GetLayerCount() const { return _animator && _animator->IsLive() ? _animator->LayerCount() : 0; }

std::string AnimatorController::GetLayerName(int index) const { return _animator ? _animator->LayerName(index) : ""; }

int AnimatorController::GetLayerIndex(std::string_view name) const {
  return _animator ? _animator->FindLayer(name) : -1;
}

void AnimatorController::SetLayerWeight(std::string_view layerName, float weight) {
  if (_enableRecord) Record<ACSetLayerWeight>(layerName, weight);
  if (_animator) _animator->SetLayerWeight(GetLayerIndex(layerName), weight);
}

void AnimatorController::CrossFade(std::string_view stateName, float transitionDuration, int layer) {
  if (_enableRecord) Record<ACCrossFade>(stateName, transitionDuration, layer);
  if (!_animator) return;
  // Only an exact 0 skips the blend. The command above holds the duration as given, so a replay
  // takes the same branch.
  if (transitionDuration == 0) {
    _animator->Play(stateName, layer);
  } else {
    _animator->CrossFade(stateName, transitionDuration, layer);
  }
}

bool AnimatorController::IsInTransition(int layer) const { return _animator && _animator->IsInTransition(layer); }

StateInfo AnimatorController::GetCurrentAnimatorStateInfo(int layer) const {
  return _animator ? _animator->CurrentState(layer) : StateInfo();
}

StateInfo AnimatorController::GetNextAnimatorStateInfo(int layer) const {
  return _animator ? _animator->NextState(layer) : StateInfo();
}

void AnimatorController::TransferImmedietly(int /*layer*/) {
  if (_animator) _animator->Advance(0);
}

float AnimatorController::PlaySpeed() const { return _animator ? _animator->speed : 0; }

void AnimatorController::SetPlaySpeed(float speed) {
  if (_animator) _animator->speed = speed;
}

// The clip must not be null, because its name is the key.
void AnimatorController::SetAnimationClip(const Ref<MotionClip>& clip) { _clips.TryAdd(clip->Name(), clip); }

AnimationSimulator& AnimatorController::Simulator(bool isUpbody, bool isLoop) {
  if (isUpbody) return isLoop ? _upbodyLoop : _upbody;
  return isLoop ? _wholebodyLoop : _wholebody;
}

// The simulator is chosen by the two flags, so an upper-body loop and a whole-body single action
// are held apart and do not replace each other's clip.
AnimationSimulator* AnimatorController::SetAnimationClip(std::string_view actionName, bool isUpbody, bool isLoop) {
  if (actionName.empty()) return nullptr;
  AnimationSimulator& simulator = Simulator(isUpbody, isLoop);
  // A simulator that already has the action is used again without a lookup or a new binding.
  if (simulator.HasAnimation(actionName)) return &simulator;
  const Ref<MotionClip> clip = TryGetAnimation(actionName);
  if (!clip) {
    Console::Error::WriteLine("Failed to get animation:{0}", actionName);
    return nullptr;
  }
  simulator.SetAnimationClip(clip);
  return &simulator;
}

void AnimatorController::PlayAnimationClip(std::string_view actionName, float fadeTime, bool isUpbody, bool isLoop,
                                           std::span<const std::string> layerNames, std::span<const float> layerWeights,
                                           float speed) {
  // A replay advances the animator, whose events may unload the model.
  const Ref self(this);
  AnimationSimulator* simulator = SetAnimationClip(actionName, isUpbody, isLoop);
  if (!simulator) return;
  // This only sets a float target, so the speed parameter moves towards its value in the following
  // `UpdateFloat` calls rather than at once. It comes after the null check, so an unknown action
  // leaves the current speed alone.
  SetPlayActionSpeed(speed);
  simulator->PlayAnimationClip(actionName, layerNames, layerWeights, fadeTime);
}

void AnimatorController::SetPlayActionSpeedRange(float min, float max) {
  _playactionSpeedMin = min;
  _playactionSpeedMax = max;
}

float AnimatorController::TweenPlaySpeed(float wantScale) const {
  const float min = _playactionSpeedMin, max = _playactionSpeedMax;
  // These cases would divide by zero. The default range of 1 to 1 ends here too, so until a range
  // is set the wanted speed is passed on unchanged.
  if (min == max || wantScale == 0 || min == 0 || max == 0) return wantScale;
  const float slope = (1 / min - 1 / max) / (min - max);
  return min - (1 / min - 1 / wantScale) / slope;
}

// The single-play simulators are left to run to their end.
void AnimatorController::RestorePlayAction() {
  _upbodyLoop.Reset();
  _wholebodyLoop.Reset();
}

// The flag rises here and not at the tick, so a caller that asks `IsChangingClip` right away
// already gets true, even for an empty list.
void AnimatorController::BeginChangeClip(std::vector<std::string> changes) {
  _isChangingClip = true;
  _clipsWaitingToChange = std::move(changes);
}

void AnimatorController::UpdateChangingClips() {
  // The list is emptied before the loads begin, so a `BeginChangeClip` made while they are started
  // leaves a new list that survives this call. The next line looks at the list again for that
  // reason.
  if (!_clipsWaitingToChange.empty()) BeginChangeClipDo(std::exchange(_clipsWaitingToChange, {}));
  // When the clips asked for are already shown, no load starts and the flag falls in the same
  // tick.
  if (_clipsWaitingToChange.empty() && !_animationClipLoader.IsLoading()) _isChangingClip = false;
}

void AnimatorController::BeginChangeClipDo(const std::vector<std::string>& changes) {
  if (!_overriderController) return;
  // `i` points at the clip name and `i - 1` at its placeholder, so a last placeholder without a
  // clip is ignored: {"a", "x", "b"} handles only "a" with "x".
  for (size_t i = 1; i < changes.size(); i += 2) {
    const std::string &placeholder = changes[i - 1], &clipName = changes[i];
    if (placeholder.empty() || clipName.empty()) continue;
    const Ref<MotionClip> shown = GetStateClip(placeholder);
    if (shown && shown->Name() == clipName) {
      // An earlier request for another clip may still be loading. If A is shown, B is asked for
      // and then A again, the load of B must be cancelled or it would replace A when it arrives.
      _animationClipLoader.CancelLoad(placeholder);
    } else {
      _animationClipLoader.Load(placeholder, clipName);
    }
  }
}

Ref<MotionClip> AnimatorController::GetStateClip(std::string_view placeholder) const {
  return _overriderController ? _overriderController->Shown(placeholder) : nullptr;
}

// Recorded even without an override graph, like the other setters.
void AnimatorController::SetClip(std::string_view originalClipName, const Ref<MotionClip>& clip) {
  if (_enableRecord) RecordClip(originalClipName, clip);
  if (_overriderController) _overriderController->Replace(originalClipName, clip);
}

void AnimatorController::AnimationClipOverrides::Fill(const OverrideGraph& graph) {
  _pairs.assign(graph.Overrides().begin(), graph.Overrides().end());
}

Ref<MotionClip> AnimatorController::AnimationClipOverrides::Get(std::string_view originalName) const {
  const auto found = FindOriginal(_pairs, originalName);
  return found != _pairs.end() ? found->replacement : nullptr;
}

void AnimatorController::AnimationClipOverrides::Set(std::string_view originalName, Ref<MotionClip> clip) {
  const auto found = FindOriginal(_pairs, originalName);
  if (found != _pairs.end()) found->replacement = std::move(clip);
}

// Several clips go to the graph in one call, so that the animator takes them up together.
std::span<const Ref<MotionClip>> AnimatorController::OnClipsLoaded(std::span<const LoadedClip> loadedClips) {
  // The returned span views this member, so it is valid only until the next batch or `Release`
  // clears it. The references also keep the replaced clips alive for that time.
  _oldClips.clear();
  // A single clip goes straight to the graph, without copying the whole list of pairs.
  if (loadedClips.size() == 1) {
    _oldClips.push_back(OnClipLoaded(loadedClips[0].placeholder, loadedClips[0].clip));
    return _oldClips;
  }
  if (!_overriderController) return _oldClips;
  if (!_animationClipOverrides) _animationClipOverrides.emplace(_overriderController->Overrides().size());
  // Filled anew for each batch, because single replacements change the graph directly; applying an
  // older copy would undo them. The object itself is kept to reuse its storage.
  _animationClipOverrides->Fill(*_overriderController);
  for (const LoadedClip& loaded : loadedClips) {
    // The graph does not change until `ApplyOverrides`, so this still reads the clip shown before
    // the batch. Entries keep the order of `loadedClips`, one for each.
    _oldClips.push_back(GetStateClip(loaded.placeholder));
    _animationClipOverrides->Set(loaded.placeholder, loaded.clip);
  }
  _overriderController->ApplyOverrides(_animationClipOverrides->Pairs());
  // Runs from last to first. When one clip without events was loaded for two movement
  // placeholders, the later placeholder gives it its events, since `AddAnimationClipEvent` skips a
  // clip that already has some. The batch is recorded in the same backward order.
  for (size_t i = loadedClips.size(); i-- > 0;) {
    if (_enableRecord) RecordClip(loadedClips[i].placeholder, loadedClips[i].clip);
    AddMovementEvents(loadedClips[i].placeholder, loadedClips[i].clip);
  }
  return _oldClips;
}

Ref<MotionClip> AnimatorController::OnClipLoaded(const std::string& placeholder, const Ref<MotionClip>& clip) {
  // Read before `SetClip`, which would make this return the new clip.
  Ref<MotionClip> replaced = GetStateClip(placeholder);
  SetClip(placeholder, clip);
  AddMovementEvents(placeholder, clip);
  return replaced;
}

void AnimatorController::AddMovementEvents(std::string_view placeholder, const Ref<MotionClip>& clip) {
  if (!clip) return;
  for (const MovementClip& movement : kMovementClips) {
    if (movement.placeholder == placeholder) AddAnimationClipEvent(*clip, movement.moveType, movement.function);
  }
}

void AnimatorController::AddAnimationClipEvent(MotionClip& clip, MOVETYPE moveType, std::string_view functionName) {
  // Events belong to the clip, which may be loaded again or serve several placeholders. Leaving a
  // clip that has events alone keeps a step from sounding twice and respects events that came with
  // the clip.
  if (!clip.Events().empty()) return;
  const auto& findTimes = FootingHooks::Instance().actionSoundTimes;
  // The hook is optional and may have no answer for this clip; in both cases the default times are
  // used. Times that it does give replace the defaults entirely.
  const auto soundTimes = findTimes ? findTimes(kStepTimingModel, clip.Name()) : std::nullopt;
  for (const float time : soundTimes.value_or(DefaultEventTimes(clip, moveType))) {
    clip.AddEvent({time, std::string(functionName), {}});
  }
}

void AnimatorController::SetActor(const Weak<Actor>& actor, bool isHostPlayer, bool isDemoPlayer) {
  if (_moveAnimatorEvent) _moveAnimatorEvent->SetActor(actor, isHostPlayer, isDemoPlayer);
}

void AnimatorController::OnEnterScene() {
  if (_moveAnimatorEvent) _moveAnimatorEvent->OnEnterScene();
}

void AnimatorController::SetEffectOffsetEx(float offset) {
  if (_moveAnimatorEvent) _moveAnimatorEvent->effectOffsetEx = offset;
}

void AnimatorController::SetEnableRecord(bool enable) {
  // Setting the present value again does nothing, so a running recording is not cleared by a
  // repeated switch-on.
  if (std::exchange(_enableRecord, enable) == enable) return;
  // The recorder is shared, so this also drops what other controllers have recorded.
  if (enable) ACRecorder::Instance().ClearCommands();
  // Runs for both switches: the recording opens and closes with the parameter values of that
  // moment. The closing values get through although `_enableRecord` is already false, because
  // `Record` does not check it.
  if (_animator) RecordParameters();
  if (!enable || !_overriderController) return;
  // The clips are recorded only at the start, since later replacements are recorded as they
  // happen. An original that is not replaced gets an empty clip name.
  for (const ClipOverride& pair : _overriderController->Overrides()) {
    if (pair.original) RecordClip(pair.original->Name(), pair.replacement);
  }
}

// Needs a live animator; the caller checks that.
void AnimatorController::RecordParameters() const {
  for (const GraphParameter& parameter : _animator->Parameters()) {
    const std::string& name = parameter.name;
    switch (parameter.kind) {
      case ParameterKind::Bool:
        Record<ACSetBool>(name, _animator->GetBool(name));
        break;
      case ParameterKind::Float:
        // This is the value the animator has now, which may still be on its way to the target in
        // `_floatValues`.
        Record<ACSetFloat>(name, _animator->GetFloat(name));
        break;
      case ParameterKind::Int:
        Record<ACSetInteger>(name, _animator->GetInt(name));
        break;
      // A trigger command can only set the trigger, so recording one here would fire it on replay.
      case ParameterKind::Trigger:
        break;
    }
  }
}

std::string AnimatorController::DebugInfo() const {
  if (!_animator) return "animator == null";
  if (!_animator->GetSceneObject()->ActiveInHierarchy()) return "";
  std::vector<std::string> lines;
  for (int layer = 0, count = _animator->LayerCount(); layer < count; ++layer) {
    const StateInfo state = _animator->CurrentState(layer);
    std::string& line = lines.emplace_back(fmt::format("Layer: {}", layer));
    // The state is tested against each known name in turn. A state outside the list leaves the
    // line with only its layer, such as "Layer: 1".
    for (const std::string_view name : allstatus) {
      if (state.HasName(name)) line += fmt::format("  {}", name);
    }
  }
  return DebugCombinStrings(lines);
}

// The last string gets a line break too: {"a", "b"} becomes "a", break, "b", break.
std::string AnimatorController::DebugCombinStrings(std::span<const std::string> strings) {
  std::string combined;
  for (const std::string& line : strings) (combined += line) += '\n';
  return combined;
}

// Registers the class under names that are plain strings, so renaming a C++ method does not change
// what callers of the registry use. Where a method has several signatures, `Overload` picks one:
// parameters are offered by id, and `SetAnimationClip` is the form that registers a clip.
// `CrossFade` is offered twice, and the form with a start time ignores that argument.
void DescribeAnimatorController(reflect::Registry& types) {
  using Self = AnimatorController;
  types.Class<Self>("Framework.AnimatorController")
      .Constructor<const Handle<StateAnimator>&>()
      .Property("EnableRecord", &Self::EnableRecord, &Self::SetEnableRecord)
      .Property("PlaySpeed", &Self::PlaySpeed, &Self::SetPlaySpeed)
      .Method("GetOverrideController", &Self::GetOverrideController)
      .Method("GetAnimator", &Self::GetAnimator)
      .Method("SetFunctionToGetClipPath", &Self::SetFunctionToGetClipPath)
      .Method("CrossFade", &Self::CrossFade)
      .Method("CrossFade", [](Self& self, std::string_view state, float duration, int layer,
                              float /*startTime*/) { self.CrossFade(state, duration, layer); })
      .Method("SetBool", Overload<int, bool>(&Self::SetBool))
      .Method("SetFloat", Overload<int, float>(&Self::SetFloat))
      .Method("GetFloat", Overload<int>(&Self::GetFloat))
      .Method("SetInteger", Overload<int, int>(&Self::SetInteger))
      .Method("GetInteger", Overload<int>(&Self::GetInteger))
      .Method("SetTrigger", Overload<int>(&Self::SetTrigger))
      .Method("DebugInfo", &Self::DebugInfo)
      .Method("IsInTransition", &Self::IsInTransition)
      .Method("GetCurrentAnimatorStateInfo", &Self::GetCurrentAnimatorStateInfo)
      .Method("GetNextAnimatorStateInfo", &Self::GetNextAnimatorStateInfo)
      .Method("TransferImmedietly", &Self::TransferImmedietly)
      .Method("Tick", &Self::Tick)
      .Method("UpdateFloat", &Self::UpdateFloat)
      .Method("GetLayerCount", &Self::GetLayerCount)
      .Method("GetLayerName", &Self::GetLayerName)
      .Method("GetLayerIndex", &Self::GetLayerIndex)
      .Method("SetClip", &Self::SetClip)
      .Method("SetActor", &Self::SetActor)
      .Method("OnEnterScene", &Self::OnEnterScene)
      .Method("SetEffectOffsetEx", &Self::SetEffectOffsetEx)
      .Method("HasAnimation", &Self::HasAnimation)
      .Method("TryGetAnimation", &Self::TryGetAnimation)
      .Method("SetAnimationClip", Overload<const Ref<MotionClip>&>(&Self::SetAnimationClip))
      .Method("RestorePlayAction", &Self::RestorePlayAction)
      .Method("GetInstanceName", &Self::GetInstanceName)
      .Method("SetLayerWeight", &Self::SetLayerWeight)
      .Method("BeginChangeClip", &Self::BeginChangeClip)
      .Method("BeginChangeClipDo", &Self::BeginChangeClipDo)
      .Method("IsChangingClip", &Self::IsChangingClip)
      .Method("SetPlayActionSpeedRange", &Self::SetPlayActionSpeedRange)
      .Method("SetPlayActionSpeedArg", &Self::SetPlayActionSpeedArg);
}

}  // namespace quorvel
