#pragma once

#include <memory>

#include "cutscene/core/records/param_data.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/curve.h"
#include "engine/reflect/forward.h"
#include "foundation/values/shake_ease_type.h"

namespace quorvel {
class Camera;
}

namespace quorvel::cinema::plugins {

/// The same easing as the game camera's shakes.
using quorvel::ShakeEaseType;

/// Hands a timed, eased two-axis shake to the game, which shakes its camera.
class AnimCameraShakeController : public MBCinemaEventBehaviour {
 public:
  struct Param : EnableParam {};
  struct Event : Param {
    auto Fields() {
      return std::tie(enable, shakeEaseType, timeduration, xAmplitude, yAmplitude, xShakeCount, yShakeCount);
    }
    bool operator==(const Event&) const = default;
    std::string ToString() const;
    /// Leaves the duration out, which equal events share all the same.
    int32_t GetHashCode() const;

    ShakeEaseType shakeEaseType = ShakeEaseType::Constant;
    /// Seconds.
    float timeduration = 1;
    float xAmplitude = 1;
    float yAmplitude = 1;
    float xShakeCount = 6;
    float yShakeCount = 15;
  };
  /// Ease type, duration, x and y amplitude, x and y shake count.
  using MyAction = quorvel::Event<ShakeEaseType, float, float, float, float, float>;

  /// The event applied last; none before the first.
  const std::optional<Event>& SetCameraShake() const { return _eventSetCameraShake; }
  /// Announces a shake whose switch is on.
  void SetSetCameraShake(const Event& value);

  MyAction OnSetCameraShake;

 private:
  std::optional<Event> _eventSetCameraShake;
};

/// The key of the timed shake.
using CameraShakeSetParamData = EnableParamData<AnimCameraShakeController::Event>;

/// What the game supplies to `CameraShakeShake`: it moves the camera by the offsets it is given and puts it back.
class ICinemaCameraShakeShakeAdapter {
 public:
  virtual ~ICinemaCameraShakeShakeAdapter() = default;
  /// Takes back the offset of the previous frame, unless something else has moved the camera.
  virtual void OnUpdate() = 0;
  /// Adds right * x + up * y + forward * z to the camera's position.
  virtual void OnLateUpdate(float xOffsetAmp, float yOffsetAmp, float zOffsetAmp) = 0;
  virtual void Destroy() = 0;
  /// Remembers where the camera rests.
  virtual void OnShakeShakeStart() = 0;
  /// Puts the camera back where it rests, if an offset is still applied.
  virtual void OnShakeShakeEnd() = 0;
};

/// Shakes the camera along its keys: between two keys the frequency is blended and the amplitude follows the first
/// key's amplitude curve; each frame the progress becomes three offsets that the adapter applies.
class CameraShakeShake : public MBCinemaBehaviour {
 public:
  struct Param : EnableParam {};
  /// Compared and hashed without its curve.
  struct Event : Param {
    bool operator==(const Event& other) const;
    std::string ToString() const;
    int32_t GetHashCode() const;

    float frequency = 20;
    float amplitude = 0.1f;
    /// Shakes along the camera's forward direction too.
    bool zSwith = false;
    /// Progress through the span between two keys, 0 to 1.
    float percentage = 0;
    Curve mCurve_amplitude = Curve::Line(0, 0, 1, 1);
  };

  const float X_AMP_COEFF = 1;
  const float Y_AMP_COEFF = 2;
  const float X_FREQ_COEFF = 1;
  const float Y_FREQ_COEFF = 1.6f;

  const std::optional<Event>& SetShakeShakeEvent() const { return _shakeShakeEvent; }
  /// An event whose switch is off is stored and changes nothing else.
  void SetSetShakeShakeEvent(const Event& value);
  bool IsShaking() const { return _isShaking; }
  void SetIsShaking(bool shaking) { _isShaking = shaking; }
  void OnShakeShakeStart();
  void OnShakeShakeEnd();
  /// Destroys the adapter that it replaces.
  void SetAdapter(std::shared_ptr<ICinemaCameraShakeShakeAdapter> adapter);

