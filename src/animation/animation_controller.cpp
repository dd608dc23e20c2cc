/*
 * Looks up a clip's state by name before asking the player to play, fade, blend or remove it, so
 * an unknown name ends here as a quiet no. Rewinding and stopping pass the name on without a
 * lookup. Clips enter through AddAnimationClip, and the name given there is the one that the other
 * methods expect.
 */
#include "animation/animation_controller.h"

#include "engine/base/log.h"
#include "engine/scene/transform.h"

namespace quorvel {

void AnimationController::AddAnimationClip(Name name, const Ref<MotionClip>& clip) {
  if (!clip || !_animation) {
    return Log::Error("clip:{0}, name:{1}, _animation:{2}", clip ? clip->Name() : "", name,
                      _animation ? _animation->Name() : "");
  }
  // AddClip receives only the clip, so the new name must be on it before the call. The clip is
  // shared, so its other holders see the new name too.
  clip->SetName(name);
  clip->isLegacy = true;
  Guarded([&] { _animation->AddClip(clip); });
}

void AnimationController::RemoveAnimationClip(Name name) {
  if (HasAnimation(name)) _animation->RemoveClip(name);
}

std::optional<std::vector<std::string>> AnimationController::GetAnimationNameList() const {
  // The count is also 0 without a player, so this check covers the dereference below.
  if (GetAnimationClipCount() == 0) return std::nullopt;
  std::vector<std::string> names;
  for (const Ref<ClipState>& state : _animation->States()) names.push_back(state->Name());
  return names;
}

bool AnimationController::PlayAnimation(Name name, StopScope playMode) {
  return HasAnimation(name) && GuardedOr(false, [&] { return _animation->Play(name, playMode); });
}

void AnimationController::CrossFadeAnimation(Name name, float fadeLength, StopScope playMode) {
  if (HasAnimation(name)) Guarded([&] { _animation->CrossFade(name, fadeLength, playMode); });
}

void AnimationController::BlendAnimation(Name name, float targetWeight, float fadeLength) {
  if (HasAnimation(name)) Guarded([&] { _animation->Blend(name, targetWeight, fadeLength); });
}

void AnimationController::RewindAnimation(Name name) {
  // No lookup by name here: the empty name, which stands for every clip, has to reach the player.
  if (_animation) _animation->Rewind(name);
}

void AnimationController::StopAnimation(Name name) {
  if (_animation) _animation->Stop(name);
}

void AnimationController::SampleAnimation() {
  if (_animation) Guarded([&] { _animation->Sample(); });
}

float AnimationController::GetAnimationLength(Name name) const {
  const Ref<ClipState> state = StateOf(name);
  // An unknown name and a clip of no length both give 0; HasAnimation tells them apart.
  return state ? state->Length() : 0;
}

bool AnimationController::AddAnimationMixingBone(Name name, const Handle<Transform>& bone) {
  const Ref<ClipState> state = StateOf(name);
  return state && bone && Guarded([&] { state->AddMixingBone(*bone); });
}

bool AnimationController::RemoveAnimationMixingBone(Name name, const Handle<Transform>& bone) {
  const Ref<ClipState> state = StateOf(name);
  return state && bone && Guarded([&] { state->RemoveMixingBone(*bone); });
}

}  // namespace quorvel
