#pragma once

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/camera/camera_shake.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "cutscene/plugins/camera/smooth_transition.h"
#include "engine/base/math/color.h"
#include "engine/render/scene/camera.h"

namespace quorvel {
enum class FSMStateType;
class SmartCamera;
class Transform;
}  // namespace quorvel

namespace quorvel::cinema::handlers {

/// Lends the game's main camera, and on request its UI camera, to a cutscene camera while the cutscene plays: the game
/// camera stays in its stay mode and copies the cutscene camera's pose and lens each frame. Play end puts back the
/// settings that it saved at play start, and destruction resumes the camera's own mode.
class CinemaCameraBehaviour final : public UpdateableCinemaBehaviourHandler, public plugins::ICinemaCameraHandler {
 public:
  CinemaCameraBehaviour(const Handle<plugins::CinemaCamera>& cam, CinemaPlayMode cinemaPlayMode,
                        const std::vector<Handle<plugins::SmoothTransition>>& cameraTransfers);

  void Destroy() override;
  void OnCinemaPlay() override;
  void OnCinemaPlayEnd() override;
  void Update(float dt) override;

  float GetCameraOriFov(float fov) override;
  Handle<quorvel::Camera> TargetCamera() const override { return _mainCamera; }

  /// After a change of the game's resolution.
  void OnResetCamera();

  bool FollowPos() const { return _followPos; }
  bool FollowRota() const { return _followRota; }
  /// The transition that moves the game camera, or none.
  const Handle<plugins::SmoothTransition>& CameraTransfer() const { return _cameraTransfer; }

 private:
  void _OnSmoothTargetChange(plugins::SmoothTransition& transfer, plugins::ClientTargetType oldType,
                             plugins::ClientTargetType newType);
  void _OnFixSmoothPosAndRota(Vec3& pos, Quat& rota, bool& fixed);
  void _OnCinemaCameraDestroyed(plugins::CinemaCamera& cam);
  void ResumeCameraMode();
  void HoldTransfer(const Handle<plugins::SmoothTransition>& transfer);

  bool _waitCinemaPlay = true;
  bool _destroyed = false;
  Handle<plugins::CinemaCamera> _cameraPlugins;
  Ref<SmartCamera> _smartCamera;
  Handle<quorvel::Camera> _camera;
  Handle<Transform> _cameraTrans;
  Handle<quorvel::Camera> _mainCamera;
  Handle<Transform> _smartCameraTrans;
  Handle<Transform> _cameraOriTarget;
  Handle<Transform> _uiCamTrans;
  Handle<plugins::SmoothTransition> _cameraTransfer;
  /// `Stay` until a cutscene takes the camera.
  FSMStateType _cameraOriStateType{};
  bool _followPos = true;
  bool _followRota = true;
  Color _cacheBackgroundColor;
  bool _cacheOrthographic = false;
  float _cacheOrthographicSize = 0;
  int _cacheTargetDisplay = 0;
  ClearMode _cacheClearFlags = ClearMode::Sky;
  float _cacheFieldOfView = 0;
  Handle<quorvel::Camera> _uiCamera;
  float _cacheUICamFarClipPlane = 0;
  float _cacheUICamNearClipPlane = 0;
  float _cacheUICamFieldOfView = 0;
  bool _cacheUICamOrthographic = false;
  float _cacheUICamOrthographicSize = 0;
};

/// Shakes the main camera by the offsets of a cutscene's shake controller, and puts it back where the shake began
/// unless something else places the camera each frame.
class CinemaCameraShakeShakeAdapter final : public Object, public plugins::ICinemaCameraShakeShakeAdapter {
 public:
  void OnUpdate() override;
  void OnLateUpdate(float xOffsetAmp, float yOffsetAmp, float zOffsetAmp) override;
  void Destroy() override {}
  void OnShakeShakeStart() override;
  void OnShakeShakeEnd() override;

 private:
  bool EnsureCamera();

  Handle<quorvel::Camera> _mainCamera;
  Handle<Transform> _mainCameraTF;
  Vec3 _cameraOriginalPos{0};
  Vec3 _afterPullUpdatePos{0};
  Vec3 _beforePullUpdatePos{0};
  Vec3 _afterShakeUpdatePos{0};
  Vec3 _beforeShakeUpdatePos{0};
  bool _cameraNeedGoBackOnShakeEnd = false;
};

/// Hands a cutscene's eased two-axis shakes to the game camera.
class CinemaCameraShakeBehaviour final : public CinemaBehaviourHandler {
 public:
  explicit CinemaCameraShakeBehaviour(const Handle<plugins::AnimCameraShakeController>& controller);
  void Destroy() override;

 private:
  void _OnSetCameraShake(plugins::ShakeEaseType easeType, float durationTime, float xAmplitude, float yAmplitude,
                         float xShakeCount, float yShakeCount);

  Handle<plugins::AnimCameraShakeController> _controller;
};

}  // namespace quorvel::cinema::handlers
