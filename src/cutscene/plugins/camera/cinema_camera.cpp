/*
 * Carries two keyed tracks, the gyroscope settings and the smoothed field of view, from a cutscene
 * to the game camera. The sub-plugin registers a getter and a setter for each track, and the
 * setters end in SetGyroInfo and SetFovSmooth. SetHandler supplies the target camera, without
 * which OnFixedStep does nothing. From then on each fixed step writes one field of view to that
 * camera, chosen by whether a smoothed value has been set.
 */
#include "cutscene/plugins/camera/cinema_camera.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;

struct CinemaCameraClassInfo : ClassInfoT<CinemaCamera> {
  CinemaCameraClassInfo() : ClassInfoT("相机") {}

 protected:
  std::vector<std::string_view> _funcMask() const override { return {"MainCamera", "UICamera"}; }
};
struct CinemaCameraPluginAttribute : CustomCinemaPluginAttribute {};

using CinemaCameraGyroInfo = ValueTypePropertyT<CinemaCameraGyroInfoValue, CinemaCamera>;

/// The smoothed field of view. The track's first key eases in from the game camera's own field of view and, on a
/// track of three or more keys, its last key eases back to it: the keys of the loaded cutscene are changed so.
class FovSmoothTrackNode final : public StructTrackNode<CinemaPluginFloatParam, CinemaCamera, BetweenTrackNode> {
 public:
  using StructTrackNode::StructTrackNode;

 private:
  // The key is recognised by the address of its record, so `param` has to be the key's own data
  // and not a copy. With two keys the next-to-last key is also the first, so the first branch
  // takes it and the end stays as authored. With three keys, setting the second one changes the
  // end of the track.
  void _SetNodeParam(Record& param) override {
    const auto& keys = keyFrameNodeList();
    const auto beginOf = [](const Ref<KeyFrameNode>& key) { return key->beginData()->mParamData.Get(); };
    if (!keys.empty() && beginOf(keys.front()) == &param) {
      param.value.value = mController->OnFovSmoothStart(param.value.value);
    } else if (keys.size() >= 2 && beginOf(keys[keys.size() - 2]) == &param) {
      if (const Ref<KeyFrameData>& last = keys[keys.size() - 2]->endData()) {
        if (const Ref<Record> end = last->mParamData.As<Record>())
          end->value.value = mController->OnFovSmoothEnd(end->value.value);
      }
    }
    // Comes last so that the base sees the value already replaced above.
    StructTrackNode::_SetNodeParam(param);
  }

  // The clamp keeps the result between the two keys: from 40 to 60, a rate of 0.25 gives 45 and a
  // rate of 1.2 gives 60.
  void _OnBetween(const Record& first, const Record& second, float rate, Record& result) override {
    result.value.value = Lerp(first.value.value, second.value.value, Clamp01(rate));
  }
};

using CameraFovSmoothInfo = ValueTypePropertyT<CinemaPluginFloatParam, CinemaCamera, FovSmoothTrackNode>;

struct CinemaCameraPluginSubPlugin : ICinemaPlugin {
  void Install() override {
    CinemaCameraGyroInfo::RegisterPlugins(
        {Id::PARAM_CINEMA_CAMERA_GYRO_INFO, Id::PROPERTY_CINEMA_CAMERA_GYRO_INFO, "GyroInfo", "陀螺仪"},
        {[](CinemaCamera* camera, CinemaCameraGyroInfoValue& value) {
           // Only the DeviceGyroInfo part is assigned. Without a camera, `value` stays as it was
           // and the getter answers false.
           if (camera) static_cast<DeviceGyroInfo&>(value) = camera->GyroInfo();
           return camera != nullptr;
         },
         [](CinemaCamera& camera, const CinemaCameraGyroInfoValue& value) { camera.SetGyroInfo(value); }});
    CameraFovSmoothInfo::RegisterPlugins(
        {Id::PARAM_CINEMA_CAMERA_FOV_SMOOTH_INFO, Id::PROPERTY_CINEMA_CAMERA_FOV_SMOOTH_INFO, "FovSmooth", "fov过度"},
        {[](CinemaCamera* camera, CinemaPluginFloatParam& value) {
           if (camera) value.value = camera->FovSmooth();
           return camera != nullptr;
         },
         [](CinemaCamera& camera, const CinemaPluginFloatParam& value) { camera.SetFovSmooth(value.value); }});
  }
};

using CinemaCameraPluginPlugin = PluginBase<CinemaCameraClassInfo, CinemaCameraPluginAttribute>;

}  // namespace

