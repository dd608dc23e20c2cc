/*
 * Implements components that set their own object's position or rotation from a camera, from other
 * objects, from the clock or from a fixed value. MBObjectLinker gathers its living targets in
 * Init, then averages them in each late frame and hands the turning to FollowRotation.
 * MBLookAtCamera picks a camera on its first frame and subscribes to MBVisibleNotifier, which
 * enables it only while its renderer is seen. Several components write in the late frame, after
 * ordinary frame updates have moved what they follow. DescribePoseFollowers registers them all for
 * reflection.
 */
#include "graphics/behaviours/followers.h"

#include "engine/base/log.h"
#include "engine/base/math/random.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "graphics/behaviours/details.h"

namespace quorvel {
namespace {

/// Turns about one of its own axes to face the main camera.
struct MBBillboarding final : Component {
  // X turns the object about its own right axis, Z about its own up axis.
  enum class Axis { X, Z };

  void OnFrame() override {
    if (!_camera) _camera = Camera::Main();
    if (!_camera) return;
    Transform& self = *GetTransform();
    const Vec3 toCamera = Normalized(_camera->GetTransform()->Position() - self.Position());
    // `side` and `forward` span the plane in which the object may turn; the axis it turns about is
    // perpendicular to both.
    const Vec3 side = axis == Axis::X ? self.Up() : self.Right(), forward = self.Forward();
    // Drops the part of the camera's direction that lies along the turning axis, then turns
    // `forward` onto the rest. If the direction has 0.6 along `side` and 0 along `forward`, the
    // object turns by 90 degrees. The turn is worked out in world axes, so it stands to the left
    // of the present rotation.
    self.SetRotation(
        FromToRotation(forward, Normalized(side * Dot(toCamera, side) + forward * Dot(toCamera, forward))) *
        self.Rotation());
  }

  Axis axis = Axis::X;
  Handle<Camera> _camera;
};

// Sets the rotation in the late frame and again before drawing, so a turn made in between, such as
// by a parent, does not show. HearsBeforeDrawn has to return true to ask for that second call.
struct LockRotation final : Component {
  void OnLateFrame() override { GetTransform()->SetEulerAngles(rotate); }
  void OnBeforeDrawn(Camera&) override { OnLateFrame(); }
  bool HearsBeforeDrawn() const override { return true; }

  Vec3 rotate;
};

// Clears the whole rotation in each frame, the heading included, and not just the tilt.
struct LockYCoordToUp final : Component {
  void OnFrame() override { GetTransform()->SetRotation(kNoRotation); }
};

/// Looks for the main camera only once.
struct UseCameraRotation final : Component {
  void OnFirstFrame() override { _camera = Camera::Main(); }
  // With no camera found on the first frame, or once that one is gone, the object keeps its
  // rotation.
  void OnLateFrame() override {
    if (_camera) GetTransform()->SetRotation(_camera->GetTransform()->Rotation());
  }

  Handle<Camera> _camera;
};

// Keeps searching while it has no camera, and searches again when its camera is gone. While that
// camera lives, it is followed even if another becomes the main one.
struct UseCameraTrans final : Component {
  void OnLateFrame() override {
    if (!_camera) _camera = Camera::Main();
    if (!_camera) return;
    GetTransform()->SetPosition(_camera->GetTransform()->Position());
    GetTransform()->SetRotation(_camera->GetTransform()->Rotation());
  }

  Handle<Camera> _camera;
};

struct YRotation final : Component {
  // The angle comes straight from the clock and is not summed up, so objects with equal speeds
  // stay aligned: at 90 degrees a second, 5 s gives 450, a quarter turn. Changing `speed` midway
  // makes the angle jump, and the other two angles are held at zero.
  void OnFrame() override { GetTransform()->SetEulerAngles({0, Time::RealTime() * speed, 0}); }

  /// Degrees a second of real time.
  float speed = 0;
};

/// A balloon on a string that is tied to this object.
struct BalloonHelper final : Component {
  // Material and width are applied once here, so later changes to those fields do not reach the
  // line.
  void OnFirstFrame() override {
    _line = GetSceneObject()->GetOrAddComponent<LineRenderer>();
    _line->SetSharedMaterial(lineMat);
    _line->startWidth = _line->endWidth = lineWidth;
  }

  void OnLateFrame() override {
    if (!balloon) return;
    // A failure costs the balloon this frame's move and no more; it is logged only in the editor.
    try {
      Float();
    } catch (const std::exception& failure) {
      if (Engine::IsEditor()) Log::Error("{}", failure.what());
    }
  }

