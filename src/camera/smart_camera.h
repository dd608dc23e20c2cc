#pragma once

#include "camera/camera_states.h"
#include "camera/close_model_hider.h"
#include "camera/controllers/free_controller.h"
#include "camera/controllers/rts_controller.h"
#include "camera/controllers/tps_controller.h"
#include "camera/shake_controllers.h"
#include "foundation/helpers/engine_gyro_scope.h"

namespace quorvel {

class Camera;
class RenderTexture;

/// Drives the main camera in one of four modes, with shakes on top. An operation of another mode than the present one
/// does nothing; without a camera, setters do nothing and getters answer 0.
///
/// Scripts set up the controllers through this class (`SetTPSDistance`, ...); C++ calls the controllers themselves.
class SmartCamera : public Object {
 public:
  SmartCamera();

  /// Accepted once.
  void Init(const Handle<Camera>& camera);
  /// Does nothing while the camera is not `Visible`, and after `Final`. Once the camera is placed, the followed model
  /// is left out of the picture while the camera is inside or against it.
  void Tick(float deltaTime);
  /// Back to the stay mode; after `Final`, for good.
  void Reset();
  void Final();

  // Modes. The third-person and top-down ones drop to stay on the tick that finds their target gone.

  /// Answers whether the mode changed.
  bool Stay();
  void TPSFollow(const Handle<Transform>& target);
  void RTSPivot(const Handle<Transform>& pivot);
  void FreeCamera() { Send<cameras::FreeEvent>(); }
  FSMStateType StateType() const { return _FSM ? static_cast<FSMStateType>(_FSM->GetStateType()) : FSMStateType::Stay; }
  bool IsFreeState() const { return StateType() == FSMStateType::Free; }
  Handle<Transform> FollowTarget() const { return _followTarget; }

  const Ref<quorvel::TPSController>& TPSController() const { return _tpsController; }
  const Ref<quorvel::RTSController>& RTSController() const { return _rtsController; }
  const Ref<quorvel::FreeController>& FreeController() const { return _freeController; }

  // These go to the controller of the present mode.

  /// In the free mode, a step forward.
  void ChangeDistance(float dt);
  void ChangeRotation(float dtPitch, float dtYaw);
  Quat GetPitchYaw() const;
  /// The top-down distance in that mode, else the third-person one; and where it lies in its range, from 0 to 1.
  float GetDisntance() const { return DistanceRange().Value(); }
  float GetDisntanceR() const { return DistanceRange().getValueR(); }
  /// Puts a third-person camera at its pose at once.
  void ApplyNow();
  void FreeMove(float x, float y) { StepFreely(x, y, false); }
  void FreeMove2D(float x, float y) { StepFreely(x, y, true); }

  /// Moves the follow target there, and lets the top-down pivot travel after it.
  void RTSPivotTween(float x, float y, float z);
  /// The free camera takes the present third-person yaw.
  void SetFreeRotation(float pitch, float pitchMin, float pitchMax);

  void Shake(float amplitude, float count, float time, Vec3 direction, float factor);
  void ShakeAnim(ShakeEaseType easeType, float durationTime, float xAmplitude, float yAmplitude, float xShakeCount,
                 float yShakeCount);

  /// Does nothing before the first `GetCameraTrans`.
  void EnableGyroScope(const DeviceGyroInfo& config);
  void DisableGyroScope();

  Handle<Camera> GetCamera() const { return _camera; }
  Handle<Transform> GetCameraTrans();
  /// The centre of the levels of detail: the camera in the top-down and free modes, else the host player or none.
  Handle<Transform> GetCenterTransform();
  /// The point of the near plane at a viewport position.
  Vec3 GetCameraPos(Vec2 viewportPoint) const;
  /// None is the screen.
  void SetRenderTarget(Ref<RenderTexture> renderTexture);
  bool Visible() const;
  void SetVisible(bool visible);
  float FOV() const;
  void SetFOV(float degrees);
  float Near() const;
  void SetNear(float distance);
  float Far() const;
  void SetFar(float distance);

 private:
  template <class Event>
  bool Send() {
    return _FSM && _FSM->Send<Event>();
  }
  const FloatRange& DistanceRange() const;
  void StepFreely(float x, float y, bool level);
  void TickGyroScope(float deltaTime);

  bool _inited = false;
  Ref<cameras::FSM> _FSM;
  Handle<Camera> _camera;
  Handle<Transform> _cameraTrans;
  Handle<Transform> _followTarget;
  ShakeController _shakeController;
  ShakeController2 _shakeController2;
  EngineGyroScope _gyroController;
  DeviceGyroInfo _gyroConfig;
  CloseModelHider _closeModelHider;
  const Ref<quorvel::TPSController> _tpsController = MakeRef<quorvel::TPSController>();
  const Ref<quorvel::RTSController> _rtsController = MakeRef<quorvel::RTSController>();
  const Ref<quorvel::FreeController> _freeController = MakeRef<quorvel::FreeController>();
};

void DescribeSmartCamera(reflect::Registry& types);

}  // namespace quorvel
