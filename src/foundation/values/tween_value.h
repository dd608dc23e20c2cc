#pragma once

#include "engine/base/math/math.h"

namespace quorvel {

/// A number that approaches what is written to it at a fixed speed. It jumps at the first write, and while the step is
/// 0.
class FloatTweenValue {
 public:
  explicit FloatTweenValue(float value = 0) : _cur(value), _target(value) {}

  float Value() const { return _cur; }
  void SetValue(float value);
  float Target() const { return _target; }
  /// Units per second.
  float GetStep() const { return _step; }
  void SetStep(float step) { _step = step; }
  /// Answers whether it moved.
  bool Tick(float deltaTime);

 private:
  float _cur;
  float _target;
  float _step = 0;
  bool _isInit = false;
};

/// The same for a point, which keeps the direction that it had when the target was written.
class Vector3TweenValue {
 public:
  explicit Vector3TweenValue(Vec3 value = kZero) : _last(value), _cur(value), _target(value) {}

  Vec3 Value() const { return _cur; }
  void SetValue(Vec3 value);
  Vec3 Target() const { return _target; }
  void SetStep(float step);
  void Tick(float deltaTime);

 private:
  Vec3 _last;
  Vec3 _cur;
  Vec3 _target;
  /// The velocity.
  Vec3 _sign;
  float _step = 0;
  bool _isInit = false;
};

}  // namespace quorvel
