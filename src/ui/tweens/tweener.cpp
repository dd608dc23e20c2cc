/*
 * Advances a factor between 0 and 1 over time, eases it and hands it to the OnUpdate of the
 * concrete tween. Play picks the direction, which lives in the sign of mAmountPerDelta, and
 * DoUpdate then moves mFactor on each frame or fixed step. Sample turns the factor into a value
 * without changing the tween's state, while Finish takes the last sample, disables the tween and
 * runs its callbacks. Restart and FinishIfInstant frame the start of a new run: the first clears
 * the old state, the second completes a run that has no duration.
 */
#include "ui/tweens/tweener.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/messages.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

float Square(float value) { return value * value; }

/// Templates are tuned to the first factor, 7.5685.
float Bounce(float value) {
  // Four parabolas in a row, each bounce shallower than the last. An input of 0.5 falls in the
  // second, near its lowest point, and gives about 0.766; an input of 1 ends at 1.
  if (value < 0.363636f) return 7.5685f * Square(value);
  if (value < 0.727272f) return 7.5625f * Square(value - 0.545454f) + 0.75f;
  if (value < 0.90909f) return 7.5625f * Square(value - 0.818181f) + 0.9375f;
  return 7.5625f * Square(value - 0.9545454f) + 0.984375f;
}

float Fraction(float value) { return value - std::floor(value); }

}  // namespace

float UITweener::amountPerDelta() const {
  if (duration == 0) return 1000;
  // Recomputes the rate only after `duration` has changed, and keeps the sign so that a new
  // duration does not turn the tween round: 0.5 seconds in reverse gives -2.
  if (duration != mDuration) {
    mDuration = duration;
    mAmountPerDelta = std::abs(1 / duration) * (mAmountPerDelta < 0 ? -1 : 1);
  }
  return mAmountPerDelta;
}

AnimationOrTween::Direction UITweener::direction() const {
  return amountPerDelta() < 0 ? AnimationOrTween::Direction::Reverse : AnimationOrTween::Direction::Forward;
}

void UITweener::OnFrame() {
  if (!useFixedUpdate) DoUpdate();
}

void UITweener::OnFixedStep() {
  if (useFixedUpdate) DoUpdate();
}

void UITweener::DoUpdate() {
  // Fixed steps use scaled time even when `ignoreTimeScale` is set.
  const bool unscaled = ignoreTimeScale && !useFixedUpdate;
  const float now = unscaled ? Time::UnscaledNow() : Time::Now();
  float delta = unscaled ? Time::UnscaledDelta() : Time::Delta();
  // The first update only fixes the start time and moves nothing, so a long frame before it does
  // not make the tween jump.
  if (!std::exchange(mStarted, true)) {
    delta = 0;
    mStartTime = now + delay;
  }
  if (now < mStartTime) return;

  mFactor += duration == 0 ? 1 : amountPerDelta() * delta;
  // Exactly 1 is still inside, so a Once tween that lands there is finished by the next update.
  const bool isOutside = mFactor > 1 || mFactor < 0;
  if (style == Style::Once && (duration == 0 || isOutside)) return Finish();
  if (style == Style::Loop && mFactor > 1) mFactor = Fraction(mFactor);
  if (style == Style::PingPong && isOutside) {
    // Reflects the excess back into the range and reverses: 1.2 becomes 0.8 heading down, and -0.3
    // becomes 0.3 heading up.
    mFactor = mFactor > 1 ? 1 - Fraction(mFactor) : Fraction(-mFactor);
    mAmountPerDelta = -mAmountPerDelta;
  }
  Sample(mFactor, false);
}

void UITweener::Finish() {
  mFactor = Clamp01(mFactor);
  Sample(mFactor, true);
  // Disabled before the callbacks run, so a callback that plays this tween again is not undone
  // afterwards.
  SetEnabled(false);
  // The tween is finishing again from inside its own callback; stopping here keeps the callbacks
  // from recursing.
  if (current == this) return;

  const Handle<UITweener> outer = std::exchange(current, this);
  // Puts the outer tween back on every way out, as one tween's callback may finish another.
  const ScopeExit restore([&] { current = outer; });
  // The list is moved away so that callbacks can add entries without changing the one being run.
  // The old entries are put back afterwards.
  mTemp = std::exchange(onFinished, {});
  EventDelegate::ExecuteAll(mTemp);
  for (const Ref<EventDelegate>& entry : std::exchange(mTemp, {})) {
    if (entry) AddOnFinished(*entry);
  }
  if (eventReceiver && !callWhenFinished.empty()) SendMessage(*eventReceiver, callWhenFinished, current);
}

float UITweener::Ease(float value) const {
  switch (method) {
    case Method::EaseIn:
      // Expects 0 to 1, which Sample ensures. An input of 0.5 gives about 0.29, or 0.09 when
      // steeper.
      value = 1 - std::sin(kPi / 2 * (1 - value));
      return steeperCurves ? Square(value) : value;
    case Method::EaseOut:
      value = std::sin(kPi / 2 * value);
      return steeperCurves ? 1 - Square(1 - value) : value;
    case Method::EaseInOut: {
      value -= std::sin(2 * kPi * value) / (2 * kPi);
      // Recentred to -1..1 so that one formula shapes both halves and the sign mirrors it.
      const float centred = 2 * value - 1;
      return steeperCurves ? Sign(centred) * (1 - Square(1 - std::abs(centred))) * 0.5f + 0.5f : value;
    }
    case Method::BounceIn:
      return Bounce(value);
    case Method::BounceOut:
      // The same curve mirrored, which moves the bounces from the end of the run to its start.
      return 1 - Bounce(1 - value);
    default:
      return value;
  }
}

