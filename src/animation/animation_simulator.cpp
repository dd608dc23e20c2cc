/*
 * Plays arbitrary clips through a small, fixed set of animator states. SetAnimationClip puts a
 * clip in place of a slot's placeholders and notes the slot under the clip's name;
 * PlayAnimationClip finds the slot by that name and fades each layer to its state. A clip must
 * therefore be set before it is played, and must not have lost its slot to a newer one since. The
 * layers are picked once, in the constructor.
 */
#include "animation/animation_simulator.h"

#include <algorithm>

#include "animation/animator_controller.h"
#include "engine/animation/state_animator.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"

namespace quorvel {
namespace {

/// The slot names. The controller asset names the placeholder clips of a slot after its state.
struct SlotNames {
  std::vector<std::string> STATE_BUFFS, CLIP_BUFFS, LOOP_STATE_BUFFS, LOOP_CLIP_BUFFS;
};

// Numbers start at 0: "skill_" with 5 gives "skill_0" to "skill_4".
std::vector<std::string> Numbered(std::string_view prefix, int count) {
  std::vector<std::string> names;
  for (int slot = 0; slot < count; ++slot) names.push_back(fmt::format("{}{}", prefix, slot));
  return names;
}

/// Made by the first simulator.
const SlotNames& InitStaticVars() {
  using Self = AnimationSimulator;
  // Static because each simulator keeps spans into these vectors, not copies; they have to outlive
  // it.
  static const SlotNames names{Numbered(Self::STATE_PREFIX, Self::_stateBuffCount),
                               Numbered(Self::STATE_PREFIX, Self::_stateBuffCount),
                               Numbered(Self::LOOP_STATE_PREFIX, Self::_loopStateBuffCount),
                               Numbered(Self::LOOP_STATE_PREFIX, Self::_loopStateBuffCount)};
  return names;
}

/// In lengths of the state that is left.
constexpr float kFadeToEmpty = 0.2f;

// Checks the looping slots even when a one-shot simulator asks, so it also recognises a loop that
// another simulator started on the same layers.
bool IsLoopSlot(const StateInfo& state) {
  return std::ranges::any_of(InitStaticVars().LOOP_STATE_BUFFS,
                             [&](const std::string& slot) { return state.HasName(slot); });
}

}  // namespace

AnimationSimulator::AnimationSimulator(AnimatorController& owner, bool isUpbody, bool isLoop)
    : _animatorController(owner) {
  const SlotNames& slots = InitStaticVars();
  _states = isLoop ? slots.LOOP_STATE_BUFFS : slots.STATE_BUFFS;
  _originalClips = isLoop ? slots.LOOP_CLIP_BUFFS : slots.CLIP_BUFFS;
  for (int layer = 0, count = owner.GetLayerCount(); layer < count; ++layer) {
    std::string name = owner.GetLayerName(layer);
    // A position in _layers is not the animator's layer index, since layers with another prefix
    // are skipped. Calls that take an index get it from GetLayerIndex.
    if (name.starts_with(isUpbody ? UPBODY_LAYER_PREFIX : WHOLEBODY_LAYER_PREFIX)) _layers.push_back(std::move(name));
  }
}

void AnimationSimulator::SetAnimationClip(const Ref<MotionClip>& clip) {
  // The name alone decides: another clip under a bound name is ignored until RemoveClip frees that
  // name.
  if (HasAnimation(clip->Name())) return;
  const int slot = GetBlankState();
  SetClip(slot, clip);
  _clip2stateIndex.Add(clip->Name(), slot);
}

int AnimationSimulator::GetBlankState() {
  const int slot = _nextBuffStateIndex;
  // With five slots the sixth clip wraps to (4 + 1) % 5 = 0 and pushes out the first; with one
  // slot each new clip replaces the last.
  _nextBuffStateIndex = (slot + 1) % static_cast<int>(_states.size());
  for (const auto& [clipName, taken] : _clip2stateIndex) {
    if (taken != slot) continue;
    // The name is copied because the view may point into the entry being removed. The loop must
    // then stop, as the map has changed under it; a slot has at most one name, so nothing is
    // missed.
    RemoveClip(std::string(clipName));
    break;
  }
  return slot;
}

void AnimationSimulator::SetClip(int slot, const Ref<MotionClip>& clip) {
  for (int position = 0; position < std::ssize(_layers); ++position) {
    _animatorController.SetClip(GetPlaceholderAnimationClip(position, slot), clip);
  }
}

void AnimationSimulator::PlayAnimationClip(std::string_view clipName, std::span<const std::string> layerNames,
                                           std::span<const float> layerWeights, float fadeTime) {
  const int* slot = _clip2stateIndex.Find(clipName);
  if (!slot) return Log::Error("Cant find clip in animator. {}", clipName);
  const std::string& state = _states[*slot];

  // Empty lists count as none given: the final weights are the same either way.
  if (!layerNames.empty() && layerNames.size() == layerWeights.size()) {
    // Lists of unequal length are ignored as a whole. A name outside _layers is stored but has no
    // effect, because the loop below visits only _layers.
    for (size_t i = 0; i < layerNames.size(); ++i) _layerWeights.Set(layerNames[i], layerWeights[i]);
  } else {
    ResetLayerWeight();
  }

  AnimatorController& owner = _animatorController;
  for (const std::string& layerName : _layers) {
    owner.SetLayerWeight(layerName, _layerWeights.GetOr(layerName, 1));
    const int layer = owner.GetLayerIndex(layerName);
    // A state cannot fade into itself, so a replay goes by way of "empty".
    if (owner.GetCurrentAnimatorStateInfo(layer).HasName(state)) {
      owner.TransferImmedietly(layer);
      FadeToEmpty(layer);
      owner.TransferImmedietly(layer);
    }
    // This is the parameter that takes kFadeToEmpty, so fadeTime counts in lengths of the state
    // being left, not in seconds: 0.25 on a 2 second state lasts 0.5 seconds.
    owner.CrossFade(state, fadeTime, layer);
  }
}

void AnimationSimulator::ResetLayerWeight() {
  // Leaves _layerWeights alone, so the next play brings a remembered 0.5 back.
  for (const std::string& layerName : _layers) _animatorController.SetLayerWeight(layerName, 1);
}

void AnimationSimulator::FadeToEmpty(int layer) { _animatorController.CrossFade(STATE_EMPTY, kFadeToEmpty, layer); }

void AnimationSimulator::Reset() {
  // Clips stay bound to their slots, so they can be played again without another SetAnimationClip.
  for (const std::string& layerName : _layers) FadeToEmpty(_animatorController.GetLayerIndex(layerName));
}

void AnimationSimulator::RestoreFromLoopState() {
  AnimatorController& owner = _animatorController;
  for (const std::string& layerName : _layers) {
    const int layer = owner.GetLayerIndex(layerName);
    // During a fade from "skill_0" to "loop_skill_0" the current state is still "skill_0"; only
    // the next state shows that a loop is coming.
    const bool isEntering = owner.IsInTransition(layer) && IsLoopSlot(owner.GetNextAnimatorStateInfo(layer));
    if (isEntering || IsLoopSlot(owner.GetCurrentAnimatorStateInfo(layer))) FadeToEmpty(layer);
  }
}

bool AnimationSimulator::IsInTransition() const {
  return std::ranges::any_of(_layers, [&](const std::string& layerName) {
    return _animatorController.IsInTransition(_animatorController.GetLayerIndex(layerName));
  });
}

std::string AnimationSimulator::GetPlaceholderAnimationClip(int layerPosition, int slot) const {
  // Must match the clip names in the controller asset: layer "upbody" and slot 2 of a one-shot
  // simulator give "empty_upbody_skill_2".
  return fmt::format("empty_{}_{}", At(_layers, layerPosition), At(_originalClips, slot));
}

std::string AnimationSimulator::GetFullStateName(int layerPosition, std::string_view state) const {
  return fmt::format("{}.{}", At(_layers, layerPosition), state);
}

std::string AnimationSimulator::GetWholeState(std::string_view state) {
  // Turns "upbody.skill_0" into "wholebody.skill_0"; a state without the upper body prefix comes
  // back unchanged.
  return text::Replace(state, UPBODY_LAYER_PREFIX, WHOLEBODY_LAYER_PREFIX);
}

}  // namespace quorvel
