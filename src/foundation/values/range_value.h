#pragma once

#include <string>

#include "engine/base/lifetime/object.h"
#include "foundation/values/timer.h"
#include "foundation/values/tween_value.h"

namespace quorvel {

/// A value beside two bounds that move smoothly. This base lets the value be anything, and never swaps the bounds.
class FloatRange : public Object {
 public:
  FloatRange(float min, float max, float value) : _min(min), _max(max), _value(value) {}

  /// The bounds as they are now, on their way to those last set.
  float Min() const { return _min.Value(); }
  float Max() const { return _max.Value(); }
  virtual void SetRange(float min, float max);
  virtual float Value() const { return _value; }
  virtual void SetValue(float value) { _value = value; }
  /// Answers whether a bound moved.
  virtual bool Tick(float deltaTime);

  /// The speed of both bounds, in units per second; at 0 they jump.
  float GetStep() const { return _min.GetStep(); }
  void SetStep(float step);
  /// Where the value lies between the bounds' targets, from 0 to 1.
  float getValueR() const;
  std::string ToString() const;

 protected:
  FloatTweenValue _min;
  FloatTweenValue _max;
  float _value;
};

/// Wraps, or clamps, a written value into the current bounds.
class FloatRoundRangeValue : public FloatRange {
 public:
  FloatRoundRangeValue(float min, float max, float value, bool isRound = true);

  using FloatRange::SetRange;
  void SetRange(float min, float max, bool isRound);
  void SetValue(float value) override;

 private:
  bool _is_round;
};

/// Always clamps.
class FloatRangeValue : public FloatRoundRangeValue {
 public:
  FloatRangeValue(float min, float max, float value) : FloatRoundRangeValue(min, max, value, false) {}

  void SetRange(float min, float max) override { FloatRoundRangeValue::SetRange(min, max, false); }
};

/// Lets a written value overshoot a bound by half the distance, and springs back once the writes have stopped.
class ElasticFloatRangeValue : public FloatRange {
 public:
  ElasticFloatRangeValue(float min, float max, float value);

  /// The largest overshoot, and the speed of the return in units per second.
  void SetElastic(float overflowRange, float resilience);
  void SetRange(float min, float max) override;
  void SetValue(float value) override;
  /// Always answers false.
  bool Tick(float deltaTime) override;

 private:
  float _overflowRange = 0;
  float _resilience = 0;
  Timer _timer{0.4f};
};

/// Wraps, or clamps, a whole number into its bounds. Reversed bounds are swapped.
class IntRoundRangeValue {
 public:
  IntRoundRangeValue(int min, int max, int value, bool isRound = true);

  int Min() const { return _min; }
  int Max() const { return _max; }
  void SetRange(int min, int max, bool isRound);
  int Value() const { return _value; }
  void SetValue(int value);
  std::string ToString() const;

 private:
  int _min = 0;
  int _max = 0;
  int _value;
  bool _is_round = true;
};

/// Always clamps.
class IntRangeValue : public IntRoundRangeValue {
 public:
  IntRangeValue(int min, int max, int value) : IntRoundRangeValue(min, max, value, false) {}

  void SetRange(int min, int max) { IntRoundRangeValue::SetRange(min, max, false); }
};

}  // namespace quorvel
