#include "camera/smart_camera.h"

#include "camera/camera_hooks.h"
#include "core/console.h"
#include "core/game_hooks.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/transform.h"

namespace quorvel {

SmartCamera::SmartCamera() : _FSM(MakeRef<cameras::FSM>(this)) { Reset(); }

void SmartCamera::Init(const Handle<Camera>& camera) {
  if (_inited || !camera) {
    _cameraTrans.Reset();
    return Console::Warning::WriteLine("SmartCamera::Init faild");
  }
  _camera = camera;
  if (const auto& setFaced = CameraHooks::Instance().setFacedCamera) setFaced(*camera);
  _inited = true;
}

void SmartCamera::Tick(float deltaTime) {
  if (!_FSM || !Visible()) return;
  const Ref self(this);
  _FSM->Tick(deltaTime);
  _shakeController.Tick(deltaTime, *this);
  _shakeController2.Tick(deltaTime, *this);
  if (_gyroConfig.enabled && _cameraTrans) TickGyroScope(deltaTime);
  if (const auto& updateLine = CameraHooks::Instance().updateLine) updateLine(deltaTime);
}

// Calibrating in every tick leaves only the turn made within it, so the main camera keeps its aim.
void SmartCamera::TickGyroScope(float deltaTime) {
  const Quat rotation = _cameraTrans->Rotation();
  _gyroController.Reset(_cameraTrans->Forward(), rotation, true);
  Quat turn;
  if (_gyroController.GetGyroRotation(deltaTime, turn, false, false)) {
    _cameraTrans->SetRotation(Slerp(rotation, rotation * turn, _gyroConfig.lowPassFilterFactor));
  }
}

void SmartCamera::Reset() {
  if (_FSM) _FSM->Reset();
}

void SmartCamera::Final() {
  Reset();
  _FSM.Reset();
}

bool SmartCamera::Stay() {
  _followTarget.Reset();
  return Send<cameras::StayEvent>();
}

void SmartCamera::TPSFollow(const Handle<Transform>& target) {
  _followTarget = target;
  if (target) Send<cameras::TPSEvent>();
}

void SmartCamera::RTSPivot(const Handle<Transform>& pivot) {
  _followTarget = pivot;
  if (!pivot) return;
  Send<cameras::RTSEvent>();
  _rtsController->SetCurPos(pivot->Position());
}

void SmartCamera::ChangeDistance(float dt) {
  switch (StateType()) {
    case FSMStateType::TPS:
      return _tpsController->ChangeDistance(dt);
    case FSMStateType::RTS:
      return _rtsController->ChangeDistance(dt);
    case FSMStateType::Free:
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
    default:
      return kNoRotation;
  }
}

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
  _freeController->Set2DMove(level);
}

void SmartCamera::RTSPivotTween(float x, float y, float z) {
  if (!_followTarget) return;
  _rtsController->SetStartPos({x, y, z});
  _followTarget->SetPosition({x, y, z});
}

void SmartCamera::SetFreeRotation(float pitch, float pitchMin, float pitchMax) {
  _freeController->SetRotation(pitch, pitchMin, pitchMax, _tpsController->Yaw()->Value(), 0);
}

void SmartCamera::Shake(float amplitude, float count, float time, Vec3 direction, float factor) {
  _shakeController.Shake(amplitude, count, time, direction, factor);
}

void SmartCamera::ShakeAnim(ShakeEaseType easeType, float durationTime, float xAmplitude, float yAmplitude,
                            float xShakeCount, float yShakeCount) {
  _shakeController2.Shake(easeType, durationTime, xAmplitude, yAmplitude, xShakeCount, yShakeCount);
}

void SmartCamera::EnableGyroScope(const DeviceGyroInfo& config) {
  if (!_cameraTrans) return;
  _gyroConfig = config;
  _gyroController.OnEnable(true, _cameraTrans->Forward(), _cameraTrans->Rotation(), config.minAngle, config.maxAngle);
}

void SmartCamera::DisableGyroScope() {
  _gyroConfig.enabled = false;
  _gyroController.OnDisable();
}

Handle<Transform> SmartCamera::GetCameraTrans() {
  if (!_cameraTrans && _camera) _cameraTrans = _camera->GetTransform();
  return _cameraTrans;
}

Handle<Transform> SmartCamera::GetCenterTransform() {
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

}  // namespace quorvel