void UITweener::Sample(float factor, bool finished) {
  // Only the input is clamped. The curve may return values outside 0..1, and each kind decides
  // what to do with them.
  const float eased = Ease(Clamp01(factor));
  OnUpdate(animationCurve.keys.empty() ? eased : animationCurve.Evaluate(eased), finished);
}

void UITweener::Play(bool forward) {
  // Changes only the direction; mFactor stays, so a tween stopped halfway goes on from there.
  mAmountPerDelta = std::abs(amountPerDelta()) * (forward ? 1 : -1);
  if (!Enabled()) {
    SetEnabled(true);
    // A disabled tween waits out its delay again, and the time it spent disabled does not count.
    mStarted = false;
  }
  DoUpdate();
}

void UITweener::ResetToBeginning() {
  mStarted = false;
  // A reversed run begins at the far end, so its first sample is that of factor 1.
  mFactor = amountPerDelta() < 0 ? 1 : 0;
  Sample(mFactor, false);
}

void UITweener::Toggle() {
  // At factor 0 it always heads forward; anywhere above, it turns round. Unlike Play, it leaves
  // the first step to the next update.
  mAmountPerDelta = mFactor > 0 ? -amountPerDelta() : std::abs(amountPerDelta());
  SetEnabled(true);
}

void UITweener::Reset() {
  if (mStarted) return;
  SetStartToCurrentValue();
  SetEndToCurrentValue();
}

void UITweener::RemoveOnFinished(const EventDelegate& entry) {
  EventDelegate::Remove(onFinished, entry);
  // While callbacks run, the entries sit in mTemp; without this line Finish would put a removed
  // one back.
  EventDelegate::Remove(mTemp, entry);
}

void UITweener::Restart(float seconds, float wait) {
  mStarted = false;
  mFactor = 0;
  // Both are set together so that amountPerDelta does not see a change and keeps the forward rate
  // from the next line.
  duration = mDuration = seconds;
  mAmountPerDelta = seconds > 0 ? std::abs(1 / seconds) : 1000;
  delay = wait;
  style = Style::Once;
  // A straight line hands the eased factor on unchanged. `method`, `steeperCurves` and the time
  // settings are not reset and keep their values.
  animationCurve = Curve::Line(0, 0, 1, 1);
  eventReceiver = nullptr;
  callWhenFinished.clear();
  onFinished.clear();
  mTemp.clear();
  SetEnabled(true);
}

bool UITweener::Adopt(SceneObject& object, const Ref<UITweener>& tween) {
  try {
    object.Attach(tween);
    return true;
  } catch (const Failure&) {
    // Only an object that is being destroyed refuses a new component.
  }
  // Reached only after a Failure; other exceptions pass through to the caller.
  std::string path = object.GetTransform()->Path();
  std::ranges::replace(path, '/', '\\');
  Log::Error("Unable to add {} to {}", reflect::ClassOf(*tween).Name(), path);
  return false;
}

void UITweener::FinishIfInstant() {
  if (duration > 0) return;
  // Samples the end directly instead of calling Finish, so no callbacks run. Callers must have set
  // the ends by now.
  Sample(1, true);
  SetEnabled(false);
}

void DescribeTweener(reflect::Registry& types) {
  using enum UITweener::Method;
  using enum UITweener::Style;
  using enum AnimationOrTween::Direction;
  using Action = const EventDelegate::Callback&;
  types.Enum<Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut>("UITweener.Method");
  types.Enum<Once, Loop, PingPong>("UITweener.Style");
  types.Enum<Reverse, Toggle, Forward>("AnimationOrTween.Direction");
  // SetOnFinished and AddOnFinished are each registered twice, for a delegate and for a bare
  // callback, which is wrapped in a delegate first.
  types.Class<UITweener, Component>("UITweener")
      .StaticField("current", &UITweener::current)
      .Field("method", &UITweener::method)
      .Field("style", &UITweener::style)
      .Field("animationCurve", &UITweener::animationCurve)
      .Field("ignoreTimeScale", &UITweener::ignoreTimeScale)
      .Field("delay", &UITweener::delay)
      .Field("duration", &UITweener::duration)
      .Field("steeperCurves", &UITweener::steeperCurves)
      .Field("tweenGroup", &UITweener::tweenGroup)
      .Field("useFixedUpdate", &UITweener::useFixedUpdate)
      .Field("onFinished", &UITweener::onFinished)
      .Field("eventReceiver", &UITweener::eventReceiver)
      .Field("callWhenFinished", &UITweener::callWhenFinished)
      .Property("amountPerDelta", &UITweener::amountPerDelta)
      .Property("direction", &UITweener::direction)
      .Property("tweenFactor", &UITweener::tweenFactor, &UITweener::SetTweenFactor)
      .Method("Play", &UITweener::Play)
      .Method("PlayForward", &UITweener::PlayForward)
      .Method("PlayReverse", &UITweener::PlayReverse)
      .Method("ResetToBeginning", &UITweener::ResetToBeginning)
      .Method("Toggle", &UITweener::Toggle)
      .Method("Sample", &UITweener::Sample)
      .Method("SetStartToCurrentValue", &UITweener::SetStartToCurrentValue)
      .Method("SetEndToCurrentValue", &UITweener::SetEndToCurrentValue)
      .Method("SetOnFinished", &UITweener::SetOnFinished)
      .Method("AddOnFinished", &UITweener::AddOnFinished)
      .Method("RemoveOnFinished", &UITweener::RemoveOnFinished)
      .Method("SetOnFinished",
              [](UITweener& self, Action action) { self.SetOnFinished(MakeRef<EventDelegate>(action)); })
      .Method("AddOnFinished", [](UITweener& self, Action action) { self.AddOnFinished(EventDelegate(action)); });
}

}  // namespace quorvel
