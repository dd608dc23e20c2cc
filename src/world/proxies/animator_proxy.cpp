/*
 * Carries animator commands from a node to the animator of its loaded instance. The proxy passes
 * them to its controller once there is one; before that it records states and parameters, and
 * `_ApplyCurrentState` replays them when a controller is created. State requests are recorded even
 * with a controller present, while triggers, bools, ints and floats are recorded only without one.
 * The controller finds its animator through the manifest at each call, so it holds no handle that
 * could go stale.
 */
#include "world/proxies/animator_proxy.h"

#include "engine/animation/state_animator.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "world/nodes/node.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {
namespace proxies {

AnimatorController::AnimatorController(Node& node) : GraphController(&node) {
  if (const auto animator = _Animator()) animator->culling = PoseCulling::Never;
}

Handle<StateAnimator> AnimatorController::_Animator() const {
  const Handle<NodeManifest> manifest = _Manifest();
  return manifest ? manifest->animator : nullptr;
}

void AnimatorController::ResetAnimatorTrigger(std::string_view name) {
  if (const auto animator = _Animator()) animator->ClearTrigger(name);
}

bool AnimatorController::IsAnimatorStateInfoName(std::string_view name) {
  const auto animator = _Animator();
  return animator && animator->CurrentState(_animatorDefaultLayer).HasName(name);
}

bool AnimatorController::PlayAnimatorState(std::string_view state) {
  const auto animator = _Animator();
  if (!animator || state.empty()) return false;
  // A state the animator could not play answers false, logged, rather than passing for played.
  return Guarded([&] {
    if (!animator->HasState(state)) Fail<KeyFailure>("the animator of {} has no state {}", animator->Name(), state);
    animator->Play(state);
  });
}

// The trigger fires only if the current state has this name and the clip remembered from the last
// firing does not. With state "run" playing a clip "run", the first call with true remembers "run"
// and fires, and the next one stops at the name check. If the clip is called "run_a", each such
// call fires again.
void AnimatorController::SetAnimatorStateBoolProperty(std::string_view name, bool value) {
  const auto animator = _Animator();
  if (!animator || name.empty()) return;
  animator->SetBool(name, value);
  if (!value) return animator->ClearTrigger(name);
  if (!IsAnimatorStateInfoName(name) || _clipName == name) return;

  const std::vector<WeightedClip> clips = animator->CurrentClips(_animatorDefaultLayer);
  // Without a clip there is no name to remember, so the trigger is not fired either.
  if (clips.empty()) return;
  _clipName = clips.front().clip->Name();
  animator->SetTrigger(name);
}

void AnimatorController::AnimatorSetTrigger(std::string_view name) {
  if (const auto animator = _Animator()) animator->SetTrigger(name);
}

void AnimatorController::AnimatorSetBool(std::string_view name, bool value) {
  if (const auto animator = _Animator()) animator->SetBool(name, value);
}

void AnimatorController::AnimatorSetInt(std::string_view name, int value) {
  if (const auto animator = _Animator()) animator->SetInt(name, value);
}

void AnimatorController::AnimatorSetFloat(std::string_view name, float value) {
  if (const auto animator = _Animator()) animator->SetFloat(name, value);
}

void AnimatorController::ResetAnimator() {
  const auto animator = _Animator();
  // Advancing by zero evaluates the animator without moving its time on; an inactive object is
  // passed over.
  if (animator && animator->GetSceneObject()->ActiveInHierarchy()) animator->Advance(0);
}

}  // namespace proxies

void AnimatorCache::Reset() {
  currentState.Reset();
  ClearParameters();
}

// Leaves `currentState` alone, so a state that could not be played keeps its flag after a replay.
void AnimatorCache::ClearParameters() {
  triggerCache.clear();
  boolCache.clear();
  intCache.clear();
  floatCache.clear();
}

// Takes the bool path, which sets the bool of that name to false as well as clearing the trigger.
// Without a controller the call leaves no record.
void AnimatorProxy::ResetAnimatorTrigger(std::string_view name) {
  if (IsReady()) SetAnimatorStateBoolProperty(name, false);
}

bool AnimatorProxy::IsAnimatorStateInfoName(std::string_view name) {
  return IsReady() && _controller()->IsAnimatorStateInfoName(name);
}

bool AnimatorProxy::PlayAnimatorState(std::string_view state) {
  // Recorded before the check, so that if this controller is destroyed, the next one created
  // replays the last state asked for. `Reuse` empties the record.
  _cache().currentState.SetValue(std::string(state));
  return IsReady() && _controller()->PlayAnimatorState(state);
}

void AnimatorProxy::SetAnimatorStateBoolProperty(std::string_view name, bool value) {
  _cache().currentState.SetValue(std::string(name));
  if (IsReady()) _controller()->SetAnimatorStateBoolProperty(name, value);
}

void AnimatorProxy::AnimatorSetTrigger(std::string_view name) {
  if (IsReady()) return _controller()->AnimatorSetTrigger(name);
  _cache().triggerCache.emplace_back(name);
}

void AnimatorProxy::AnimatorSetBool(std::string_view name, bool value) {
  if (IsReady()) return _controller()->AnimatorSetBool(name, value);
  // Calls are appended, not merged: true and then false for one name are both replayed in that
  // order, and the false stands.
  _cache().boolCache.push_back({std::string(name), value});
}

void AnimatorProxy::AnimatorSetInt(std::string_view name, int value) {
  if (IsReady()) return _controller()->AnimatorSetInt(name, value);
  _cache().intCache.push_back({std::string(name), value});
}

void AnimatorProxy::AnimatorSetFloat(std::string_view name, float value) {
  if (IsReady()) return _controller()->AnimatorSetFloat(name, value);
  _cache().floatCache.push_back({std::string(name), value});
}

void AnimatorProxy::ResetAnimator() {
  if (IsReady()) _controller()->ResetAnimator();
}

void AnimatorProxy::_ApplyCurrentState() {
  const auto controller = _controller();
  if (!controller) return;
  AnimatorCache& cache = _cache();
  CacheValue<std::string>& state = cache.currentState;
  // The flag falls only if the state was really played; a refused one stays marked as changed.
  if (state.Changed()) state.SetChanged(!controller->PlayAnimatorState(state.GetValue(false)));

  for (const std::string& name : cache.triggerCache) controller->AnimatorSetTrigger(name);
  for (const auto& [name, value] : cache.boolCache) controller->AnimatorSetBool(name, value);
  for (const auto& [name, value] : cache.intCache) controller->AnimatorSetInt(name, value);
  for (const auto& [name, value] : cache.floatCache) controller->AnimatorSetFloat(name, value);
  // Parameters are forgotten once given, or a second replay would fire the same triggers again.
  cache.ClearParameters();
}

}  // namespace quorvel
