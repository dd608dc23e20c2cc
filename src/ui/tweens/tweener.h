#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/math/curve.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/controls/toggle.h"
#include "ui/tweens/event_delegate.h"

namespace quorvel {

namespace AnimationOrTween {
enum class Direction { Reverse = -1, Toggle, Forward };
}

/// Runs a factor between 0 and 1 over time, eases it, and hands it to `OnUpdate`. It runs while it is enabled.
class UITweener : public Component {
 public:
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
  /// A reversed `Loop` rests at the start.
  enum class Style { Once, Loop, PingPong };

  /// The tween whose finish callbacks are running, or none.
  static inline Handle<UITweener> current;

  /// Restarts the object's first `T` that is in no group, or a new one.
  template <class T>
  static Handle<T> Begin(SceneObject& object, float duration, float delay = 0) {
    const std::vector<Handle<T>> present = object.GetComponents<T>();
    const auto ungrouped = std::ranges::find_if(present, [](const auto& tween) { return tween->tweenGroup == 0; });
    Handle<T> tween = ungrouped != present.end() ? *ungrouped : nullptr;
    if (!tween) {
      const Ref<T> added = MakeRef<T>();
      if (!Adopt(object, added)) return nullptr;
      tween = added;
    }
    tween->Restart(duration, delay);
    return tween;
  }

  /// The change of the factor in a second; its sign is the direction.
  float amountPerDelta() const;
  AnimationOrTween::Direction direction() const;
  float tweenFactor() const { return mFactor; }
  void SetTweenFactor(float factor) { mFactor = Clamp01(factor); }

  virtual void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  /// Jumps to the start of the current direction.
  void ResetToBeginning();
  void Toggle();
  void Sample(float factor, bool finished);
  virtual void SetStartToCurrentValue() {}
  virtual void SetEndToCurrentValue() {}
  /// For the editor: takes the current value as both ends, unless it has started.
  void Reset();
  void OnReset() override { Reset(); }

  void SetOnFinished(const Ref<EventDelegate>& entry) { onFinished = {entry}; }
  void AddOnFinished(const EventDelegate& entry) { EventDelegate::Add(onFinished, entry); }
  void RemoveOnFinished(const EventDelegate& entry);

  Method method = Method::Linear;
  Style style = Style::Once;
  /// Applied after the method, unless it has no keys.
  Curve animationCurve = Curve::Line(0, 0, 1, 1);
  bool ignoreTimeScale = true;
  /// In seconds.
  float delay = 0;
  float duration = 1;
  bool steeperCurves = false;
  int tweenGroup = 0;
  bool useFixedUpdate = false;
  EventDelegate::List onFinished;
  /// Gets the message `callWhenFinished`, with the tween.
  Handle<SceneObject> eventReceiver;
  std::string callWhenFinished;

 protected:
  virtual void OnUpdate(float factor, bool isFinished) = 0;
  void OnFirstFrame() override { DoUpdate(); }
  void OnDisable() override { mStarted = false; }
  /// Puts `tween` on `object`; logs and answers false when the object takes no new component.
  static bool Adopt(SceneObject& object, const Ref<UITweener>& tween);
  /// Ends a `Begin`: a tween without a duration shows its end at once.
  void FinishIfInstant();

 private:
  void OnFrame() override;
  void OnFixedStep() override;
  void Restart(float seconds, float wait);
  void DoUpdate();
  void Finish();
  float Ease(float value) const;

  bool mStarted = false;
  /// The step size, kept for `mDuration`; its sign is the direction even while the duration is 0.
  mutable float mDuration = 0;
  mutable float mAmountPerDelta = 1000;
  float mStartTime = 0;
  float mFactor = 0;
  /// The finish list while it runs.
  EventDelegate::List mTemp;
};

void DescribeTweener(reflect::Registry& types);

}  // namespace quorvel
