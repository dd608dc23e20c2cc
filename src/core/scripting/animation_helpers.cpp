#include "core/scripting/lua_call_helpers.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/state_animator.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

Ref<ClipState> StateOf(const ClipPlayer* anim, std::string_view name) { return anim ? anim->FindState(name) : nullptr; }

void PlayAnimation(ClipPlayer* anim, std::string_view animName) {
  if (StateOf(anim, animName)) anim->Play(animName);
}

void PlayAnimationAndUseNormalizedTime(ClipPlayer* anim, std::string_view animName, float normalizedTime) {
  const Ref<ClipState> state = StateOf(anim, animName);
  if (!state) return;
  state->SetNormalizedTime(normalizedTime);
  anim->Play(animName);
}

float GetAnimationClipLen(ClipPlayer* anim, std::string_view animName) {
  const Ref<ClipState> state = StateOf(anim, animName);
  return state ? state->Length() : 0;
}

void PlayState(StateAnimator* animator, std::string_view stateName, int layer) {
  if (animator) animator->Play(stateName, layer);
}

template <auto kSet, class... Value>
void SetParam(StateAnimator* animator, std::string_view name, Value... value) {
  if (animator) (animator->*kSet)(name, value...);
}

bool IsCurrentStateName(StateAnimator* animator, std::string_view name, int layer, bool& success) {
  success = animator && animator->IsLive();
  return success && animator->CurrentState(layer).HasName(name);
}

float GetCurrentStateNormalizedTime(StateAnimator* animator, int layer) {
  return animator && animator->IsLive() ? animator->CurrentState(layer).normalizedTime : -1;
}

}  // namespace

void DescribeAnimationHelpers(reflect::Registry& types) {
  types.StaticClass("Framework.LuaCallUtil.AnimationHelper")
      .StaticMethod("PlayAnimation", &PlayAnimation)
      .StaticMethod("PlayAnimationAndUseNormalizedTime", &PlayAnimationAndUseNormalizedTime)
      .StaticMethod("GetAnimationClipLen", &GetAnimationClipLen);
  types.StaticClass("Framework.LuaCallUtil.AnimatorHelper")
      .StaticMethod("PlayState", &PlayState)
      .StaticMethod("SetFloatParam", &SetParam<&StateAnimator::SetFloat, float>)
      .StaticMethod("SetIntegerParam", &SetParam<&StateAnimator::SetInt, int>)
      .StaticMethod("SetBoolParam", &SetParam<&StateAnimator::SetBool, bool>)
      .StaticMethod("SetTriggerParam", &SetParam<&StateAnimator::SetTrigger>)
      .StaticMethod("IsCurrentStateName", &IsCurrentStateName)
      .StaticMethod("GetCurrentStateNormalizedTime", &GetCurrentStateNormalizedTime);
}

}  // namespace quorvel
