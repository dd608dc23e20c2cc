#pragma once

#include "engine/base/math/math.h"
#include "foundation/values/shake_ease_type.h"
#include "foundation/values/timer.h"

namespace quorvel {

class SmartCamera;

/// A decaying sine along one direction. Each tick adds to the camera's position, so offsets add up wherever nothing
/// places the camera anew.
class ShakeController {
 public:
  ShakeController() { _timer.Exceed(); }

  /// `count` half waves in `time` seconds, in place of a shake that still runs.
  void Shake(float amplitude, float count, float time, Vec3 direction, float factor);
  void Tick(float deltaTime, SmartCamera& smartCamera);

  float Amplitude() const { return _amplitude; }
  /// Waves a second.
  float Frequency() const { return _count / (2 * _timer.Total()); }
  Vec3 Direction() const { return _direction; }

 private:
  float _amplitude = 0.2f;
  float _count = 20;
  Vec3 _direction = kUp;
  Timer _timer{1};
  float _factor = 0;
};

/// An eased shake across the camera's right and up axes.
class ShakeController2 {
 public:
  /// The counts are half waves. Replaces a shake that still runs.
  void Shake(ShakeEaseType easeType, float durationTime, float xAmplitude, float yAmplitude, float xShakeCount,
             float yShakeCount);
  void Tick(float deltaTime, SmartCamera& smartCamera);

 private:
  Timer _timer;
  Vec2 _amplitude;
  Vec2 _shakeCount;
  ShakeEaseType _easeTye = ShakeEaseType::Constant;
};

/// A damped cosine that sets the camera's local position. It counts milliseconds and is idle while its duration is 0.
class DampingController {
 public:
  explicit DampingController(int durationMilliseconds = 0) : _dampingTimer(durationMilliseconds) {}

  void Damping(float factor = 16, float amplitude = 0.2f, float frequency = 8, Vec3 direction = kUp);
  void Tick(float deltaTime, SmartCamera& smartCamera);

  float Factor() const { return _factor; }
  float Amplitude() const { return _amplitude; }
  float Frequency() const { return _frequency; }
  Vec3 Direction() const { return _direction; }

 private:
  float _factor = 16;
  float _amplitude = 0.2f;
  float _frequency = 8;
  Vec3 _direction = kUp;
  Counter _dampingTimer;
};

}  // namespace quorvel
