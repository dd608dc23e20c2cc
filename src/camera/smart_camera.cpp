/*
 * Runs the main camera by passing calls on to a state machine, three mode controllers and two
 * shake controllers, and registers them for scripts. TPSFollow, RTSPivot, FreeCamera and Stay send
 * events to the state machine, and its state picks the controller that ChangeDistance,
 * ChangeRotation and GetPitchYaw address. Tick runs the state machine first, then adds the shakes
 * and the gyroscope turn, and updates the hiding of the followed model after those. The second
 * half wraps controller methods and fields as methods of the camera, so that scripts reach them
 * through one class.
 */
#include "camera/smart_camera.h"

#include "camera/camera_hooks.h"
#include "camera/out_values.h"
#include "core/game_hooks.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/transform.h"
#include "foundation/console.h"

namespace quorvel {

// The state machine gets `this` before the controllers exist, because they are declared after it.
// Reset therefore waits for the body, where every member is built.
SmartCamera::SmartCamera() : _FSM(MakeRef<cameras::FSM>(this)) { Reset(); }

void SmartCamera::Init(const Handle<Camera>& camera) {
  if (_inited || !camera) {
    // A refused call also drops the kept transform; GetCameraTrans fetches it again when next
    // asked.
    _cameraTrans.Reset();
    return Console::Warning::WriteLine("SmartCamera::Init faild");
  }
  _camera = camera;
  if (const auto& setFaced = CameraHooks::Instance().setFacedCamera) setFaced(*camera);
  _inited = true;
}

void SmartCamera::Tick(float deltaTime) {
  // A model hidden on an earlier tick is given back here, since an early return skips the update
  // that would otherwise decide about it.
  if (!_FSM || !Visible()) return _closeModelHider.Release();
  // Holds a reference for the rest of the tick, so that a state or hook that drops the last
  // outside one does not destroy the camera under this call.
  const Ref self(this);
  _FSM->Tick(deltaTime);
  // The shakes add to the position, so they must follow the state machine's placement. The model
  // hider comes later still, because it has to judge the position that results.
  _shakeController.Tick(deltaTime, *this);
  _shakeController2.Tick(deltaTime, *this);
  if (_gyroConfig.enabled && _cameraTrans) TickGyroScope(deltaTime);
  if (_camera) _closeModelHider.Update(*_camera, _followTarget);
  if (const auto& updateLine = CameraHooks::Instance().updateLine) updateLine(deltaTime);
}

// Calibrating in every tick leaves only the turn made within it, so the main camera keeps its aim.
void SmartCamera::TickGyroScope(float deltaTime) {
  const Quat rotation = _cameraTrans->Rotation();
  // Takes the present aim as the zero point, so the rotation read below is relative to it.
  _gyroController.Reset(_cameraTrans->Forward(), rotation, true);
  Quat turn;
  if (_gyroController.GetGyroRotation(deltaTime, turn, false, false)) {
    // The filter factor is the share of the turn that is applied: with 0.25, a turn of 10 degrees
    // moves the camera by 2.5, and with 1 by all 10.
    _cameraTrans->SetRotation(Slerp(rotation, rotation * turn, _gyroConfig.lowPassFilterFactor));
  }
}

void SmartCamera::Reset() {
  if (_FSM) _FSM->Reset();
}

// The order matters: Reset needs the state machine that the last line drops. From then on Send
// answers false and StateType answers Stay.
void SmartCamera::Final() {
  _closeModelHider.Release();
  Reset();
  _FSM.Reset();
}

// The model that was followed may be put away before the next tick, so it is shown at once.
bool SmartCamera::Stay() {
  _closeModelHider.Release();
  _followTarget.Reset();
  return Send<cameras::StayEvent>();
}

void SmartCamera::TPSFollow(const Handle<Transform>& target) {
  // Following the same target again keeps its hidden state. For a new one, the old model is
  // released first, as later updates are given only the new target.
  if (target != _followTarget) _closeModelHider.Release();
  _followTarget = target;
  // With no target no event is sent; the mode stays as it is until a tick finds the target
  // missing.
  if (target) Send<cameras::TPSEvent>();
}

void SmartCamera::RTSPivot(const Handle<Transform>& pivot) {
  if (pivot != _followTarget) _closeModelHider.Release();
  _followTarget = pivot;
  if (!pivot) return;
  Send<cameras::RTSEvent>();
  // Handed over after the event, so it comes after whatever the state does on entering. It also
  // runs when the event changed nothing, which puts the pivot at the target again.
  _rtsController->SetCurPos(pivot->Position());
}

void SmartCamera::ChangeDistance(float dt) {
  // The switch has no default, so a compiler that warns about unhandled enumerators will point
  // here when a mode is added.
  switch (StateType()) {
    case FSMStateType::TPS:
      return _tpsController->ChangeDistance(dt);
    case FSMStateType::RTS:
      return _rtsController->ChangeDistance(dt);
    case FSMStateType::Free:
      // Replaces the sideways step with 0 but leaves the level flag as the last StepFreely set it.
      return _freeController->SetMoveStep(0, dt);
    case FSMStateType::Stay:
      return;
  }
}

void SmartCamera::ChangeRotation(float dtPitch, float dtYaw) {
  switch (StateType()) {
    case FSMStateType::TPS:
      return _tpsController->ChangeRotation(dtPitch, dtYaw);
    case FSMStateType::RTS:
      return _rtsController->ChangeRotation(dtPitch, dtYaw);
    case FSMStateType::Free:
      return _freeController->ChangeRotation(dtPitch, dtYaw);
    case FSMStateType::Stay:
      return;
  }
}

Quat SmartCamera::GetPitchYaw() const {
  switch (StateType()) {
    case FSMStateType::TPS:
      return _tpsController->Rotation();
    case FSMStateType::RTS:
      return _rtsController->Rotation();
    case FSMStateType::Free:
      return _freeController->Rotation();
    // Covers the stay mode, and with it the time after Final, when StateType answers Stay.
    default:
      return kNoRotation;
  }
}

// The stay and free modes also end up at the third-person range, so there is a range to read in
// every mode.
const FloatRange& SmartCamera::DistanceRange() const {
  if (StateType() == FSMStateType::RTS) return *_rtsController->Distance();
  return *_tpsController->Distance();
}

void SmartCamera::ApplyNow() {
  if (StateType() == FSMStateType::TPS) _tpsController->ApplyNow(*this);
}

void SmartCamera::StepFreely(float x, float y, bool level) {
  if (!IsFreeState()) return;
  _freeController->SetMoveStep(x, y);
  // Set on every step, so a FreeMove after a FreeMove2D leaves level movement again.
  _freeController->Set2DMove(level);
}

void SmartCamera::RTSPivotTween(float x, float y, float z) {
  // The test is for a target and not for the mode, so the target is also moved while another mode
  // follows it.
  if (!_followTarget) return;
  _rtsController->SetStartPos({x, y, z});
  _followTarget->SetPosition({x, y, z});
}

// Works in every mode, so the free camera can be aimed before it is entered. The third-person yaw
// is the one at the time of the call.
void SmartCamera::SetFreeRotation(float pitch, float pitchMin, float pitchMax) {
  _freeController->SetRotation(pitch, pitchMin, pitchMax, _tpsController->Yaw()->Value(), 0);
}

// This shake and ShakeAnim run in separate controllers, so starting one does not replace the
// other, and both can act in one tick.
void SmartCamera::Shake(float amplitude, float count, float time, Vec3 direction, float factor) {
  _shakeController.Shake(amplitude, count, time, direction, factor);
}

void SmartCamera::ShakeAnim(ShakeEaseType easeType, float durationTime, float xAmplitude, float yAmplitude,
                            float xShakeCount, float yShakeCount) {
  _shakeController2.Shake(easeType, durationTime, xAmplitude, yAmplitude, xShakeCount, yShakeCount);
}

void SmartCamera::EnableGyroScope(const DeviceGyroInfo& config) {
  if (!_cameraTrans) return;
  // The whole configuration is kept, and its `enabled` field decides whether Tick applies the
  // gyroscope.
  _gyroConfig = config;
  _gyroController.OnEnable(true, _cameraTrans->Forward(), _cameraTrans->Rotation(), config.minAngle, config.maxAngle);
}

void SmartCamera::DisableGyroScope() {
  _gyroConfig.enabled = false;
  _gyroController.OnDisable();
}

Handle<Transform> SmartCamera::GetCameraTrans() {
  // Fetched on first use and then kept. The gyroscope code reads the kept handle directly, so it
  // depends on an earlier call of this method.
  if (!_cameraTrans && _camera) _cameraTrans = _camera->GetTransform();
  return _cameraTrans;
}

Handle<Transform> SmartCamera::GetCenterTransform() {
  // The conditional binds more loosely than `||`, so both modes lead to the camera's transform.
  return StateType() == FSMStateType::RTS || IsFreeState() ? GetCameraTrans() : GameQuery::HostPlayer();
}

Vec3 SmartCamera::GetCameraPos(Vec2 viewportPoint) const {
  return _camera ? _camera->ViewportToWorld({viewportPoint, _camera->nearClip}) : kZero;
}

void SmartCamera::SetRenderTarget(Ref<RenderTexture> renderTexture) {
  if (_camera) _camera->target = std::move(renderTexture);
}

bool SmartCamera::Visible() const { return _camera && _camera->IsLive(); }

void SmartCamera::SetVisible(bool visible) {
  if (_camera) _camera->SetEnabled(visible);
}

float SmartCamera::FOV() const { return _camera ? _camera->fieldOfView : 0; }

void SmartCamera::SetFOV(float degrees) {
  if (_camera) _camera->fieldOfView = degrees;
}

float SmartCamera::Near() const { return _camera ? _camera->nearClip : 0; }

void SmartCamera::SetNear(float distance) {
  if (_camera) _camera->nearClip = distance;
}

float SmartCamera::Far() const { return _camera ? _camera->farClip : 0; }

void SmartCamera::SetFar(float distance) {
  if (_camera) _camera->farClip = distance;
}

namespace {

using Self = SmartCamera;
using Builder = reflect::ClassBuilder<Self>;

// Finds the controller for a class at compile time. `if constexpr` is needed because the branches
// return different types, and the ones not taken must be discarded.
template <class Controller>
Controller& ControllerOf(Self& self) {
  if constexpr (std::is_same_v<Controller, TPSController>) {
    return *self.TPSController();
  } else if constexpr (std::is_same_v<Controller, RTSController>) {
    return *self.RTSController();
  } else {
    return *self.FreeController();
  }
}

/// A method, or the setting of a field, of a controller as a method of the smart camera.
template <auto kMember>
struct Forward;

// Takes a method pointer apart into class and arguments and builds a callable with the camera in
// front. Only non-const methods that return void fit; GetFovStep returns a value and so has a
// lambda of its own below.
template <class Controller, class... Args, void (Controller::*kMethod)(Args...)>
struct Forward<kMethod> {
  static constexpr auto call = [](Self& self, Args... args) { (ControllerOf<Controller>(self).*kMethod)(args...); };
};

// The same for a public field, which the call assigns. Without the `requires`, T could also be a
// function type, and a third-person method would match both specialisations.
template <class T, T TPSController::*kField>
requires std::is_object_v<T>
struct Forward<kField> {
  static constexpr auto call = [](Self& self, T value) { ControllerOf<TPSController>(self).*kField = value; };
};

// The controllers share method names such as SetDistance, so the registered names carry the mode
// to stay distinct within one class.
void DescribeThirdPerson(Builder& type) {
  using Tps = TPSController;
  type.Method("SetTPSDistance", Forward<&Tps::SetDistance>::call)
      .Method("SetTPSAutoRotateByTargetAngleThreshold", Forward<&Tps::SetAutoRotateByTargetAngleThreshold>::call)
      .Method("SetTPSElasticDistance", Forward<&Tps::SetTPSElasticDistance>::call)
      .Method("SetTPSFOV", Forward<&Tps::SetFOV>::call)
      .Method("SetTPSYaw", Forward<&Tps::SetYaw>::call)
      .Method("SetlockYaw", Forward<&Tps::SetlockYaw>::call)
      .Method("SetSkipFixCamera", Forward<&Tps::SetSkipFixCamera>::call)
      .Method("SetTPSRotation", Forward<&Tps::SetRotation>::call)
      .Method("SetTPSPositionOffsetStep", Forward<&Tps::SetPositionOffsetStep>::call)
      .Method("SetTPSFollowMode", Forward<&Tps::SetFollowMode>::call)
      .Method("SetTPSDistanceStep", Forward<&Tps::SetDistanceStep>::call)
      .Method("SetTPSFovStep", Forward<&Tps::SetFovStep>::call)
      .Method("StopAutoRotate", Forward<&Tps::StopAutoRotate>::call)
      .Method("SetAutoRotateByTarget", Forward<&Tps::auto_rotate_target>::call)
      .Method("SetAutoRotateFocus", Forward<&Tps::auto_rotate_focus>::call)
      .Method("SetAutoCamera", Forward<&Tps::enableAutoCamera>::call)
      .Method("GetTPSFovStep", [](Self& self) { return self.TPSController()->GetFovStep(); })
      .Method("SetTPSPositionOffset", [](Self& self, float x, float y, float z, float farX, float farY, float farZ) {
        // One script call sets both offsets: the first three numbers are the plain one, the last
        // three the far one.
        self.TPSController()->SetPositionOffset({x, y, z});
        self.TPSController()->SetPositionOffsetFar({farX, farY, farZ});
      });
  // Written by hand because Forward would ask the script for a Vec3 instead of three numbers.
  type.Method("SetAutoRotateByMove", [](Self& self, float x, float y, float z) {
    self.TPSController()->auto_rotate_move_dir = {x, y, z};
  });
  type.Method("SetCameraOffset", [](Self& self, float x, float y, float z) {
    self.TPSController()->SetCameraOffset({x, y, z});
  });
  // The float references are outputs, which Unpack fills.
  type.Method("GetCameraOffset",
              [](Self& self, float& x, float& y, float& z) { Unpack(self.TPSController()->CameraOffset(), x, y, z); });
}

void DescribeTopDown(Builder& type) {
  using Rts = RTSController;
  type.Method("RTSPivotTween", &Self::RTSPivotTween)
      .Method("RTSSetCamSpeed", Forward<&Rts::SetCamSpeed>::call)
      .Method("RTSStopTweenMove", Forward<&Rts::StopTweenMove>::call)
      .Method("SetRTSDistance", Forward<&Rts::SetDistance>::call);
  type.Method("SetRTSPivotOffset",
              [](Self& self, float x, float y, float z) { self.RTSController()->SetPivotOffset(Vec3(x, y, z)); });
  type.Method("SetRTSRotation", [](Self& self, float pitch, float pitchMin, float pitchMax, float yaw) {
    self.RTSController()->SetRotation(pitch, pitchMin, pitchMax, yaw, 0);
  });
  type.Method("SetRTSBounds", [](Self& self, float x, float y, float z, float sizeX, float sizeY, float sizeZ) {
    self.RTSController()->SetBounds({x, y, z}, {sizeX, sizeY, sizeZ});
  });
}

void DescribeFreeFlight(Builder& type) {
  // SetFreeRotation is the camera's own method and takes no yaw, unlike SetRTSRotation, which is
  // given one.
  type.Method("FreeMove", &Self::FreeMove)
      .Method("FreeMove2D", &Self::FreeMove2D)
      .Method("SetFreeRotation", &Self::SetFreeRotation)
      .Method("FreeCameraTween",
              [](Self& self, float x, float y, float z) { self.FreeController()->Move(Vec3(x, y, z)); })
      .Method("SetFreeHeight", Forward<&FreeController::SetHeight>::call)
      .Method("SetFreeCameraRange", Forward<&FreeController::SetCameraRange>::call);
}

// Adds forms that take and give plain numbers. Shake is thereby registered twice under one name,
// with five arguments including a Vec3 and with seven numbers.
void DescribeNumberForms(Builder& type) {
  type.Method("Shake", [](Self& self, float amplitude, float count, float time, float x, float y, float z,
                          float factor) { self.Shake(amplitude, count, time, Vec3(x, y, z), factor); });
  type.Method("GetPitchYawEulerAngles",
              [](Self& self, float& x, float& y, float& z) { Unpack(ToEuler(self.GetPitchYaw()), x, y, z); });
  type.Method("CameraRight", [](Self& self, float& x, float& y, float& z) {
    // The camera is tested first because GetCameraTrans may answer none without one; the result is
    // then the zero vector.
    Unpack(self.GetCamera() ? self.GetCameraTrans()->Right() : kZero, x, y, z);
  });
  type.Method("GetCameraPos", [](Self& self, float viewportX, float viewportY, float& x, float& y, float& z) {
    Unpack(self.GetCameraPos({viewportX, viewportY}), x, y, z);
  });
}

}  // namespace

void DescribeSmartCamera(reflect::Registry& types) {
  // The strings are the names that callers through the registry use, so their spelling, as in
  // GetDisntance, must stay in step with the scripts.
  Builder type = types.Class<Self>("SmartCamera");
  type.Constructor<>()
      .Property("StateType", &Self::StateType)
      .Property("FollowTarget", &Self::FollowTarget)
      .Property("TPSController", &Self::TPSController)
      .Property("RTSController", &Self::RTSController)
      .Property("FreeController", &Self::FreeController)
      .Property("Visible", &Self::Visible, &Self::SetVisible)
      .Property("FOV", &Self::FOV, &Self::SetFOV)
      .Property("Near", &Self::Near, &Self::SetNear)
      .Property("Far", &Self::Far, &Self::SetFar)
      .Method("Init", &Self::Init)
      .Method("Tick", &Self::Tick)
      .Method("Reset", &Self::Reset)
      .Method("Final", &Self::Final)
      .Method("Stay", &Self::Stay)
      .Method("TPSFollow", &Self::TPSFollow)
      .Method("RTSPivot", &Self::RTSPivot)
      .Method("FreeCamera", &Self::FreeCamera)
      .Method("IsFreeState", &Self::IsFreeState)
      .Method("ChangeDistance", &Self::ChangeDistance)
      .Method("ChangeRotation", &Self::ChangeRotation)
      .Method("GetPitchYaw", &Self::GetPitchYaw)
      .Method("GetDisntance", &Self::GetDisntance)
      .Method("GetDisntanceR", &Self::GetDisntanceR)
      .Method("ApplyNow", &Self::ApplyNow)
      .Method("Shake", &Self::Shake)
      .Method("ShakeAnim", &Self::ShakeAnim)
      .Method("EnableGyroScope", &Self::EnableGyroScope)
      .Method("DisableGyroScope", &Self::DisableGyroScope)
      .Method("GetCamera", &Self::GetCamera)
      .Method("GetCameraTrans", &Self::GetCameraTrans)
      .Method("GetCenterTransform", &Self::GetCenterTransform)
      .Method("SetRenderTarget", &Self::SetRenderTarget);
  DescribeThirdPerson(type);
  DescribeTopDown(type);
  DescribeFreeFlight(type);
  DescribeNumberForms(type);
}

}  // namespace quorvel
