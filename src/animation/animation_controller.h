#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip_player.h"

namespace quorvel {

/// Drives the clip player of a model that has no state animator. A missing player counts as a missing clip: nothing
/// happens, and the answer is false or 0.
class AnimationController : public Object {
 public:
  using Name = std::string_view;

  explicit AnimationController(Handle<ClipPlayer> animation) : _animation(animation) {}

  /// Renames `clip` itself to `name`.
  void AddAnimationClip(Name name, const Ref<MotionClip>& clip);
  void RemoveAnimationClip(Name name);
  bool HasAnimation(Name name) const { return static_cast<bool>(StateOf(name)); }
  int GetAnimationClipCount() const { return _animation ? _animation->ClipCount() : 0; }
  /// None without clips.
  std::optional<std::vector<std::string>> GetAnimationNameList() const;

  bool PlayAnimation(Name name, StopScope playMode = StopScope::SameLayer);
  void CrossFadeAnimation(Name name, float fadeLength, StopScope playMode = StopScope::SameLayer);
  void BlendAnimation(Name name, float targetWeight, float fadeLength);
  /// In these three an empty name means every clip.
  bool IsPlayingAnimation(Name name) const { return _animation && _animation->IsPlaying(name); }
  void RewindAnimation(Name name);
  void StopAnimation(Name name);
  void SampleAnimation();

  /// Lengths and times are in seconds.
  float GetAnimationLength(Name name) const;
  bool IsAnimationLoop(Name name) const { return Read(name, &ClipState::wrap) == ClipWrap::Loop; }
  bool SetAnimationSpeed(Name name, float speed) { return Write(name, &ClipState::speed, speed); }
  float GetAnimationTime(Name name) const { return Read(name, &ClipState::time); }
  bool SetAnimationTime(Name name, float time) { return Write(name, &ClipState::time, time); }
  int GetAnimationLayer(Name name) const { return Read(name, &ClipState::layer); }
  void SetAnimationLayer(Name name, int layer) { Write(name, &ClipState::layer, layer); }

  /// Restricts the clip to `bone` and all below it.
  bool AddAnimationMixingBone(Name name, const Handle<Transform>& bone);
  bool RemoveAnimationMixingBone(Name name, const Handle<Transform>& bone);

 private:
  Ref<ClipState> StateOf(Name name) const { return _animation ? _animation->FindState(name) : nullptr; }

  template <class T>
  T Read(Name name, T ClipState::*field) const {
    const Ref<ClipState> state = StateOf(name);
    return state ? (*state).*field : T();
  }

  template <class T>
  bool Write(Name name, T ClipState::*field, T value) {
    const Ref<ClipState> state = StateOf(name);
    if (state) (*state).*field = value;
    return static_cast<bool>(state);
  }

  Handle<ClipPlayer> _animation;
};

}  // namespace quorvel
