/*
 * Turns a yaw towards a wanted angle: `SetParam` chooses the goal and curve, and `Adjust` returns
 * each tick's signed step, which the caller must add itself.
 */
#include "camera/controllers/auto_rotation.h"

#include "engine/base/math/numeric.h"

namespace quorvel {

float AccelerateCurve::Step(float elapsed, float remaining, float deltaTime) const {
  // With `FastRotateYaw`, 0.25 seconds in, the speed is 90 degrees a second, or 1.8 in a tick of
  // 0.02; with 1 degree left, the step is cut to 0.9.
  const float speed = Clamp(elapsed - delay, 0, acceleratingTime) * slope;
  const float step = speed * deltaTime;
  return remaining < speed && stopFactor != 0 ? std::min(stopFactor * remaining, step) : step;
}

int TPSAutoRotationParam::YawClockWise(float current, float expect) {
  const float gap = std::abs(current - expect);
  if (gap < 5 || gap > 355) return 0;
  // From 170 to -170 the short way crosses the wrap, so the answer is 1 although the number falls.
  if (current > 90 && expect <= -90) return 1;
  if (current <= -90 && expect > 90) return -1;
  return current < expect ? 1 : -1;
}

void AutoRotationItem::SetParam(AutoRotationPriority wanted, float current, float offset,
                                const AccelerateCurve& curve) {
  if (wanted < priority) return;
  expect = CircleRotate(current + offset);
  const int trend = Trend(current, expect);
  if (wanted > priority || VelocityCurve != curve || (trend != 0 && trend != trend_flag)) elaspe = 0;
  priority = wanted;
  VelocityCurve = curve;
  trend_flag = trend;
}

float AutoRotationItem::Adjust(float deltaTime, float current) {
  elaspe += deltaTime;
  if (elaspe < 0) return 0;
  // The pause has run out, so lower priorities are accepted again.
  if (priority == AutoRotationPriority::PAUSE_STATE) priority = AutoRotationPriority::IDEL_STATE;
  if (!VelocityCurve) return 0;
  const float remaining = std::abs(expect - current);
  const float step = remaining < 0.1f ? remaining : VelocityCurve->Step(elaspe, remaining, deltaTime);
  return CircleRotate(expect - current) > 0 ? step : -step;
}

void AutoRotationItem::Stop(float interval) {
  expect = 0;
  VelocityCurve.reset();
  elaspe = -interval;
  priority = AutoRotationPriority::PAUSE_STATE;
}

}  // namespace quorvel
