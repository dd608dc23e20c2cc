#pragma once

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// How a camera is to follow the device's attitude. Angles are in degrees.
struct DeviceGyroInfo {
  bool enabled = false;
  bool landscape = false;
  /// The share of the turn that is made in a frame.
  float lowPassFilterFactor = 0;
  Vec3 minAngle;
  Vec3 maxAngle;

  /// The switches and the filter factor exactly, the angles as vectors compare, within a tolerance.
  bool operator==(const DeviceGyroInfo& other) const;
};

/// Turns the device's attitude into a rotation within limits. `forward` and `rotation` are the camera's.
class EngineGyroScope {
 public:
  bool enabled() const { return _enabled; }
  /// Ignored while it is on, so the first calibration stays. Each axis may turn `maxAngle` either way; 0 locks it.
  void OnEnable(bool landscape, Vec3 forward, Quat rotation, Vec3 minAngle, Vec3 maxAngle);
  void OnDisable();

  /// Takes the present attitude as the rest position.
  void Reset(Vec3 forward, Quat rotation, bool landscape);
  /// The calibration follows at the next `Reset`.
  void SetOnlyHorizontal(bool only, Vec3 forward, Quat rotation);
  /// The camera's rotation at the rest position.
  Quat BaseRotation() const { return _baseRota; }

  /// The turn since the calibration or, with `actual`, the attitude itself. While off, false and `rotation` stays.
  bool GetGyroRotation(float deltaTime, Quat& rotation, bool actual, bool lockAxisZ) const;

 private:
  /// The device's rest attitude in each orientation of the screen.
  /// Portrait is a pitch of 90 degrees.
  static constexpr Quat _basePortraitIdentity{0.70710678f, 0.70710678f, 0, 0};
  static constexpr Quat _baseLandscapeIdentity = kNoRotation;
  /// Turns the raw attitude into the scene's convention: x 0, y 0, z 1, w 0.
  static constexpr Quat _actualBaseIdentity{0, 0, 0, 1};

  /// The present attitude, taken as the rest position.
  Quat CurrentCalibration() const;

  bool _enabled = false;
  bool _onlyHorizontal = false;
  Vec3 _maxAngle;
  Quat _baseRota;
  Quat _referanceRotation;
};

void DescribeDeviceGyroInfo(reflect::Registry& types);

}  // namespace quorvel
