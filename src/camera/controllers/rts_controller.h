#pragma once

#include "camera/controllers/pitch_yaw.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class SmartCamera;

/// The top-down camera: it looks at a pivot that follows the smart camera's target within bounds, directly or along an
/// accelerated tween.
class RTSController : public Object {
 public:
  const Ref<FloatRangeValue>& Distance() const { return _distance; }
  void SetDistance(float distance, float min, float max);
  void ChangeDistance(float dt) { _distance->SetValue(_distance->Value() + dt); }

  Quat Rotation() const { return _look.rotation; }
  void SetRotation(float pitch, float pitchMin, float pitchMax, float yaw, float smoothTime);
  void ChangeRotation(float dtPitch, float dtYaw) { _look.Turn(dtPitch, dtYaw); }

  /// They limit the pivot's x and z, not its height.
  const quorvel::Bounds& Bounds() const { return _bounds; }
  void SetBounds(Vec3 center, Vec3 size);
  Vec3 Pivot() const { return _pivot; }
  void SetPivot(Vec3 position);
  /// Added to the camera's position.
  void SetPivotOffset(Vec3 offset) { _pivot_offset = offset; }

  /// Where the next tween starts.
  void SetCurPos(Vec3 pos) { _curPos = pos; }
  /// For the tweens that follow, in units a second and units a second squared.
  void SetCamSpeed(float startSpeed, float acceleratedVelocity);
  /// Starts a tween to `to`, at the speed reached so far. Throws, and changes nothing, when it would never arrive.
  void SetStartPos(Vec3 to);
  void StopTweenMove() { _passTime = _smoothTime; }

  void Tick(float deltaTime, SmartCamera& smartCamera);

 private:
  void FollowTween(Vec3 destination);

  const Ref<FloatRangeValue> _distance = MakeRef<FloatRangeValue>(2.0f, 25.0f, 15.0f);
  PitchYaw _look{35, 90, 75};
  quorvel::Bounds _bounds{kZero, Vec3(50)};
  Vec3 _pivot;
  Vec3 _pivot_offset;
  Vec3 _curPos;
  float _settingSpeed = 0.1f;
  float _curSpeed = 0.1f;
  float _acceleratedVelocity = 0;

  // The tween, which runs while `_passTime` is below `_smoothTime`.
  Vec3 _startPos;
  float _startSpeed = 0.1f;
  float _dis = 0;
  float _passTime = 0;
  float _smoothTime = 0;
};

void DescribeRTSController(reflect::Registry& types);

}  // namespace quorvel
