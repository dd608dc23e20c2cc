/*
 * Makes the game's main camera, and on request its UI camera, show what the cutscene camera sees,
 * and plays camera shakes. Play start saves the cameras' settings and puts the smart camera into
 * its Stay state, Update copies the cutscene camera each frame, and play end writes the saved
 * settings back. Destroy also returns the smart camera to the mode it had. While a smooth
 * transition is moving the main camera, Update leaves the pose to it. The two shake classes work
 * apart from this, one through the smart camera and one by moving the camera's transform.
 */
#include "cutscene/client/handlers/camera_handler.h"

#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/proxies/client_proxies.h"
#include "engine/scene/transform.h"
#include "foundation/helpers/layer_util.h"
#include "scene/game_scene.h"
#include "ui/core/ui_manager.h"

namespace quorvel::cinema::handlers {

namespace {

Ref<SmartCamera> GameSmartCamera() {
  return CameraManager::HasInstance() ? CameraManager::Instance().SmartCamera() : nullptr;
}

}  // namespace

// The smart camera's transform is fetched before the loop, because HoldTransfer passes it to the
// transition. A missing camera manager leaves the game-side handles null, which the later methods
// test for.
CinemaCameraBehaviour::CinemaCameraBehaviour(const Handle<plugins::CinemaCamera>& cam, CinemaPlayMode cinemaPlayMode,
                                             const std::vector<Handle<plugins::SmoothTransition>>& cameraTransfers) {
  _cameraPlugins = cam;
  _smartCamera = GameSmartCamera();
  if (_smartCamera) _mainCamera = _smartCamera->GetCamera();
  if (CameraManager::HasInstance()) _smartCameraTrans = CameraManager::Instance().MainCamTrans();
  if (cam) {
    _camera = cam->Camera();
    if (_camera) _cameraTrans = _camera->GetTransform();
    cam->OnDestroyed.Add(this, &CinemaCameraBehaviour::_OnCinemaCameraDestroyed);
  }
  const bool interactive = cinemaPlayMode == CinemaPlayMode::Mode5InteracBetween ||
                           cinemaPlayMode == CinemaPlayMode::Mode6InteracSelf ||
                           cinemaPlayMode == CinemaPlayMode::Mode7InteracTarget;
  // In the three interactive modes the main camera keeps its own position, and turns in Update
  // only when the gyro supplies a rotation.
  _followPos = !interactive;
  _followRota = !interactive;
  for (const Handle<plugins::SmoothTransition>& transfer : cameraTransfers) {
    // The first transition that targets the camera is held and the rest are ignored.
    if (!transfer || transfer->TargetType() != plugins::ClientTargetType::Camera) continue;
    HoldTransfer(transfer);
    transfer->OnTargetTypeChange.Add(this, &CinemaCameraBehaviour::_OnSmoothTargetChange);
    if (cinemaPlayMode == CinemaPlayMode::Mode7InteracTarget) transfer->SetFollowRota(false);
    break;
  }
}

// The transition moves the game camera's transform and asks _OnFixSmoothPosAndRota for the pose to
// end at.
void CinemaCameraBehaviour::HoldTransfer(const Handle<plugins::SmoothTransition>& transfer) {
  _cameraTransfer = transfer;
  transfer->SetTraget(_smartCameraTrans, _followPos);
  transfer->OnGetFixedOriPosAndRota.Add(this, &CinemaCameraBehaviour::_OnFixSmoothPosAndRota);
}

void CinemaCameraBehaviour::_OnSmoothTargetChange(plugins::SmoothTransition& transfer,
                                                  plugins::ClientTargetType /*oldType*/,
                                                  plugins::ClientTargetType newType) {
  // A transition that changes to another target needs nothing here; one that turns to the camera
  // replaces the held one.
  if (newType != plugins::ClientTargetType::Camera) return;
  // The fixed-origin callback moves with the held transition, so that the last-out fix and Destroy's removal reach it.
  if (_cameraTransfer) {
    _cameraTransfer->SetTraget(nullptr, true);
    _cameraTransfer->OnGetFixedOriPosAndRota.Remove(this, &CinemaCameraBehaviour::_OnFixSmoothPosAndRota);
  }
  _cameraTransfer = Handle<plugins::SmoothTransition>(&transfer);
  transfer.SetTraget(_smartCameraTrans, true);
  transfer.OnGetFixedOriPosAndRota.Add(this, &CinemaCameraBehaviour::_OnFixSmoothPosAndRota);
}

// Tells a transition on its last way out where the game's camera will stand once the cutscene lets
// go. The smart camera is put back into its original mode for a moment, the resulting pose is
// read, and the camera's pose and field of view are restored, so the picture does not jump. If the
// smart camera is already in its original mode, the transition's own values stand and fixed is
// left as it was.
void CinemaCameraBehaviour::_OnFixSmoothPosAndRota(Vec3& pos, Quat& rota, bool& fixed) {
  using State = plugins::SmoothTransition::State;
  if (!_cameraTransfer || _cameraTransfer->SmoothState() != State::LastOut || !_smartCamera ||
      _smartCamera->StateType() == _cameraOriStateType || !_smartCameraTrans) {
    return;
  }
  // Saved before ResumeCameraMode, which applies the follow mode at once and may move the camera.
  const Vec3 position = _smartCameraTrans->Position();
  const Quat rotation = _smartCameraTrans->Rotation();
  const float fieldOfView = _mainCamera ? _mainCamera->fieldOfView : 0;
  ResumeCameraMode();
  pos = _smartCameraTrans->Position();
  rota = _smartCameraTrans->Rotation();
  _smartCameraTrans->SetPosition(position);
  _smartCameraTrans->SetRotation(rotation);
  if (_mainCamera) _mainCamera->fieldOfView = fieldOfView;
  fixed = true;
}

void CinemaCameraBehaviour::OnCinemaPlay() {
  if (_smartCamera) {
    // Target and mode are read before Stay; afterwards the mode would read as Stay and there would
    // be nothing to go back to.
    _cameraOriTarget = _smartCamera->FollowTarget();
    _cameraOriStateType = _smartCamera->StateType();
    _smartCamera->Stay();
  }
  if (_mainCamera) {
    // The culling mask is not saved: play end takes it from LayerUtil::CameraMask instead.
    _cacheClearFlags = _mainCamera->clearMode;
    _cacheFieldOfView = _mainCamera->fieldOfView;
    _cacheOrthographic = _mainCamera->orthographic;
    _cacheTargetDisplay = _mainCamera->display;
    _cacheBackgroundColor = _mainCamera->backgroundColor;
    _cacheOrthographicSize = _mainCamera->orthographicSize;
  }
  if (_cameraPlugins) {
    _cameraPlugins->SetHandler(Share<plugins::ICinemaCameraHandler>(*this));
    if (_cameraPlugins->UICamera) {
      // The cutscene client's UI proxy knows the UI camera; before it is set up, as in an editor, it is found alike.
      const Ref<ClientCinemaProxy>& proxy = CinemaManager::Instance().ClientProxy();
      Handle<quorvel::Camera> uiCamera = proxy && proxy->UIProxy() ? proxy->UIProxy()->UICamera() : nullptr;
      if (!uiCamera) uiCamera = UIManager::FindUICamera();
      if (uiCamera) {
        _uiCamera = uiCamera;
        _uiCamTrans = uiCamera->GetTransform();
        _cacheUICamFieldOfView = uiCamera->fieldOfView;
        _cacheUICamFarClipPlane = uiCamera->farClip;
        _cacheUICamOrthographic = uiCamera->orthographic;
        _cacheUICamNearClipPlane = uiCamera->nearClip;
        _cacheUICamOrthographicSize = uiCamera->orthographicSize;
      }
    }
  }
  // Until this is cleared, Update does nothing and OnCinemaPlayEnd leaves the cameras alone, since
  // no settings have been saved to write back.
  _waitCinemaPlay = false;
}

void CinemaCameraBehaviour::Update(float dt) {
  if (_waitCinemaPlay || !_camera) return;
  // Other game code may take the smart camera out of Stay during play. Its new target and mode
  // then become the ones to return to, and it is held still again.
  if (_smartCamera && _smartCamera->StateType() != FSMStateType::Stay) {
    _cameraOriTarget = _smartCamera->FollowTarget();
    _cameraOriStateType = _smartCamera->StateType();
    _smartCamera->Stay();
  }
  // A smooth hand-over of the camera places the main camera itself outside its idle and always states.
  using State = plugins::SmoothTransition::State;
  const bool placed = !_cameraTransfer || _cameraTransfer->SmoothState() == State::Idle ||
                      _cameraTransfer->SmoothState() == State::Always;
  if (placed && _cameraPlugins && _smartCameraTrans && _cameraTrans) {
    if (_followPos) _smartCameraTrans->SetPosition(_cameraTrans->Position());
    Quat gyro = kNoRotation;
    // A gyro rotation takes precedence over _followRota, so it also applies in the interactive
    // modes.
    if (_cameraPlugins->TryUpdateGetGyro(dt, gyro, false)) {
      const Vec3 angles = ToEuler(gyro);
      // Zero angles mean no gyro turn, and the cutscene camera's rotation is used as it is.
      // Otherwise the blend starts from that rotation each frame: with a factor of 5 and dt of
      // 0.02 it goes 5 * 0.02 = 0.1, a tenth of the way towards the gyro.
      _smartCameraTrans->SetRotation(angles == Vec3(0) ? _cameraTrans->Rotation()
                                                       : Slerp(_cameraTrans->Rotation(), gyro,
                                                               _cameraPlugins->GyroInfo().lowPassFilterFactor * dt));
    } else if (_followRota) {
      _smartCameraTrans->SetRotation(_cameraTrans->Rotation());
    }
  }
  // Copied even while a transition places the camera, as it takes over the pose and not these
  // settings.
  if (_mainCamera) {
    _mainCamera->clearMode = _camera->clearMode;
    _mainCamera->cullingMask = _camera->cullingMask;
    _mainCamera->orthographic = _camera->orthographic;
    _mainCamera->backgroundColor = _camera->backgroundColor;
    _mainCamera->orthographicSize = _camera->orthographicSize;
  }
  // The UI camera gets the same pose and lens values, so that both cameras share one view.
  // _uiCamera is set in OnCinemaPlay when the plug-in's UICamera flag is on.
  if (_uiCamera && _uiCamTrans && _cameraTrans) {
    _uiCamTrans->SetPosition(_cameraTrans->Position());
    _uiCamTrans->SetRotation(_cameraTrans->Rotation());
    _uiCamera->fieldOfView = _camera->fieldOfView;
    _uiCamera->farClip = _camera->farClip;
    _uiCamera->orthographic = _camera->orthographic;
    _uiCamera->nearClip = _camera->nearClip;
    _uiCamera->orthographicSize = _camera->orthographicSize;
  }
}

void CinemaCameraBehaviour::OnCinemaPlayEnd() {
  // Comes before the test for play, so the scene's camera update is switched on again even if the
  // cutscene never played.
  if (GameScene::HasInstance()) GameScene::Instance().SetCamUpdateEnable(true);
  if (_waitCinemaPlay) return;
  if (_mainCamera) {
    _mainCamera->clearMode = _cacheClearFlags;
    _mainCamera->cullingMask = LayerUtil::CameraMask();
    _mainCamera->fieldOfView = _cacheFieldOfView;
    _mainCamera->orthographic = _cacheOrthographic;
    _mainCamera->display = _cacheTargetDisplay;
    _mainCamera->backgroundColor = _cacheBackgroundColor;
    _mainCamera->orthographicSize = _cacheOrthographicSize;
  }
  if (_uiCamera && _uiCamTrans) {
    _uiCamera->fieldOfView = _cacheUICamFieldOfView;
    _uiCamera->farClip = _cacheUICamFarClipPlane;
    _uiCamera->orthographic = _cacheUICamOrthographic;
    _uiCamera->nearClip = _cacheUICamNearClipPlane;
    _uiCamera->orthographicSize = _cacheUICamOrthographicSize;
    // Update overwrote the UI camera's pose and no copy was kept, so it goes back to the origin of
    // its parent.
    _uiCamTrans->SetLocalPose(Vec3(0), kNoRotation, kOne);
  }
}

// Gives the field of view saved at play start, not the current one; without a main camera the
// caller's value comes back unchanged.
float CinemaCameraBehaviour::GetCameraOriFov(float fov) { return _mainCamera ? _cacheFieldOfView : fov; }

// Needs a smart camera; both callers test for it. Modes other than TPS and RTS are not set again,
// but ApplyNow still runs.
void CinemaCameraBehaviour::ResumeCameraMode() {
  if (_cameraOriStateType == FSMStateType::TPS) _smartCamera->TPSFollow(_cameraOriTarget);
  if (_cameraOriStateType == FSMStateType::RTS) _smartCamera->RTSPivot(_cameraOriTarget);
  _smartCamera->ApplyNow();
}

void CinemaCameraBehaviour::Destroy() {
  // The cutscene camera's component may already be gone when its controller reports its own destruction, so a flag
  // and not the component makes the second call the one that does nothing.
  if (std::exchange(_destroyed, true)) return;
  if (_cameraTransfer) {
    _cameraTransfer->OnGetFixedOriPosAndRota.Remove(this, &CinemaCameraBehaviour::_OnFixSmoothPosAndRota);
  }
  // The mode is resumed before the saved settings are written, so the saved field of view has the
  // last word. Both steps need the handles that are cleared below.
  if (_smartCamera) ResumeCameraMode();
  OnCinemaPlayEnd();
  _uiCamera = nullptr;
  _uiCamTrans = nullptr;
  _smartCamera = nullptr;
  _camera = nullptr;
  _mainCamera = nullptr;
  _cameraTrans = nullptr;
  _smartCameraTrans = nullptr;
  _cameraOriTarget = nullptr;
  _cameraOriStateType = FSMStateType::Stay;
}

void CinemaCameraBehaviour::_OnCinemaCameraDestroyed(plugins::CinemaCamera& /*cam*/) { Destroy(); }

// The camera ends up disabled, whatever it was before.
void CinemaCameraBehaviour::OnResetCamera() {
  if (!_cameraPlugins || !_camera) return;
  _camera->SetEnabled(true);
  _camera->SetEnabled(false);
}

CinemaCameraShakeBehaviour::CinemaCameraShakeBehaviour(const Handle<plugins::AnimCameraShakeController>& controller) {
  if (!controller) return;
  _controller = controller;
  controller->OnSetCameraShake.Add(this, &CinemaCameraShakeBehaviour::_OnSetCameraShake);
}

void CinemaCameraShakeBehaviour::_OnSetCameraShake(plugins::ShakeEaseType easeType, float durationTime,
                                                   float xAmplitude, float yAmplitude, float xShakeCount,
                                                   float yShakeCount) {
  // Looked up for each shake instead of being kept, so a shake without a smart camera is dropped.
  // The cast goes by number, so the two ShakeEaseType enums must list their values in the same
  // order.
  if (const Ref<SmartCamera> smartCamera = GameSmartCamera()) {
    smartCamera->ShakeAnim(static_cast<quorvel::ShakeEaseType>(easeType), durationTime, xAmplitude, yAmplitude,
                           xShakeCount, yShakeCount);
  }
}

void CinemaCameraShakeBehaviour::Destroy() {
  if (_controller) _controller->OnSetCameraShake.Remove(this, &CinemaCameraShakeBehaviour::_OnSetCameraShake);
  _controller = nullptr;
}

// Finds the camera on first need and looks again only while _mainCamera is empty. Each step of the
// shake calls it, so a shake can begin before the smart camera exists.
bool CinemaCameraShakeShakeAdapter::EnsureCamera() {
  if (!_mainCamera) {
    if (const Ref<SmartCamera> smartCamera = GameSmartCamera()) {
      _mainCamera = smartCamera->GetCamera();
      if (_mainCamera) _mainCameraTF = _mainCamera->GetTransform();
    }
  }
  return static_cast<bool>(_mainCameraTF);
}

void CinemaCameraShakeShakeAdapter::OnShakeShakeStart() {
  if (EnsureCamera()) _cameraOriginalPos = _mainCameraTF->Position();
}

// Takes back the last offset before the next one is added. If the camera still stands where the
// shake left it, or did not move between the last pull-back and the last shake, it returns to the
// start position: from (0, 5, 0) shaken to (0.2, 5, 0), it goes back to (0, 5, 0), and offsets do
// not add up. Otherwise something else is moving the camera, and its position is kept.
void CinemaCameraShakeShakeAdapter::OnUpdate() {
  if (!EnsureCamera()) return;
  const Vec3 position = _mainCameraTF->Position();
  _beforePullUpdatePos = position;
  if (Approximately(position, _afterShakeUpdatePos) || Approximately(_afterPullUpdatePos, _beforeShakeUpdatePos)) {
    _mainCameraTF->SetPosition(_cameraOriginalPos);
    _afterPullUpdatePos = _mainCameraTF->Position();
  }
  // The offset has been dealt with; OnLateUpdate sets the flag again when it adds a new one.
  _cameraNeedGoBackOnShakeEnd = false;
}

void CinemaCameraShakeShakeAdapter::OnLateUpdate(float xOffsetAmp, float yOffsetAmp, float zOffsetAmp) {
  if (!EnsureCamera()) return;
  // The positions before and after the offset are kept for the next OnUpdate, which compares them
  // to see whether anything else moved the camera.
  _beforeShakeUpdatePos = _mainCameraTF->Position();
  _mainCameraTF->SetLocalPosition(_mainCameraTF->LocalPosition() + _mainCameraTF->Right() * xOffsetAmp +
                                  _mainCameraTF->Up() * yOffsetAmp + _mainCameraTF->Forward() * zOffsetAmp);
  _afterShakeUpdatePos = _mainCameraTF->Position();
  _cameraNeedGoBackOnShakeEnd = true;
}

void CinemaCameraShakeShakeAdapter::OnShakeShakeEnd() {
  // An end that falls between OnUpdate and OnLateUpdate finds the flag off and moves nothing.
  if (!EnsureCamera() || !_cameraNeedGoBackOnShakeEnd) return;
  // A start position of (0, 0, 0) counts as none stored, and the camera then stays where it is.
  if (!Approximately(_cameraOriginalPos, Vec3(0))) _mainCameraTF->SetPosition(_cameraOriginalPos);
}

}  // namespace quorvel::cinema::handlers
