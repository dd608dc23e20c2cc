/*
 * Turns the device's attitude into a camera rotation that is measured from a rest position and
 * kept within limits. OnEnable starts the sensor and calibrates through Reset, which stores the
 * inverse of the rest attitude. GetGyroRotation applies that inverse to the present attitude,
 * mirrors the result into the scene's axes and limits each angle.
 */
#include "foundation/helpers/engine_gyro_scope.h"

#include "engine/input/input.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

/// `value` is in 0..360, where above 180 means a turn the other way.
float _FixedAngle(float value, float maxAbs) {
  // A negative limit locks the axis too; the clamp below would turn it instead.
  if (maxAbs <= 0) return 0;
  // With a limit of 30, 350 stays, 200 becomes 330 and 100 becomes 30.
  return value > 180 ? std::max(value, 360 - maxAbs) : std::min(value, maxAbs);
}

/// From the sensor's right-handed axes to the scene's.
Quat Mirrored(Quat attitude) { return MakeQuat(attitude.x, attitude.y, -attitude.z, -attitude.w); }

}  // namespace

// The limits use `maxAngle` alone, so the minimum is taken and not kept: nothing would ever read it.
void EngineGyroScope::OnEnable(bool landscape, Vec3 forward, Quat rotation, Vec3 /*minAngle*/, Vec3 maxAngle) {
  // Sets the flag and reads its old value in one step, so a repeated call leaves limits and
  // calibration alone.
  if (std::exchange(_enabled, true)) return;
  Input::SetAttitudeEnabled(true);
  _maxAngle = maxAngle;
  Reset(forward, rotation, landscape);
}

void EngineGyroScope::OnDisable() {
  _enabled = false;
  Input::SetAttitudeEnabled(false);
}

void EngineGyroScope::Reset(Vec3 forward, Quat rotation, bool landscape) {
  // Must come before CurrentCalibration, which reads the flag set here.
  SetOnlyHorizontal(_onlyHorizontal, forward, rotation);
  const Quat orientation = landscape ? _baseLandscapeIdentity : _basePortraitIdentity;
  const Quat calibration = CurrentCalibration();
  _referanceRotation = Inverse(orientation) * Inverse(calibration);
}

Quat EngineGyroScope::CurrentCalibration() const {
  if (!_onlyHorizontal) return Input::Attitude();
  const Vec3 back = Input::Attitude() * -kForward;
  // Dropping z leaves a turn about the z axis alone, so the calibration does not take out the
  // device's tilt.
  return FromToRotation(kUp, {back.x, back.y, 0});
}

void EngineGyroScope::SetOnlyHorizontal(bool only, Vec3 forward, Quat rotation) {
  _onlyHorizontal = only;
  // Without its y the forward direction is level, so the base rotation carries no pitch.
  _baseRota = only ? FromToRotation(kForward, {forward.x, 0, forward.z}) : rotation;
}

bool EngineGyroScope::GetGyroRotation(float /*deltaTime*/, Quat& rotation, bool actual, bool lockAxisZ) const {
  if (!_enabled) return false;
  const Quat attitude = Input::Attitude();
  const Vec3 angles = ToEuler(actual ? attitude * _actualBaseIdentity : Mirrored(_referanceRotation * attitude));
  rotation = FromEuler(_FixedAngle(angles.x, _maxAngle.x), _FixedAngle(angles.y, _maxAngle.y),
                       lockAxisZ ? 0 : _FixedAngle(angles.z, _maxAngle.z));
  return true;
}

bool DeviceGyroInfo::operator==(const DeviceGyroInfo& other) const {
  return enabled == other.enabled && landscape == other.landscape && lowPassFilterFactor == other.lowPassFilterFactor &&
         Approximately(minAngle, other.minAngle) && Approximately(maxAngle, other.maxAngle);
}

void DescribeDeviceGyroInfo(reflect::Registry& types) {
  types.Struct<DeviceGyroInfo>("DeviceGyroInfo")
      .Constructor<>()
      .Field("enabled", &DeviceGyroInfo::enabled)
      .Field("landscape", &DeviceGyroInfo::landscape)
      .Field("lowPassFilterFactor", &DeviceGyroInfo::lowPassFilterFactor)
      .Field("minAngle", &DeviceGyroInfo::minAngle)
      .Field("maxAngle", &DeviceGyroInfo::maxAngle)
      // Scripts' == goes by the settings' own equality, not field by field.
      .StaticMethod("__eq", [](const DeviceGyroInfo& a, const DeviceGyroInfo& b) { return a == b; });
}

}  // namespace quorvel