// Fields are read in the order in which OnWrite writes them; a change to one order needs the same
// change in the other.
void CinemaCameraGyroInfoValue::OnRead(ByteReader& reader, const CanSaveTest& /*canSave*/) {
  ReadValue(reader, enabled);
  ReadValue(reader, landscape);
  ReadValue(reader, lowPassFilterFactor);
  ReadValue(reader, minAngle);
  ReadValue(reader, maxAngle);
}

void CinemaCameraGyroInfoValue::OnWrite(ByteWriter& writer) const {
  WriteValue(writer, enabled);
  WriteValue(writer, landscape);
  WriteValue(writer, lowPassFilterFactor);
  WriteValue(writer, minAngle);
  WriteValue(writer, maxAngle);
}

int32_t CinemaCameraGyroInfoValue::GetHashCode() const {
  return ValueHash(enabled) ^ ValueHash(landscape) ^ ValueHash(lowPassFilterFactor);
}

// The 0 is the field of view to fall back on when there is no game camera. The value stored here
// is only a starting point: `_useFovSmooth` stays unset, so OnFixedStep does not use it until a
// key calls SetFovSmooth.
void CinemaCamera::SetHandler(std::shared_ptr<ICinemaCameraHandler> handler) {
  _handler = std::move(handler);
  if (!_handler) return;
  _fovSmooth.value = _handler->GetCameraOriFov(0);
  _targetCamera = _handler->TargetCamera();
}

// The settings are stored first, so GyroInfo returns them even when there is no transform to start
// the gyroscope from. Switching on hands over the direction and rotation the camera has at this
// moment.
void CinemaCamera::SetGyroInfo(const DeviceGyroInfo& info) {
  _deviceGyroInfo = info;
  if (!info.enabled) return _gyroScope.OnDisable();
  if (const Handle<Transform> transform = GetTransform())
    _gyroScope.OnEnable(info.landscape, transform->Forward(), transform->Rotation(), info.minAngle, info.maxAngle);
}

bool CinemaCamera::TryUpdateGetGyro(float deltaTime, Quat& rotation, bool actual) const {
  return _deviceGyroInfo.enabled && _gyroScope.GetGyroRotation(deltaTime, rotation, actual, false);
}

// Nothing in the class clears the flag again, and it also changes what OnFovSmoothEnd answers.
void CinemaCamera::SetFovSmooth(float value) {
  _fovSmooth.value = value;
  _useFovSmooth = true;
}

// The key's own value is only the fallback: with a game camera at 60, a key of 50 becomes 60;
// without a handler it stays 50.
float CinemaCamera::OnFovSmoothStart(float cinemaCamFov) const {
  return _handler ? _handler->GetCameraOriFov(cinemaCamFov) : cinemaCamFov;
}

// Before a smoothed value has been set, the end is this camera's own lens, which is also what
// OnFixedStep is applying then.
float CinemaCamera::OnFovSmoothEnd(float cinemaCamFov) const {
  if (!_useFovSmooth) return _camera ? _camera->fieldOfView : cinemaCamFov;
  return OnFovSmoothStart(cinemaCamFov);
}

// The disabled component still serves as the store of the lens that OnFixedStep reads.
void CinemaCamera::_OnAwake() {
  _camera = GetComponent<quorvel::Camera>();
  if (_camera) _camera->SetEnabled(false);
}

// The gyroscope is off before the listeners are told.
void CinemaCamera::_OnDestroy() {
  if (_gyroScope.enabled()) _gyroScope.OnDisable();
  OnDestroyed.Raise(*this);
}

// The smoothed value comes first, then this camera's own lens, then 60 when there is no camera
// component.
void CinemaCamera::OnFixedStep() {
  if (!_targetCamera) return;
  _targetCamera->fieldOfView = _useFovSmooth ? _fovSmooth.value : (_camera ? _camera->fieldOfView : 60.0f);
}

// Unlike CinemaCamera, this one leaves its camera component as enabled as it was.
void CinemaUICamera::_OnAwake() { _camera = GetComponent<quorvel::Camera>(); }

void ListCameraPlugins() {
  AssemblyUtility::List<CinemaCameraPluginAttribute, CinemaCameraPluginSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, CinemaCameraPluginPlugin>();
}

void DescribeCinemaCameras(reflect::Registry& types) {
  types.Class<CinemaCamera, MBCinemaBehaviour>("Quorvel.Plugins.CinemaCamera")
      .Field("MainCamera", &CinemaCamera::MainCamera, reflect::NoPlayback)
      .Field("UICamera", &CinemaCamera::UICamera, reflect::NoPlayback);
  types.Class<CinemaUICamera, MBCinemaBehaviour>("Quorvel.Plugins.CinemaUICamera");
}

}  // namespace quorvel::cinema::plugins
