/*
 * Moves a pivot and hangs the camera behind it at the set distance and rotation. `SetStartPos`
 * works out how long a tween takes, and `Tick` then follows it until the time is up; outside a
 * tween the pivot sits on the target. Both ways go through `SetPivot`, which applies the bounds.
 */
#include "camera/controllers/rts_controller.h"

#include "camera/smart_camera.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

// Solves distance = speed * t + acceleration * t * t / 2 for t. For distance 12, speed 1 and
// acceleration 2, the discriminant is 196, its root 14, and the time (14 - 2) / 4 = 3.
float TravelTime(float distance, float speed, float acceleration) {
  if (acceleration == 0) {
    if (!(speed > 0)) Fail<RangeFailure>("V0 error");
    return distance / speed;
  }
  const float discriminant = 8 * acceleration * distance + 4 * speed * speed;
  // A braking start that stops short of the distance has no solution.
  if (discriminant < 0) Fail<RangeFailure>("d error");
  const float root = std::sqrt(discriminant);
  const float time = std::max((root - 2 * speed) / (2 * acceleration), (-2 * speed - root) / (2 * acceleration));
  if (!(time > 0)) Fail<RangeFailure>("time error");
  return time;
}

}  // namespace

void RTSController::SetDistance(float distance, float min, float max) {
  _distance->SetRange(min, max);
  _distance->SetValue(distance);
}

void RTSController::SetRotation(float pitch, float pitchMin, float pitchMax, float yaw, float /*smoothTime*/) {
  _look.Set(pitch, pitchMin, pitchMax, yaw);
}

void RTSController::SetBounds(Vec3 center, Vec3 size) {
  _bounds = {center, size};
  // Applies the new bounds to the present pivot at once.
  SetPivot(_pivot);
}

void RTSController::SetPivot(Vec3 position) {
  _pivot = _bounds.ClosestPoint(position);
  _pivot.y = position.y;
}

void RTSController::SetCamSpeed(float startSpeed, float acceleratedVelocity) {
  _settingSpeed = startSpeed;
  // The acceleration also changes a running tween, while the start speed waits for a tick outside
  // one.
  _acceleratedVelocity = acceleratedVelocity;
}

void RTSController::SetStartPos(Vec3 to) {
  // A refused tween leaves the running one as it was, rather than restarting it over its old duration.
  const float distance = Length(to - _curPos);
  _smoothTime = TravelTime(distance, _curSpeed, _acceleratedVelocity);
  _passTime = 0;
  _dis = distance;
  _startPos = _curPos;
  _startSpeed = _curSpeed;
}

void RTSController::Tick(float deltaTime, SmartCamera& smartCamera) {
  // Capping the time makes equality mean that the tween is over. Both are 0 at first, so the pivot
  // follows directly until a tween is started.
  _passTime = std::min(_passTime + deltaTime, _smoothTime);
  const Handle<Transform> target = smartCamera.FollowTarget();
  const Handle<Transform> camera = smartCamera.GetCameraTrans();
  if (!target || !camera) return;

  if (_passTime < _smoothTime) {
    // The target's place is read each tick, so the path bends after a target that moves.
    FollowTween(target->Position());
  } else {
    SetPivot(target->Position());
    _curPos = _pivot;
    _curSpeed = _settingSpeed;
    // Scripts move the target freely, and rely on its being held inside the bounds.
    target->SetPosition(_pivot);
  }
  camera->SetRotation(Rotation());
  camera->SetPosition(_pivot + Rotation() * Vec3(0, 0, -_distance->Value()) + _pivot_offset);
}

void RTSController::FollowTween(Vec3 destination) {
  const float gained = _acceleratedVelocity * _passTime;
  _curSpeed = _startSpeed + gained;
  // The share of the distance covered by now. In the example of `TravelTime`, after 1.5 seconds it
  // is (1.5 + 2.25) / 12, about 0.31, and after 3 seconds 1.
  const float fraction = _dis == 0 ? 1 : (_passTime * _startSpeed + _passTime * gained * 0.5f) / _dis;
  _curPos = destination * fraction + _startPos * (1 - fraction);
  SetPivot(_curPos);
}

void DescribeRTSController(reflect::Registry& types) {
  using Self = RTSController;
  types.Class<Self>("RTSController")
      .Property("Distance", &Self::Distance)
      .Property("Rotation", &Self::Rotation)
      .Property("Bounds", &Self::Bounds)
      .Property("Pivot", &Self::Pivot)
      .Method("SetDistance", &Self::SetDistance)
      .Method("ChangeDistance", &Self::ChangeDistance)
      .Method("SetRotation", &Self::SetRotation)
      .Method("ChangeRotation", &Self::ChangeRotation)
      .Method("SetBounds", &Self::SetBounds)
      .Method("SetPivot", &Self::SetPivot)
      .Method("SetPivotOffset", &Self::SetPivotOffset)
      .Method("SetCurPos", &Self::SetCurPos)
      .Method("SetCamSpeed", &Self::SetCamSpeed)
      .Method("SetStartPos", &Self::SetStartPos)
      .Method("StopTweenMove", &Self::StopTweenMove);
}

}  // namespace quorvel
