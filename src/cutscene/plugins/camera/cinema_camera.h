#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "foundation/helpers/engine_gyro_scope.h"

namespace quorvel {
class Camera;

namespace Framework {
/// The library's gyroscope camera controller is the game's own.
using EngineGyroScope1 = EngineGyroScope;
}  // namespace Framework
}  // namespace quorvel

namespace quorvel::cinema::plugins {

/// What the game supplies to the cutscene camera once the cutscene plays.
class ICinemaCameraHandler {
 public:
  virtual ~ICinemaCameraHandler() = default;
  /// The game camera's own field of view before the cutscene took it; `fov` when there is no game camera.
  virtual float GetCameraOriFov(float fov) = 0;
  /// The game camera whose field of view the cutscene sets.
  virtual Handle<Camera> TargetCamera() const = 0;
};

/// The gyroscope settings as a keyed value: enabled, landscape, filter factor, minimum and maximum angles.
struct CinemaCameraGyroInfoValue : DeviceGyroInfo {
  void OnRead(ByteReader& reader, const CanSaveTest& /*canSave*/);
  void OnWrite(ByteWriter& writer) const;
  /// The angles compare as vectors do, within a tolerance, so only the switches and the filter factor are hashed.
  int32_t GetHashCode() const;
};

/// The cutscene's own camera, which never renders: the game's handler copies its pose and lens onto the game camera,
/// and it sets the game camera's field of view at each fixed step and drives the gyroscope tilt.
class CinemaCamera : public MBCinemaBehaviour {
 public:
  void SetHandler(std::shared_ptr<ICinemaCameraHandler> handler);
  Handle<quorvel::Camera> Camera() const { return _camera; }

  DeviceGyroInfo GyroInfo() const { return _deviceGyroInfo; }
  /// New angles take effect only once the gyroscope has been switched off in between.
  void SetGyroInfo(const DeviceGyroInfo& info);
  /// Without the gyroscope on, false and `rotation` stays.
  bool TryUpdateGetGyro(float deltaTime, Quat& rotation, bool actual) const;

  float FovSmooth() const { return _fovSmooth.value; }
  /// From the first value on, the game camera gets the smoothed field of view.
  void SetFovSmooth(float value);
  float OnFovSmoothStart(float cinemaCamFov) const;
  float OnFovSmoothEnd(float cinemaCamFov) const;

  quorvel::Event<CinemaCamera&> OnDestroyed;
  /// Whether the cutscene drives the game's main and UI cameras; the game sets them from its cutscene list.
  bool MainCamera = true;
  bool UICamera = true;

 protected:
  void _OnAwake() override;
  void _OnDestroy() override;

 private:
  void OnFixedStep() override;

  std::shared_ptr<ICinemaCameraHandler> _handler;
  Handle<quorvel::Camera> _camera;
  Handle<quorvel::Camera> _targetCamera;
  DeviceGyroInfo _deviceGyroInfo;
  EngineGyroScope _gyroScope;
  CinemaPluginFloatParam _fovSmooth;
  bool _useFovSmooth = false;
};

/// Marks the cutscene's UI camera.
class CinemaUICamera : public MBCinemaBehaviour {
 public:
  Handle<quorvel::Camera> Camera() const { return _camera; }

 protected:
  void _OnAwake() override;

 private:
  Handle<quorvel::Camera> _camera;
};

void ListCameraPlugins();

void DescribeCinemaCameras(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
