#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

class AnimatorController;
class MotionClip;

/// Plays any action clip on one body part without a state for each: the clip takes the place of the placeholder in
/// one of a few slot states, on every layer of that part.
class AnimationSimulator {
 public:
  /// Slots of a one-shot simulator, which keeps that many recent clips, and of a looping one.
  static constexpr int _stateBuffCount = 5;
  static constexpr int _loopStateBuffCount = 1;
  /// A slot's state is the prefix and the slot's number.
  static constexpr std::string_view STATE_PREFIX = "skill_";
  static constexpr std::string_view LOOP_STATE_PREFIX = "loop_skill_";
  static constexpr std::string_view UPBODY_LAYER_PREFIX = "upbody";
  static constexpr std::string_view WHOLEBODY_LAYER_PREFIX = "wholebody";
  static constexpr std::string_view STATE_EMPTY = "empty";

  /// Takes the layers that the owner's animator has now.
  AnimationSimulator(AnimatorController& owner, bool isUpbody, bool isLoop);

  /// Binds `clip` into the next slot, round robin, unless its name is bound already.
  void SetAnimationClip(const Ref<MotionClip>& clip);
  bool HasAnimation(std::string_view clipName) const { return _clip2stateIndex.Contains(clipName); }
  void RemoveClip(std::string_view clipName) { _clip2stateIndex.Remove(clipName); }

  /// Weights are remembered for later plays; a layer that was never given one gets 1.
  void PlayAnimationClip(std::string_view clipName, std::span<const std::string> layerNames,
                         std::span<const float> layerWeights, float fadeTime);
  void ResetLayerWeight();
  /// Fades every layer to "empty".
  void Reset();
  /// Fades to "empty" only the layers that are in a looping slot, or on their way to one.
  void RestoreFromLoopState();
  bool IsInTransition() const;

  std::string GetPlaceholderAnimationClip(int layerPosition, int slot) const;
  std::string GetFullStateName(int layerPosition, std::string_view state) const;
  static std::string GetWholeState(std::string_view state);

 private:
  int GetBlankState();
  void SetClip(int slot, const Ref<MotionClip>& clip);
  void FadeToEmpty(int layer);

  AnimatorController& _animatorController;
  /// The state of each slot, and the name that ends those of the slot's placeholder clips.
  std::span<const std::string> _states;
  std::span<const std::string> _originalClips;
  std::vector<std::string> _layers;
  StringMap<int> _clip2stateIndex;
  StringMap<float> _layerWeights;
  int _nextBuffStateIndex = 0;
};

}  // namespace quorvel