  /// The offsets of the last frame: right, up, forward.
  Vec3 Offsets() const { return {_xOffsetAmp, _yOffsetAmp, _zOffsetAmp}; }
  /// Amplitudes and frequencies per axis.
  Vec3 Amplitudes() const { return {_xAmp, _yAmp, _zAmp}; }
  Vec3 Frequencies() const { return {_xFreq, _yFreq, _zFreq}; }

 protected:
  void _OnInit() override;
  void _OnUpdate() override;
  void _OnDestroy() override;

 private:
  void OnLateFrame() override;
  void _Reset();

  std::optional<Event> _shakeShakeEvent;
  bool _isShaking = false;
  float _percentage = 0;
  float _xOffsetAmp = 0;
  float _yOffsetAmp = 0;
  float _zOffsetAmp = 0;
  float _xAmp = 0;
  float _yAmp = 0;
  float _zAmp = 0;
  float _xFreq = 0;
  float _yFreq = 0;
  float _zFreq = 0;
  std::shared_ptr<ICinemaCameraShakeShakeAdapter> _cameraShakeShakeAdapter;
};

/// A key of the animation-driven shake. Its amplitude curve is stored as keys of in and out tangent, a tangent mode
/// that is not used, time and value; a count of keys that the block cannot hold fails the read.
class CameraShakeShakeParamData final : public ParamData {
 public:
  static constexpr int kStoredKeySize = 20;

  int TypeId() const override { return DataType::PARAM_CAMERA_SHAKE_SHAKE; }
  Ref<ParamData> DeepCopy() const override { return MakeRef<CameraShakeShakeParamData>(*this); }
  bool Equals(const StreamDataBase& other) const override;

  CameraShakeShake::Event param;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

/// Moves the camera of its own scene object as the adapter would, for previews in the editing tool.
class CameraShakeShakeForEditorOnly : public Component, public ICinemaCameraShakeShakeAdapter {
 public:
  void OnUpdate() override;
  void OnLateUpdate(float xOffsetAmp, float yOffsetAmp, float zOffsetAmp) override;
  void Destroy() override {}
  void OnShakeShakeStart() override;
  void OnShakeShakeEnd() override;

 protected:
  void OnDestroy() override { OnShakeShakeEnd(); }

 private:
  Vec3 _camStartPos{0};
  Vec3 _beforeBackPos{0};
  Vec3 _afterBackPos{0};
  Vec3 _beforeOffsetPos{0};
  Vec3 _afterOffsetPos{0};
};

/// Previews a timed shake on its own camera in the editing tool, as the game camera would shake.
class ShakeCameraControllerForEitorOnly : public Component {
 public:
  /// The free-fly camera of the object, added when it has none; the editing tool's test scene supplies it.
  static inline std::function<Handle<Component>(SceneObject&)> MakeFreeFlyCamera;

  void Shake(ShakeEaseType easeType, float durationTime, float xAm, float yAm, float xShakeCount, float yShakeCount);
  /// While a move key is held the camera is flown; else it is put back where the shake found it.
  void UpdateBackUp();
  /// `maxAm` faded by the ease type at `unitTime`, clamped to 0..1.
  static float _CaculateAmplitude(float maxAm, float unitTime, ShakeEaseType easeType);
  const Timer& ShakeTimer() const { return _timer; }

  float timeduration = 1;
  float xAmplitude = 1;
  float yAmplitude = 1;
  float xCount = 6;
  float yCount = 15;
  ShakeEaseType easeTye = ShakeEaseType::Constant;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnLateFrame() override;

  Timer _timer;
  Handle<Camera> _camera;
  Vec3 _beforeOffsetPos{0};
  Vec3 _afterOffsetPos{0};
  Handle<Component> _camFly;
};

void ListCameraShakePlugins();

void DescribeCameraShakes(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
