#pragma once

#include "camera/controllers/auto_rotation.h"
#include "camera/controllers/pitch_yaw.h"
#include "engine/reflect/forward.h"
#include "foundation/values/tween_value.h"

namespace quorvel {

class ICameraGround;
class SmartCamera;
class Transform;

/// The third-person camera: it orbits a point above the target, turns by itself, and keeps in front of walls and above
/// the ground. Angles are in degrees. Whatever the player turns or zooms pauses the automatic turning.
class TPSController : public Object {
 public:
  /// The gap that the camera leaves to a wall or to the ground.
  static constexpr float OBSTACLE_OFFSET = 0.1f;

  const Ref<FloatRangeValue>& Pitch() const { return _look.pitch; }
  const Ref<FloatRoundRangeValue>& Yaw() const { return _look.yaw; }
  const Ref<ElasticFloatRangeValue>& Distance() const { return _distance; }
  const Ref<FloatRange>& FOV() const { return _fov; }
  /// Of the orbit alone, whatever the follow mode.
  Quat Rotation() const { return _look.rotation; }

  void SetDistance(float distance, float min, float max);
  void ChangeDistance(float dt);
  /// Steps are in units a second; at 0 a change is immediate.
  void SetDistanceStep(float step) { _distance->SetStep(step); }
  void SetTPSElasticDistance(float overflowRange, float resilience) {
    _distance->SetElastic(overflowRange, resilience);
  }

  /// The fields of view at the shortest and at the longest distance.
  void SetFOV(float min, float max);
  void SetFovStep(float step) { _fov->SetStep(step); }
  float GetFovStep() const { return _fov->GetStep(); }

  /// A pitch above 90 is taken as an Euler angle read back, so 350 is -10.
  void SetRotation(float pitch, float pitchMin, float pitchMax, float yaw, float yawMin, float yawMax, bool isYawRound);
  void SetYaw(float angle);
  void ChangeRotation(float dtPitch, float dtYaw);

  /// From the target to the point looked at, at the shortest and at the longest distance.
  Vec3 PositionOffset() const { return _positionOffset.Value(); }
  void SetPositionOffset(Vec3 offset) { _positionOffset.SetValue(offset); }
  Vec3 PositionOffsetFar() const { return _positionOffsetFar.Value(); }
  void SetPositionOffsetFar(Vec3 offset) { _positionOffsetFar.SetValue(offset); }
  void SetPositionOffsetStep(float step);

  /// In mode 1 the orbit turns with the target.
  void SetFollowMode(int mode) { _followMode = mode; }
  /// Whether the position offsets are in world space; otherwise they turn with the target.
  void SetlockYaw(bool lock) { _lockYaw = lock; }
  void SetSkipFixCamera(bool skip) { _skipFixCamera = skip; }
  void SetAutoRotateByTargetAngleThreshold(float angle) { _autoRotateByTargetAngleThreshold = angle; }
  void StopAutoRotate(float interval = TPSAutoRotationParam::PAUSE_AUTO_ROTATION_INTERVAL) { auto_yaw.Stop(interval); }

  /// Called on the first tick in this mode. The settings outlast a change of mode, so there is nothing to undo.
  void Reset(SmartCamera& /*smartCamera*/) {}
  /// Puts the camera at its pose at once.
  void ApplyNow(SmartCamera& smartCamera);
  void Tick(float deltaTime, SmartCamera& smartCamera);

  /// The width and height, in world units, of what the focus is the middle of: the followed character's head, 0.72 by
  /// 0.66 as the game's characters have it with their hair. Beyond the one ray from the focus that keeps the camera in
  /// front of walls, the camera is kept, every tick, where nothing on the stage hides the head's middle, nor its sides,
  /// top and foot from further than the depth at which the head fills the picture; whatever does brings it nearer, as
  /// a wall on the ray does. At 0 by 0 only the middle counts.
  Vec2 HeadSize() const { return _headSize; }
  void SetHeadSize(float width, float height) { _headSize = {std::max(0.0f, width), std::max(0.0f, height)}; }

  /// In the orbit's frame, added after the camera has been kept from walls.
  Vec3 CameraOffset() const { return _cameraOffset; }
  void SetCameraOffset(Vec3 offset) { _cameraOffset = offset; }
  bool enableAutoCamera = true;
  /// While `auto_rotate_focus` is set the camera turns to this; otherwise it turns behind `auto_rotate_move_dir`.
  Handle<Transform> auto_rotate_target;
  bool auto_rotate_focus = false;
  Vec3 auto_rotate_move_dir;

 private:
  /// Where the camera would stand if nothing were in the way.
  struct Orbit {
    Vec3 target;
    Vec3 focus;
    Vec3 position;
    Quat rotation;
  };

  void TickValues(float deltaTime);
  void UpdateFov();
  void CalcAutoRotate(Vec3 cameraForward, const Handle<Transform>& followed);
  void TweenYaw(Vec3 cameraForward, Vec3 direction, AutoRotationPriority priority);
  Orbit OrbitAround(const Transform& target) const;
  void _fixByRayCast(Transform& camera, const Orbit& orbit, const ICameraGround& ground);
  Vec3 _fixByRayCast4(const Orbit& orbit, const ICameraGround& ground) const;
  Vec3 _fixByRayCastWithoutScene(const Orbit& orbit) const;
  /// `camera`, or nearer along the orbit where something on the stage stands between it and a point of the head.
  Vec3 KeepHeadInSight(const Orbit& orbit, Vec3 camera, const ICameraGround& ground) const;

  const Ref<ElasticFloatRangeValue> _distance = MakeRef<ElasticFloatRangeValue>(0.5f, 15.0f, 10.0f);
  const Ref<FloatRange> _fov = MakeRef<FloatRange>(40.0f, 40.0f, 40.0f);
  PitchYaw _look{-20, 90, 35};
  Vector3TweenValue _positionOffset{{0, 1.7f, 0}};
  Vector3TweenValue _positionOffsetFar{{0, 5, 0}};
  Vec3 _cameraOffset;
  AutoRotationItem auto_yaw;
  /// A camera that would stand where it did last time casts no ray, unless `_focusApplyNow` is set.
  Vec3 _op_lastUnfixedCameraPos;
  bool _focusApplyNow = false;
  /// Where the last fix put the camera, before the head was kept in sight.
  Vec3 _fixedPosition;
  /// Whether keeping the head in sight moved the camera on from `_fixedPosition` in the last tick.
  bool _isPulledIn = false;
  Vec2 _headSize{0.72f, 0.66f};
  bool _lockYaw = false;
  bool _skipFixCamera = false;
  int _followMode = 0;
  float _autoRotateByTargetAngleThreshold = 60;
};

void DescribeTPSController(reflect::Registry& types);

}  // namespace quorvel
