/*
 * Three ways to shake a smart camera share one pattern: a starting call stores the parameters and
 * restarts a timer, and Tick moves the camera's transform until that timer is exceeded. Starting
 * again replaces a running shake instead of adding to it. Without a camera Tick returns before the
 * timer advances, so the shake waits.
 */
#include "camera/shake_controllers.h"

#include <numbers>

#include "camera/smart_camera.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

// At a quarter of the time, FadeIn gives a quarter of the amplitude and FadeOut three quarters;
// other types keep it whole.
Vec2 _CalculateAmplitude(Vec2 amplitude, float unitTime, ShakeEaseType easeType) {
  if (easeType == ShakeEaseType::FadeIn) return amplitude * unitTime;
  return easeType == ShakeEaseType::FadeOut ? amplitude * (1 - unitTime) : amplitude;
}

}  // namespace

void ShakeController::Shake(float amplitude, float count, float time, Vec3 direction, float factor) {
  _amplitude = amplitude;
  _count = count;
  // Made unit length so that the amplitude alone sets the distance.
  _direction = Normalized(direction);
  _factor = factor;
  _timer.Redefine(time);
}

void ShakeController::Tick(float deltaTime, SmartCamera& smartCamera) {
  if (_timer.IsExceed() || !smartCamera.GetCamera()) return;
  // The tick that uses up the time adds no offset and ends on ApplyNow.
  if (_timer.Increase(deltaTime)) return smartCamera.ApplyNow();
  const double progress = _timer.Unit();
  const auto decay = static_cast<float>(std::exp(-progress * _factor));
  // The count is in half waves: 4 gives two full swings, and a whole number brings the wave back
  // to zero at the end.
  const auto wave = static_cast<float>(std::sin(progress * std::numbers::pi * _count));
  smartCamera.GetCameraTrans()->Translate(_direction * _amplitude * decay * wave, Space::World);
}

void ShakeController2::Shake(ShakeEaseType easeType, float durationTime, float xAmplitude, float yAmplitude,
                             float xShakeCount, float yShakeCount) {
  _easeTye = easeType;
  _amplitude = {xAmplitude, yAmplitude};
  _shakeCount = {xShakeCount, yShakeCount};
  _timer.Redefine(durationTime);
}

void ShakeController2::Tick(float deltaTime, SmartCamera& smartCamera) {
  if (_timer.IsExceed() || !smartCamera.GetCamera()) return;
  const bool isOver = _timer.Increase(deltaTime);
  smartCamera.ApplyNow();
  if (isOver) return;
  const float progress = Clamp01(_timer.Unit());
  const Vec2 amplitude = _CalculateAmplitude(_amplitude, progress, _easeTye);
  // The sideways part starts from zero with the sine, the upward part at its full amplitude with
  // the cosine.
  const Vec2 phase = kPi * progress * _shakeCount;
  Transform& camera = *smartCamera.GetCameraTrans();
  const Vec3 offset = camera.Right() * amplitude.x * std::sin(phase.x) + camera.Up() * amplitude.y * std::cos(phase.y);
  camera.SetLocalPosition(camera.LocalPosition() + offset);
}

void DampingController::Damping(float factor, float amplitude, float frequency, Vec3 direction) {
  _factor = factor;
  _amplitude = amplitude;
  _frequency = frequency;
  _direction = direction;
  _dampingTimer.Reset();
}

void DampingController::Tick(float deltaTime, SmartCamera& smartCamera) {
  if (!smartCamera.GetCamera() || _dampingTimer.IsExceed()) return;
  _dampingTimer.Increase(ToInt(deltaTime * 1000));
  const auto time = static_cast<float>(_dampingTimer.Current());
  const float envelope = _amplitude * std::exp(-_factor * time);
  // The limit is the smallest positive float, so with a positive amplitude the swing runs on until
  // the envelope has underflowed to zero.
  const bool hasDiedAway = envelope < std::numeric_limits<float>::denorm_min();
  const Vec3 offset = _direction * envelope * std::cos(_frequency * 2 * kPi * time);
  // Written outright instead of added, so the camera swings about its parent's origin and comes to
  // rest there.
  smartCamera.GetCameraTrans()->SetLocalPosition(hasDiedAway ? kZero : offset);
  if (hasDiedAway) _dampingTimer.Exceed();
}

}  // namespace quorvel
