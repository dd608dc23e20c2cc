/*
 * Moves numbers and points towards a stored target, one Tick at a time.
 */
#include "foundation/values/tween_value.h"

namespace quorvel {

void FloatTweenValue::SetValue(float value) {
  _target = value;
  if (_step == 0 || !_isInit) _cur = value;
  _isInit = true;
}

bool FloatTweenValue::Tick(float deltaTime) {
  if (_step == 0 || _cur == _target) return false;
  _cur = MoveTowards(_cur, _target, _step * deltaTime);
  return true;
}

void Vector3TweenValue::SetValue(Vec3 value) {
  _target = value;
  if (_step == 0 || !_isInit) _cur = value;
  _isInit = true;
  // SetStep derives the velocity from _last, so this must come first.
  _last = _cur;
  SetStep(_step);
}

void Vector3TweenValue::SetStep(float step) {
  _step = step;
  _sign = Normalized(_target - _last) * step;
}

void Vector3TweenValue::Tick(float deltaTime) {
  if (_step == 0 || Approximately(_cur, _target)) return;
  const float stride = _step * deltaTime;
  // Landing once the target is nearer than one stride prevents overshoot: step 2 and deltaTime 0.5
  // snap below distance 1.
  _cur = SqrLength(_target - _cur) < stride * stride ? _target : _cur + _sign * deltaTime;
}

}  // namespace quorvel