  // Lets the balloon rise and drift until the string is taut, then pulls it back onto the sphere
  // of radius `length` around the anchor and picks a new drift.
  void Float() {
    const Vec3 anchor = GetTransform()->Position();
    _position += Vec3(_drift.x * speed, upSpeed, _drift.z * speed) * Time::Delta();
    if (Distance(_position, anchor) > length) {
      _position = anchor + Normalized(_position - anchor) * length;
      RandomSource& random = RandomSource::Shared();
      const Vec3 jitter{random.Range(-0.3f, 0.3f), random.Range(-0.2f, 0.2f), random.Range(-0.3f, 0.3f)};
      // Points from the balloon to a spot near the top of the sphere; only x and z are used. Level
      // with the anchor and 2 to its side, the balloon drifts back by about 2 times `speed` a
      // second. At the very top only the jitter is left, so it wavers there.
      _drift = anchor + kUp * length - _position - jitter;
    }
    balloon->SetPosition(_position);
    if (_line) _line->points = {anchor, _position};
  }

  Handle<Transform> balloon;
  float length = 2, lineWidth = 0.1f, upSpeed = 5, speed = 1;
  Ref<Material> lineMat;
  Vec3 _drift = kForward, _position;
  Handle<LineRenderer> _line;
};

}  // namespace

// Takes the list by value because OnEnable passes `targetObjects` itself, which must not be moved
// into itself. `targetObjects` keeps its dead entries; only `_validTargets` is filtered.
void MBObjectLinker::Init(std::vector<Handle<Transform>> targets) {
  targetObjects = std::move(targets);
  _validTargets.clear();
  for (const Handle<Transform>& target : targetObjects) {
    if (target) _validTargets.push_back(target);
  }
}

// The two offsets are not among the parameters and keep their values.
void MBObjectLinker::Init(bool disablePositionX_, bool disablePositionY_, bool disablePositionZ_, bool selfRotation_,
                          bool disableRotationX_, bool disableRotationY_, bool disableRotationZ_, bool smooth_,
                          float smoothFactor_, std::vector<Handle<Transform>> targets_) {
  disablePositionX = disablePositionX_;
  disablePositionY = disablePositionY_;
  disablePositionZ = disablePositionZ_;
  selfRotation = selfRotation_;
  disableRotationX = disableRotationX_;
  disableRotationY = disableRotationY_;
  disableRotationZ = disableRotationZ_;
  smooth = smooth_;
  smoothFactor = smoothFactor_;
  Init(std::move(targets_));
}

void MBObjectLinker::OnLateFrame() {
  std::erase_if(_validTargets, [](const auto& target) { return !target; });
  Vec3 point, angles;
  int count = 0;
  const Transform* onlyTarget = nullptr;
  for (const Handle<Transform>& target : _validTargets) {
    point += target->Position();
    angles += target->EulerAngles();
    // Ends up set only when there is exactly one target: the first sets it and the second clears
    // it.
    onlyTarget = count++ == 0 ? target.Get() : nullptr;
  }
  // With no living target the object stays where it is, and the divisions below never see zero.
  if (count == 0) return;
  point /= static_cast<float>(count);
  // Angles are averaged one by one as plain numbers: 20 and 40 with an offset of 5 give 35.
  angles = angles / static_cast<float>(count) + rotationOffset;

  const Vec3 position = GetTransform()->Position();
  // With `selfRotation` the offset is added along world axes and smoothing acts on the position.
  // Otherwise the offset turns with the targets, so (0, 0, 2) behind a target yawed by 180 becomes
  // (0, 0, -2). Smoothing then acts on that turn alone, and the mean position is followed at once.
  if (selfRotation) {
    point = smooth ? Lerp(position, point + positionOffset, smoothFactor) : point + positionOffset;
  } else {
    Quat rotation = onlyTarget ? onlyTarget->Rotation() * FromEuler(rotationOffset) : FromEuler(angles);
    if (smooth) rotation = _lastTargetRotation = Lerp(_lastTargetRotation, rotation, smoothFactor);
    point += rotation * positionOffset;
  }
  // A true component picks the second argument, so a locked axis keeps the object's own
  // coordinate.
  GetTransform()->SetPosition(
      glm::mix(point, position, glm::bvec3(disablePositionX, disablePositionY, disablePositionZ)));
  if (selfRotation) FollowRotation(angles, onlyTarget);
}

void MBObjectLinker::FollowRotation(Vec3 angles, const Transform* onlyTarget) {
  const glm::bvec3 locked(disableRotationX, disableRotationY, disableRotationZ);
  // Has to come before the single-target case, which would otherwise turn a fully locked object.
  if (glm::all(locked)) return;
  // Templates rely on this case ignoring the locks of single axes.
  if (onlyTarget && !smooth && Approximately(rotationOffset, kZero))
    return GetTransform()->SetRotation(onlyTarget->Rotation());
  const Vec3 own = GetTransform()->EulerAngles();
  // Locks are applied after smoothing. From (0, 20, 0) towards (10, 40, 0) with a factor of 0.5
  // and y locked, the result is (5, 20, 0).
  GetTransform()->SetEulerAngles(glm::mix(smooth ? Lerp(own, angles, smoothFactor) : angles, own, locked));
}

Handle<Camera> MBLookAtCamera::_FindCameraForLayer(int layer) {
  // Tests the layer's bit in the mask; `& 31` keeps the shift within a 32-bit range, so layer 5
  // reads bit 5 and 37 reads the same one.
  const auto draws = [&](const Handle<Camera>& camera) { return camera && (camera->cullingMask >> (layer & 31) & 1); };
  if (draws(Camera::Main())) return Camera::Main();
  const auto cameras = Camera::AllEnabled();
  const auto found = std::ranges::find_if(cameras, draws);
  return found == cameras.end() ? nullptr : *found;
}

void MBLookAtCamera::OnFirstFrame() {
  _camera = _FindCameraForLayer(GetSceneObject()->Layer());
  forwardAxis = Normalized(forwardAxis);
  _forwardRotation = FromToRotation(kForward, forwardAxis);
  // Comes last because it may disable this component at once, when the renderer is not in view.
  MBVisibleNotifier::Subscribe(*this);
}

// `TargetCamera` is shared by all instances and overrides the camera each one found. It is copied
// into `_camera`, so it stays in use after `TargetCamera` is cleared.
void MBLookAtCamera::OnLateFrame() {
  if (TargetCamera) _camera = TargetCamera;
  if (!_camera) return;
  Transform& self = *GetTransform();
  if (is2D) {
    self.LookAt(_camera->GetTransform()->Position());
    // Multiplying on the right turns the object about its own axes after it has been aimed; with
    // `forwardAxis` left at kForward this changes nothing.
    self.SetRotation(self.Rotation() * _forwardRotation);
  } else {
    const Vec3 own = self.EulerAngles();
    // Uses the camera's heading, not its place: a camera yawed by 30 gives 210 wherever it stands.
    self.SetEulerAngles({own.x, _camera->GetTransform()->EulerAngles().y + 180, own.z});
  }
}

void DescribePoseFollowers(reflect::Registry& types) {
  using Linker = MBObjectLinker;
  using Balloon = BalloonHelper;
  // The two Init methods share a name, so Overload spells out each parameter list and has to
  // follow any change to them.
  types.Class<Linker, Component>("MBObjectLinker")
      .Field("disablePositionX", &Linker::disablePositionX)
      .Field("disablePositionY", &Linker::disablePositionY)
      .Field("disablePositionZ", &Linker::disablePositionZ)
      .Field("selfRotation", &Linker::selfRotation)
      .Field("disableRotationX", &Linker::disableRotationX)
      .Field("disableRotationY", &Linker::disableRotationY)
      .Field("disableRotationZ", &Linker::disableRotationZ)
      .Field("smooth", &Linker::smooth)
      .Field("smoothFactor", &Linker::smoothFactor)
      .Field("positionOffset", &Linker::positionOffset)
      .Field("rotationOffset", &Linker::rotationOffset)
      .Field("targetObjects", &Linker::targetObjects)
      .Method("Init", Overload<std::vector<Handle<Transform>>>(&Linker::Init))
      .Method("Init", Overload<bool, bool, bool, bool, bool, bool, bool, bool, float, std::vector<Handle<Transform>>>(
                          &Linker::Init));
  types.Class<MBLookAtCamera, Component>("MBLookAtCamera")
      .StaticProperty(
          "TargetCamera", [] { return MBLookAtCamera::TargetCamera; },
          [](Handle<Camera> camera) { MBLookAtCamera::TargetCamera = camera; })
      .StaticMethod("_FindCameraForLayer", &MBLookAtCamera::_FindCameraForLayer)
      .Field("is2D", &MBLookAtCamera::is2D)
      .Field("forwardAxis", &MBLookAtCamera::forwardAxis);
  types.Enum<MBBillboarding::Axis::X, MBBillboarding::Axis::Z>("BillboardAxis");
  types.Class<MBBillboarding, Component>("MBBillboarding").Field("axis", &MBBillboarding::axis);
  types.Class<LockRotation, Component>("LockRotation").Field("rotate", &LockRotation::rotate);
  types.Class<LockYCoordToUp, Component>("LockYCoordToUp");
  types.Class<UseCameraRotation, Component>("UseCameraRotation");
  types.Class<UseCameraTrans, Component>("UseCameraTrans");
  types.Class<YRotation, Component>("YRotation").Field("speed", &YRotation::speed);
  types.Class<Balloon, Component>("BalloonHelper")
      .Field("balloon", &Balloon::balloon)
      .Field("length", &Balloon::length)
      .Field("lineWidth", &Balloon::lineWidth)
      .Field("upSpeed", &Balloon::upSpeed)
      .Field("speed", &Balloon::speed)
      .Field("lineMat", &Balloon::lineMat);
}

}  // namespace quorvel
