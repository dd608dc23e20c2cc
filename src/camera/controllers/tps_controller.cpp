/*
 * Places a follow camera around a target on each tick. Tick first eases the stored distance,
 * offsets and field of view, then may turn the yaw by itself, and from the result works out an
 * ideal orbit pose. That pose is corrected against walls, ground and water, either through the
 * ground hook or, without it, by physics rays. The setters write to the same values that Tick
 * reads, and those for distance and rotation also pause the automatic turning. On the hook's path
 * the corrected position is kept between ticks and worked out anew only when the orbit moves or a
 * flag demands it.
 */
#include "camera/controllers/tps_controller.h"

#include "camera/camera_hooks.h"
#include "camera/smart_camera.h"
#include "core/game_hooks.h"
#include "engine/base/math/numeric.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/helpers/physics.h"

namespace quorvel {
namespace {

using Param = TPSAutoRotationParam;

/// Beyond this distance the scene streams in proportionally more.
constexpr float kPlainStreamingDistance = 14;
constexpr int kWallLayers = 1 << LayerUtil::LAYER_SCENE | 1 << LayerUtil::LAYER_ENTITY_COLLIDER;

// Drops the height so that angles compare headings alone; the result is not brought back to unit
// length.
Vec3 Level(Vec3 direction) { return {direction.x, 0, direction.z}; }

/// In world units; 0 without the hook.
float GroundHeight(float x, float z) {
  const auto& height = GameFunction::Instance().funGetTerrainHeight;
  return height ? height(x, z) : 0;
}

/// Moves `point` off the cells beside and below it, and off the water's surface.
Vec3 _fixByScene(Vec3 point, const ICameraGround& ground) {
  constexpr float kGap = TPSController::OBSTACLE_OFFSET;
  // The point moves within the loop, so each later side is tested from where the earlier ones left
  // it. If the ground 0.1 to the right is higher than the point, the point goes 0.1 to the left.
  for (const Vec3& side : {kRight * kGap, kRight * -kGap, kForward * kGap, kForward * -kGap}) {
    if (point.y < GroundHeight(point.x + side.x, point.z + side.z)) point -= side;
  }
  // Comes after the sideways moves, because the ground height has to be that of the final x and z.
  point.y = std::max(point.y, GroundHeight(point.x, point.z) + kGap);
  // Only the band from 0 up to 0.1 above the water is lifted, which puts the point 0.1 to 0.2
  // above it. A negative height, below the surface, is left alone.
  const float aboveWater = ground.HeightAboveWater(point);
  if (aboveWater >= 0 && aboveWater < kGap) point.y += kGap;
  return point;
}

}  // namespace

void TPSController::SetDistance(float distance, float min, float max) {
  // The range goes first, so that the new value is set against the new limits.
  _distance->SetRange(min, max);
  _distance->SetValue(distance);
  StopAutoRotate();
  // Makes the next ray-cast fix run even if the orbit position comes out the same as before.
  _focusApplyNow = true;
}

void TPSController::ChangeDistance(float dt) {
  if (dt != 0) {
    _distance->SetValue(_distance->Value() + dt);
    UpdateFov();
  }
  // Outside the condition on purpose: a change of 0 pauses the automatic turning too.
  StopAutoRotate();
}

void TPSController::SetFOV(float min, float max) {
  _fov->SetRange(min, max);
  UpdateFov();
}

// Not clamped: when the distance overshoots, so does the field of view.
void TPSController::UpdateFov() {
  // Maps the distance linearly onto the field of view. With distances 2 to 10 and views 40 to 60,
  // a distance of 6 gives 40 + 20 * 4 / 8 = 50, and an overshoot to 12 gives 65. Equal distance
  // limits would divide by zero, so they yield the smallest view.
  const float span = _distance->Max() - _distance->Min();
  const float widening = span == 0 ? 0 : (_fov->Max() - _fov->Min()) * (_distance->Value() - _distance->Min()) / span;
  _fov->SetValue(_fov->Min() + widening);
}

void TPSController::SetRotation(float pitch, float pitchMin, float pitchMax, float yaw, float yawMin, float yawMax,
                                bool isYawRound) {
  _look.yaw->SetRange(yawMin, yawMax, isYawRound);
  _look.Set(pitch > 90 ? pitch - 360 : pitch, pitchMin, pitchMax, yaw);
  StopAutoRotate();
}

void TPSController::SetYaw(float angle) {
  _look.SetYaw(angle);
  StopAutoRotate();
}

void TPSController::ChangeRotation(float dtPitch, float dtYaw) {
  _look.Turn(dtPitch, dtYaw);
  StopAutoRotate();
}

void TPSController::SetPositionOffsetStep(float step) {
  _positionOffset.SetStep(step);
  _positionOffsetFar.SetStep(step);
}

void TPSController::ApplyNow(SmartCamera& smartCamera) {
  // The flag stays set until a tick gets as far as _fixByRayCast, so it outlasts a tick without a
  // target or camera.
  _focusApplyNow = true;
  Tick(0, smartCamera);
}

void TPSController::Tick(float deltaTime, SmartCamera& smartCamera) {
  TickValues(deltaTime);
  const Handle<Transform> target = smartCamera.FollowTarget();
  const Handle<Transform> camera = smartCamera.GetCameraTrans();
  if (enableAutoCamera) {
    // Runs before the orbit is computed, so that the turned yaw already counts in this tick.
    if (camera) CalcAutoRotate(camera->Forward(), target);
    // Turns the look directly; going through ChangeRotation would pause the very turning that is
    // being applied.
    _look.Turn(0, auto_yaw.Adjust(deltaTime, Yaw()->Value()));
  }
  // Values and yaw have moved on by now even with nothing to follow; only the posing needs both
  // transforms.
  if (!target || !camera) return;

  const Orbit orbit = OrbitAround(*target);
  camera->SetRotation(orbit.rotation);
  const auto& findGround = CameraHooks::Instance().ground;
  // An empty hook and a hook that returns null both lead to the physics rays below.
  if (const ICameraGround* ground = findGround ? findGround() : nullptr) {
    _fixByRayCast(*camera, orbit, *ground);
  } else {
    camera->SetPosition(_fixByRayCastWithoutScene(orbit));
  }
  smartCamera.SetFOV(_fov->Value());
}

void TPSController::TickValues(float deltaTime) {
  _positionOffset.Tick(deltaTime);
  _positionOffsetFar.Tick(deltaTime);
  _distance->Tick(deltaTime);
  const auto& setFactor = CameraHooks::Instance().setCameraDisFactor;
  // The factor never falls below 1: a distance of 7 gives 1, and 21 gives 21 / 14 = 1.5.
  if (setFactor) setFactor(std::max(1.0f, _distance->Value() / kPlainStreamingDistance));
  // The distance was ticked above, so a view derived again here uses this tick's distance.
  if (_fov->Tick(deltaTime)) UpdateFov();
}

void TPSController::CalcAutoRotate(Vec3 cameraForward, const Handle<Transform>& followed) {
  // With the focus flag set but no target, control falls through to the movement direction.
  if (auto_rotate_focus && auto_rotate_target) {
    if (!followed) return;
    const Vec3 direction = auto_rotate_target->Position() - followed->Position();
    // A target within this angle neither starts a turn nor stops one already under way.
    if (Angle(Level(cameraForward), Level(direction)) > _autoRotateByTargetAngleThreshold) {
      TweenYaw(cameraForward, direction, AutoRotationPriority::TARGET_STATE);
    }
  } else if (Approximately(auto_rotate_move_dir, kZero)) {
    // Without a direction there is no heading to turn to. The interval of 0 asks for no pause,
    // unlike StopAutoRotate's default.
    auto_yaw.Stop(0);
  } else {
    TweenYaw(cameraForward, auto_rotate_move_dir, AutoRotationPriority::MOVE_STATE);
  }
}

void TPSController::TweenYaw(Vec3 cameraForward, Vec3 direction, AutoRotationPriority priority) {
  const bool toTarget = priority == AutoRotationPriority::TARGET_STATE;
  const float threshold =
      toTarget ? Param::DISABLE_TARGET_AUTO_ROTATE_ANGLE_THRESHOLD : Param::DISABLE_AUTO_ROTATE_ANGLE_THRESHOLD;
  // The sign tells which way to turn, and the angle is handed on as a change from the current yaw.
  const float angle = SignedAngle(Level(cameraForward), Level(direction), kUp);
  if (std::abs(angle) > threshold) {
    auto_yaw.SetParam(priority, Yaw()->Value(), angle, toTarget ? Param::FastRotateYaw : Param::SlowRotateYaw);
  } else {
    auto_yaw.Stop(0);
    // Once aligned, the focus is given up, so the next tick follows the movement direction until
    // the flag is set again.
    auto_rotate_focus = false;
  }
}

TPSController::Orbit TPSController::OrbitAround(const Transform& target) const {
  const float distance = _distance->Value();
  Vec3 offset = PositionOffset();
  // Blends the near offset into the far one by distance: halfway between the limits, heights of
  // 1.7 and 5 give 3.35. With equal limits there is no span to divide by, and the near offset
  // stands.
  if (_distance->Max() > _distance->Min()) {
    offset = Lerp(offset, PositionOffsetFar(), InverseLerp(_distance->Min(), _distance->Max(), distance));
  }
  // Sideways and forward parts follow the target's axes, but the height stays along the world's
  // up, so a tilted target does not tip it over.
  if (!_lockYaw) offset = target.Right() * offset.x + kUp * offset.y + target.Forward() * offset.z;
  // The target's rotation is the left factor, so in mode 1 pitch and yaw are relative to the
  // target.
  const Quat rotation = _followMode == 1 ? target.Rotation() * Rotation() : Rotation();
  const Vec3 focus = target.Position() + offset;
  return {target.Position(), focus, focus + rotation * Vec3(0, 0, -distance), rotation};
}

void TPSController::_fixByRayCast(Transform& camera, const Orbit& orbit, const ICameraGround& ground) {
  // The exchange has to stand left of the "or": on the right it would be skipped whenever the
  // orbit had moved, and the flag would linger into a later tick.
  const bool isFixed = std::exchange(_focusApplyNow, false) || !Approximately(orbit.position, _op_lastUnfixedCameraPos);
  if (isFixed) {
    // Stores the uncorrected position, since that is what the next tick's orbit is compared with;
    // the corrected one may differ from it while the orbit stands still.
    _op_lastUnfixedCameraPos = orbit.position;
    const Vec3 position = _skipFixCamera ? orbit.position : _fixByRayCast4(orbit, ground);
    // The camera offset is added before the ground fix, so the offset position is cleared of the
    // ground as well. Skipping the wall ray does not skip this step.
    _fixedPosition = _fixByScene(position + orbit.rotation * _cameraOffset, ground);
  }
  // What loads about a character that stands still, such as the trees' crowns, is judged every tick; a camera that
  // nothing moves and nothing pulls in is left where it is.
  const Vec3 seen = _skipFixCamera ? _fixedPosition : KeepHeadInSight(orbit, _fixedPosition, ground);
  const bool isPulledIn = !Approximately(seen, _fixedPosition);
  // Last tick's flag counts too: when the obstacle has gone, the camera must be put back at the
  // fixed position once.
  if (isFixed || isPulledIn || _isPulledIn) camera.SetPosition(seen);
  _isPulledIn = isPulledIn;
}

Vec3 TPSController::KeepHeadInSight(const Orbit& orbit, Vec3 camera, const ICameraGround& ground) const {
  // Three rows of three points across the head as the camera faces it; each is looked at from the head outwards, as
  // the wall ray looks from the focus, so that the character's own body hides nothing. From nearer than the depth at
  // which the head fills the picture its sides are out of the picture anyway, so what stands that near the head, such
  // as a crown just over it or a trunk at its shoulder, brings the camera no nearer; the middle counts at any depth.
  constexpr int kRounds = 8;
  const Vec3 back = orbit.rotation * -kForward;
  const Vec3 across = orbit.rotation * kRight * (_headSize.x * 0.5f);
  const Vec3 upwards = orbit.rotation * kUp * (_headSize.y * 0.5f);
  // For a target under water the head is raised by its depth, the same lift that _fixByRayCast4
  // applies.
  const Vec3 head = orbit.focus + kUp * std::max(0.0f, -ground.HeightAboveWater(orbit.target));
  // The clamp keeps the tangent below away from zero and from its pole at 90 degrees.
  const float halfView = std::clamp(_fov->Value(), 1.0f, 179.0f) * 0.5f * kDegToRad;
  // With a head of 0.72 by 0.66 and a view of 40 degrees this is 0.36 / tan(20°), about 0.99.
  const float filling = std::max(_headSize.x, _headSize.y) * 0.5f / std::tan(halfView);
  // A head without width or height has no sides or no top and foot to look from.
  const int columns = _headSize.x > 0 ? 1 : 0, rows = _headSize.y > 0 ? 1 : 0;
  bool isPulledIn = false;
  // Moving the camera changes the lines from the outer points, so they are cast again until a
  // round moves nothing, at most eight times.
  for (int round = 0; round < kRounds; ++round) {
    const float depth = Dot(camera - head, back);
    float nearest = depth;
    for (int row = -rows; row <= rows; ++row) {
      for (int column = -columns; column <= columns; ++column) {
        const Vec3 point = head + across * static_cast<float>(column) + upwards * static_cast<float>(row);
        const Vec3 toCamera = camera - point;
        const float length = Length(toCamera);
        // Also keeps the division by the length below from meeting zero.
        if (length <= OBSTACLE_OFFSET) continue;
        if (const std::optional<Vec3> hit = ground.Raycast({point, toCamera / length}, length, kWallLayers)) {
          // Depth is measured along the view axis rather than along the ray, so hits from
          // different points can be compared. A hit at 3 with the camera at 5 asks for a depth of
          // 2.9.
          const float at = Dot(*hit - head, back);
          if ((row == 0 && column == 0) || at >= filling) nearest = std::min(nearest, at - OBSTACLE_OFFSET);
        }
      }
    }
    nearest = std::max(0.0f, nearest);
    // Also ends the loop when the camera is already at or in front of the head, so it is never
    // pushed outwards.
    if (nearest >= depth - 1e-4f) break;
    camera -= back * (depth - nearest);
    isPulledIn = true;
  }
  // A camera that was pulled in stands somewhere new and needs the ground fix again; an unmoved
  // one has had it.
  return isPulledIn ? _fixByScene(camera, ground) : camera;
}

Vec3 TPSController::_fixByRayCast4(const Orbit& orbit, const ICameraGround& ground) const {
  const Vec3 lift = kUp * std::max(0.0f, -ground.HeightAboveWater(orbit.target));
  const Vec3 forward = orbit.rotation * kForward;
  const std::optional<Vec3> hit = ground.Raycast({orbit.focus + lift, -forward}, _distance->Value(), kWallLayers);
  // A hit 4 away from the focus puts the camera 3.9 away, on the near side of the wall.
  return hit ? *hit + forward * OBSTACLE_OFFSET : orbit.position + lift;
}

Vec3 TPSController::_fixByRayCastWithoutScene(const Orbit& orbit) const {
  if (_skipFixCamera) return orbit.position;
  // Beside a wall the ray below starts inside it and meets nothing, so what blocks the camera is looked for first, from
  // the focus, as on a stage.
  const Vec3 forward = orbit.rotation * kForward;
  const std::optional<Vec3> wall =
      Physics::RaycastCameraBlocker({orbit.focus, -forward}, _distance->Value(), kWallLayers);
  const Vec3 position = wall ? *wall + forward * OBSTACLE_OFFSET : orbit.position;
  const Vec3 away = Normalized(position - orbit.target);
  // Starts one unit above the target's position and half a unit towards the camera. This second
  // ray takes in all layers and triggers, whereas the first is limited to the wall layers.
  const Vec3 origin = orbit.target + kUp + away * 0.5f;
  Vec3 hit;
  const bool isBlocked =
      Physics::Raycast(origin, away, Length(position - origin), PhysicsWorld::kAllLayers, TriggerPolicy::Include, hit);
  return isBlocked ? hit : position;
}

void DescribeTPSController(reflect::Registry& types) {
  using Self = TPSController;
  // The strings are the names that callers look up, so changing one breaks its users even if the
  // member keeps its name.
  types.Class<Self>("TPSController")
      .Property("Pitch", &Self::Pitch)
      .Property("Yaw", &Self::Yaw)
      .Property("Distance", &Self::Distance)
      .Property("FOV", &Self::FOV)
      .Property("Rotation", &Self::Rotation)
      .Property("PositionOffset", &Self::PositionOffset, &Self::SetPositionOffset)
      .Property("PositionOffsetFar", &Self::PositionOffsetFar, &Self::SetPositionOffsetFar)
      .Property("CameraOffset", &Self::CameraOffset, &Self::SetCameraOffset)
      .Field("enableAutoCamera", &Self::enableAutoCamera)
      .Field("auto_rotate_target", &Self::auto_rotate_target, reflect::kWriteOnly)
      .Field("auto_rotate_focus", &Self::auto_rotate_focus, reflect::kWriteOnly)
      .Field("auto_rotate_move_dir", &Self::auto_rotate_move_dir, reflect::kWriteOnly)
      .Method("SetDistance", &Self::SetDistance)
      .Method("ChangeDistance", &Self::ChangeDistance)
      .Method("SetDistanceStep", &Self::SetDistanceStep)
      .Method("SetTPSElasticDistance", &Self::SetTPSElasticDistance)
      .Method("SetFOV", &Self::SetFOV)
      .Method("SetFovStep", &Self::SetFovStep)
      .Method("GetFovStep", &Self::GetFovStep)
      .Method("SetRotation", &Self::SetRotation)
      .Method("SetYaw", &Self::SetYaw)
      .Method("ChangeRotation", &Self::ChangeRotation)
      .Method("SetPositionOffsetStep", &Self::SetPositionOffsetStep)
      .Method("SetFollowMode", &Self::SetFollowMode)
      .Method("SetlockYaw", &Self::SetlockYaw)
      .Method("SetSkipFixCamera", &Self::SetSkipFixCamera)
      .Method("SetAutoRotateByTargetAngleThreshold", &Self::SetAutoRotateByTargetAngleThreshold)
      .Method("StopAutoRotate", &Self::StopAutoRotate)
      .Method("Reset", &Self::Reset)
      .Method("ApplyNow", &Self::ApplyNow)
      .Method("Tick", &Self::Tick);
}

}  // namespace quorvel
