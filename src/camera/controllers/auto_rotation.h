#pragma once

#include <cmath>
#include <optional>

namespace quorvel {

enum class AutoRotationPriority { IDEL_STATE, MOVE_STATE, TARGET_STATE, PAUSE_STATE };

/// A speed that waits for `delay` seconds, rises by `slope` a second for `acceleratingTime`, and then stays.
struct AccelerateCurve {
  float delay = 0;
  float slope = 0;
  float acceleratingTime = 0;
  /// Near the end, the largest share of what remains that one tick covers; 0 for no such limit.
  float stopFactor = 0;

  /// How far to go in this tick.
  float Step(float elapsed, float remaining, float deltaTime) const;
  bool operator==(const AccelerateCurve&) const = default;
};

/// Times are in seconds and angles in degrees.
struct TPSAutoRotationParam {
  static constexpr float PAUSE_AUTO_ROTATION_INTERVAL = 3;
  static constexpr float DISABLE_AUTO_ROTATE_ANGLE_THRESHOLD = 25;
  static constexpr float DISABLE_TARGET_AUTO_ROTATE_ANGLE_THRESHOLD = 1;
  // Declared for adjusting the pitch and the distance, which nothing does by itself.
  static constexpr float FAR_DISTANCE_ANGLE_THRESHOLD = 120;
  static constexpr float DEFAULT_LOW_PITCH = 20;
  static constexpr float DEFAULT_HIGH_PITCH = 70;
  static constexpr float DEFAULT_NEAR_DISTANCE_FACTOR = 0.7f;
  static constexpr float DEFAULT_FAR_DISTANCE_FACTOR = 1.0f;
  static constexpr float STOP_ADJUST_ANGLE = 150;

  static constexpr AccelerateCurve GenerateCurve(float delay, float slope, float acceleratingTime, float stopFactor) {
    return {delay, slope, acceleratingTime, stopFactor};
  }
  // Each is what `GenerateCurve` makes of its numbers.
  /// For turning behind a moving player, and for turning to a target.
  static constexpr AccelerateCurve SlowRotateYaw{6, 10, 3, 0};
  static constexpr AccelerateCurve FastRotateYaw{0, 360, 0.5f, 0.9f};
  /// Nothing uses these four.
  static constexpr AccelerateCurve SlowRotatePitch{0, 10, 1, 0};
  static constexpr AccelerateCurve FastRotatePitch{0, 15, 1, 0};
  static constexpr AccelerateCurve SlowPullDistance{0, 1, 1, 0};
  static constexpr AccelerateCurve FastPullDistance{0, 5, 1, 0};

  static float YawCircleRotate(float diff) { return diff > 180 ? diff - 360 : diff < -180 ? diff + 360 : diff; }
  /// The way to turn: 1, -1, or 0 when nearly there.
  static int YawClockWise(float current, float expect);
  /// 1 to grow, -1 to shrink, or 0 within a tenth.
  static int PitchOrDistanceTrend(float current, float expect) {
    if (std::abs(expect - current) < 0.1f) return 0;
    return current < expect ? 1 : -1;
  }
};

/// A yaw that turns by itself, speeding up, until something of a higher priority takes over.
class AutoRotationItem {
 public:
  /// Heads for `current + offset`, unless something of a higher priority is going on.
  void SetParam(AutoRotationPriority wanted, float current, float offset, const AccelerateCurve& curve);
  /// The change of yaw in this tick.
  float Adjust(float deltaTime, float current);
  /// Also refuses every turn for `interval` seconds.
  void Stop(float interval);

 private:
  float expect = 0;
  /// Since the speeding up began; negative during a pause.
  float elaspe = 0;
  AutoRotationPriority priority = AutoRotationPriority::IDEL_STATE;
  int trend_flag = 0;
  std::optional<AccelerateCurve> VelocityCurve;
  /// Wraps an angle, and gives the way to turn.
  float (*CircleRotate)(float) = &TPSAutoRotationParam::YawCircleRotate;
  int (*Trend)(float current, float expect) = &TPSAutoRotationParam::YawClockWise;
};

}  // namespace quorvel
