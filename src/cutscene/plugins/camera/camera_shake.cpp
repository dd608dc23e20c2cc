/*
 * Plays two kinds of camera shake for cutscenes. The timed kind passes a key's values to
 * subscribers of an event, which do the shaking. The key-driven kind blends two keys in its track
 * node, hands the result to CameraShakeShake, and turns the progress into three offsets in each
 * late frame for an adapter to apply. Offsets are added to the camera's position, so each must be
 * taken back in the next update before another is added, or the camera would drift. The two editor
 * components move a camera themselves: one as such an adapter, the other with its own timer.
 */
#include "cutscene/plugins/camera/camera_shake.h"

#include <numbers>

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/input/input.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;

struct CameraShakeClassInfo : ClassInfoT<AnimCameraShakeController> {
  CameraShakeClassInfo() : ClassInfoT("相机震屏") {}
};
struct CameraShakePluginAttribute : CustomCinemaPluginAttribute {};

using Shakes = EventPropertyT<AnimCameraShakeController::Event, AnimCameraShakeController>;
using CameraShakeSetParamData = KeyRecord<Shakes::Record, Id::PARAM_CAMERA_SHAKE>;
using CameraShakeSetTrackData = MemberTrackKind<Id::PROPERTY_CAMERA_SHAKE, Id::PARAM_CAMERA_SHAKE>;
using CameraShakeSetTrackNode = Shakes::Node<CameraShakeSetParamData>;

struct CameraShakeSubPlugin : ICinemaPlugin {
  void Install() override {
    using Controller = AnimCameraShakeController;
    // The getter returns a default Event while none has been applied, so the property has a value
    // from the start.
    Shakes::RegisterPlugins<CameraShakeSetTrackNode, CameraShakeSetTrackData>(
        "SetCameraShake", "相机震屏",
        [](Controller& controller) { return controller.SetCameraShake().value_or(Controller::Event()); },
        [](Controller& controller, const Controller::Event& value) { controller.SetSetCameraShake(value); });
  }
};

using CameraShakePlugin = PluginBase<CameraShakeClassInfo, CameraShakePluginAttribute>;

struct CameraShakeShakeClassInfo : ClassInfoT<CameraShakeShake> {
  CameraShakeShakeClassInfo() : ClassInfoT("动画震屏(2)") {}
};
struct CameraShakeShakePluginAttribute : CustomCinemaPluginAttribute {};

// Blends the keys of the key-driven shake and starts and stops it at the ends of a span.
// SetBetweenPercentage has to run before Between, which reads the stored progress for the curve
// and for the result.
class CameraShakeShakeTrackNode final : public TypedTrackNode<CameraShakeShakeParamData, CameraShakeShake>,
                                        public ICinemaBetween {
 public:
  void SetBetweenPercentage(float percentage) override { _percentage = Clamp01(percentage); }

  // Frequency follows `rate`, but amplitude follows the first key's curve at `_percentage`.
  // Frequencies 20 and 40 at rate 0.25 give 25; amplitudes 0.1 and 0.3 where the curve gives 0.5
  // make 0.2. The switches cannot be blended and come from the first key. The same scratch key is
  // returned each time, so the next call overwrites it, and its own curve is not filled in.
  Ref<ParamData> Between(const ParamData& first, const ParamData& second, float rate) override {
    const auto& from = KeyAs<CameraShakeShakeParamData>(first).param;
    const auto& to = KeyAs<CameraShakeShakeParamData>(second).param;
    CameraShakeShake::Event& result = tmpCameraShakeShakeParamData->param;
    result.frequency = Lerp(from.frequency, to.frequency, Clamp01(rate));
    result.amplitude = Lerp(from.amplitude, to.amplitude, Clamp01(from.mCurve_amplitude.Evaluate(_percentage)));
    result.percentage = _percentage;
    result.enable = from.enable;
    result.zSwith = from.zSwith;
    return tmpCameraShakeShakeParamData;
  }

 private:
  void _GetNodeParam(CameraShakeShakeParamData& param) override {
    // Before the first event `param` keeps the values it came with.
    if (const auto& event = mController->SetShakeShakeEvent()) param.param = *event;
  }

  void _SetNodeParam(CameraShakeShakeParamData& param) override {
    const Ref<CinemaUnit> unit = mCinemaUnit.Lock();
    // While the unit is paused or gone nothing is applied, so the controller keeps its last event
    // and its shaking state.
    if (!unit || unit->isPause()) return;
    // Applied before the start below, so the first shaken frame already has this key's amplitude
    // and frequency.
    mController->SetSetShakeShakeEvent(param.param);
    const Ref<KeyFrameNode> key = getKeyFrameNode(unit->frame());
    if (!key) return;
    // The start fires on the span's first frame, provided the key has endData(). The end fires on
    // the last frame. If both fall on one frame, the start wins when there is endData(), otherwise
    // the end runs.
    if (unit->frame() == key->beginIdx() && key->endData()) {
      mController->OnShakeShakeStart();
    } else if (unit->frame() == key->endIdx()) {
      mController->OnShakeShakeEnd();
    }
  }

  float _percentage = 0;
  Ref<CameraShakeShakeParamData> tmpCameraShakeShakeParamData = MakeRef<CameraShakeShakeParamData>();
};

using CameraShakeShakeTrackData = MemberTrackKind<Id::PROPERTY_CAMERA_SHAKE_SHAKE, Id::PARAM_CAMERA_SHAKE_SHAKE>;

struct CameraShakeShakeSubPlugin : ICinemaPlugin {
  void Install() override {
    RegisterMember<CameraShakeShakeTrackData>(
        reflect::TypeOf<CameraShakeShake>(),
        {Id::PARAM_CAMERA_SHAKE_SHAKE, Id::PROPERTY_CAMERA_SHAKE_SHAKE, "CameraShakeShake", "动画震屏(2)"},
        [](Object* component) {
          // A component of another type gives an empty value, while a controller without an event
          // gives the default one.
          const CameraShakeShake* controller = ComponentAs<CameraShakeShake>(component);
          return controller ? reflect::Value(controller->SetShakeShakeEvent().value_or(CameraShakeShake::Event()))
                            : reflect::Value();
        },
        [] { return MakeRef<CameraShakeShakeTrackNode>(); });
    // The key type gets its own maker here; the registration above supplies only the track data
    // type and the node maker.
    PluginMaker().RegParamData(Id::PARAM_CAMERA_SHAKE_SHAKE, [] { return MakeRef<CameraShakeShakeParamData>(); });
  }
};

using CameraShakeShakePlugin = PluginBase<CameraShakeShakeClassInfo, CameraShakeShakePluginAttribute>;

// Indexed by the numeric value of ShakeEaseType, so the order must follow that enum.
constexpr std::string_view kEaseNames[] = {"FadeIn", "FadeOut", "Constant"};

}  // namespace

// Two keys that differ only in their amplitude curve count as equal, because the event comparison
// leaves the curve out.
bool CameraShakeShakeParamData::Equals(const StreamDataBase& other) const {
  const auto* same = dynamic_cast<const CameraShakeShakeParamData*>(&other);
  return same && ParamData::Equals(other) && param == same->param;
}

void CameraShakeShakeParamData::OnRead(ByteReader& reader) {
  ParamData::OnRead(reader);
  ReadValue(reader, param.enable);
  ReadValue(reader, param.frequency);
  ReadValue(reader, param.amplitude);
  ReadValue(reader, param.zSwith);
  ReadValue(reader, param.percentage);
  const int32_t count = reader.Read<int32_t>();
  // Without stored keys the curve stays as it was, which for a new key is the default line. An
  // empty curve that was saved therefore reads back as that line.
  if (count <= 0) return;
  // A count that the rest of the block cannot hold is damage, found before anything is made for it.
  const int64_t left = mBlockBeg + mBlockSize - static_cast<int64_t>(reader.Position());
  // A stored key takes 20 bytes, five values of four bytes. With 90 bytes left, 4 keys (80) pass
  // and 5 (100) fail. The product is taken in 64 bits because a count of 200,000,000 would need
  // 4,000,000,000, more than a 32-bit int holds.
  if (int64_t{count} * kStoredKeySize > left) Fail<FormatFailure>("a curve of {} keys overruns its block", count);
  // The default curve already has keys, which would otherwise stay in front of those read.
  // Clearing after the check leaves the curve intact when the read fails.
  param.mCurve_amplitude.keys.clear();
  for (int32_t i = 0; i < count; ++i) {
    CurveKey key;
    ReadValue(reader, key.inTangent);
    ReadValue(reader, key.outTangent);
    // Skips the unused tangent mode so that time and value are read from their own places.
    reader.Read<int32_t>();
    ReadValue(reader, key.time);
    ReadValue(reader, key.value);
    param.mCurve_amplitude.keys.push_back(key);
  }
}

// Must write the same fields in the same order and widths as OnRead, since nothing in the data
// marks where a field begins.
void CameraShakeShakeParamData::OnWrite(ByteWriter& writer) {
  ParamData::OnWrite(writer);
  WriteValue(writer, param.enable);
  WriteValue(writer, param.frequency);
  WriteValue(writer, param.amplitude);
  WriteValue(writer, param.zSwith);
  WriteValue(writer, param.percentage);
  writer.WriteCount(param.mCurve_amplitude.keys.size());
  for (const CurveKey& key : param.mCurve_amplitude.keys) {
    WriteValue(writer, key.inTangent);
    WriteValue(writer, key.outTangent);
    // Fills the tangent mode's place with zero, keeping each stored key at kStoredKeySize. A mode
    // read from older data is not carried over.
    WriteValue(writer, int32_t{0});
    WriteValue(writer, key.time);
    WriteValue(writer, key.value);
  }
}

std::string AnimCameraShakeController::Event::ToString() const {
  // As an unsigned index, a negative value becomes very large, so the single bound check below
  // prints "?" for values on either side of the name table. The text leaves out the duration.
  const auto ease = static_cast<size_t>(shakeEaseType);
  return fmt::format(
      "(enable:【{}】,shakeEaseType:【{}】,xAmplitude:【{}】,yAmplitude:【{}】,xShakeCount:【{}】,yShakeCount:【{}】)",
      enable ? "True" : "False", ease < std::size(kEaseNames) ? kEaseNames[ease] : "?", xAmplitude, yAmplitude,
      xShakeCount, yShakeCount);
}

int32_t AnimCameraShakeController::Event::GetHashCode() const {
  return ValueHash(enable) ^ ValueHash(static_cast<int32_t>(shakeEaseType)) ^ ValueHash(xAmplitude) ^
         ValueHash(yAmplitude) ^ ValueHash(xShakeCount) ^ ValueHash(yShakeCount);
}

// Subscribers are called before the event is stored, so one that reads SetCameraShake() during the
// call still sees the previous event. An event that is switched off is stored without being
// announced.
void AnimCameraShakeController::SetSetCameraShake(const Event& value) {
  if (value.enable && OnSetCameraShake)
    OnSetCameraShake.Raise(value.shakeEaseType, value.timeduration, value.xAmplitude, value.yAmplitude,
                           value.xShakeCount, value.yShakeCount);
  _eventSetCameraShake = value;
}

bool CameraShakeShake::Event::operator==(const Event& other) const {
  return enable == other.enable && frequency == other.frequency && amplitude == other.amplitude &&
         zSwith == other.zSwith && percentage == other.percentage;
}

// Progress is left out although operator== compares it. Equal events still share a hash; events
// that differ only in progress collide.
int32_t CameraShakeShake::Event::GetHashCode() const {
  return ValueHash(enable) ^ ValueHash(frequency) ^ ValueHash(amplitude) ^ ValueHash(zSwith);
}

std::string CameraShakeShake::Event::ToString() const {
  return fmt::format("(enable:【{}】,frequency:【{}】,amplitude:【{}】,zSwith:【{}】,percent:【{}】)",
                     enable ? "True" : "False", frequency, amplitude, zSwith ? "True" : "False", percentage);
}

// Spreads one amplitude and frequency over the axes. Amplitude 0.1 and frequency 20 give 0.1 and
// 20 for x, 0.2 and 32 for y, and 0.1 and 20 for z, or zeros for z when `zSwith` is off. A
// switched-off event leaves these values alone, so a shake that is running goes on with the
// earlier ones.
void CameraShakeShake::SetSetShakeShakeEvent(const Event& value) {
  if (value.enable) {
    _xAmp = value.amplitude * X_AMP_COEFF;
    _yAmp = value.amplitude * Y_AMP_COEFF;
    _xFreq = value.frequency * X_FREQ_COEFF;
    _yFreq = value.frequency * Y_FREQ_COEFF;
    _percentage = value.percentage;
    _zAmp = value.zSwith ? value.amplitude : 0;
    _zFreq = value.zSwith ? value.frequency : 0;
  }
  _shakeShakeEvent = value;
}

void CameraShakeShake::OnShakeShakeStart() {
  // A second start is ignored, since the adapter would otherwise record a position that may
  // already contain an offset as the camera's rest.
  if (_isShaking) return;
  _isShaking = true;
  if (_cameraShakeShakeAdapter) _cameraShakeShakeAdapter->OnShakeShakeStart();
}

// Reaches the adapter even when no shake is running, so an adapter has to accept an end without a
// start.
void CameraShakeShake::OnShakeShakeEnd() {
  _isShaking = false;
  if (_cameraShakeShakeAdapter) _cameraShakeShakeAdapter->OnShakeShakeEnd();
}

void CameraShakeShake::SetAdapter(std::shared_ptr<ICinemaCameraShakeShakeAdapter> adapter) {
  // Setting the same adapter again must stop here, or it would be destroyed and then kept in use.
  if (adapter == _cameraShakeShakeAdapter) return;
  if (_cameraShakeShakeAdapter) _cameraShakeShakeAdapter->Destroy();
  _cameraShakeShakeAdapter = std::move(adapter);
}

void CameraShakeShake::_OnInit() {
  MBCinemaBehaviour::_OnInit();
  _Reset();
}

void CameraShakeShake::_OnDestroy() {
  _Reset();
  MBCinemaBehaviour::_OnDestroy();
}

// Destroys the adapter but keeps the pointer. As this runs on both init and destroy, an adapter
// must accept repeated Destroy calls and may be used again after one. The last event is kept as
// well.
void CameraShakeShake::_Reset() {
  _isShaking = false;
  _percentage = _xOffsetAmp = _yOffsetAmp = _zOffsetAmp = 0;
  _xAmp = _yAmp = _zAmp = _xFreq = _yFreq = _zFreq = 0;
  if (_cameraShakeShakeAdapter) _cameraShakeShakeAdapter->Destroy();
}

void CameraShakeShake::_OnUpdate() {
  if (_isShaking && _cameraShakeShakeAdapter) _cameraShakeShakeAdapter->OnUpdate();
}

// Frequency counts full cycles over the span between two keys. At progress 0.25, x with amplitude
// 0.1 and frequency 1 gives 0.1 * sin(pi / 2) = 0.1, and y with 0.2 and 1.6 gives 0.2 * cos(0.8 *
// pi), about -0.16. At progress 0, x starts from zero but y and z start at their full amplitude.
// When not shaking, the offsets keep their last values.
void CameraShakeShake::OnLateFrame() {
  if (!_isShaking) return;
  const double turn = double{_percentage} * std::numbers::pi * 2;
  _xOffsetAmp = static_cast<float>(_xAmp * std::sin(turn * _xFreq));
  _yOffsetAmp = static_cast<float>(_yAmp * std::cos(turn * _yFreq));
  _zOffsetAmp = static_cast<float>(_zAmp * std::cos(turn * _zFreq));
  if (_cameraShakeShakeAdapter) _cameraShakeShakeAdapter->OnLateUpdate(_xOffsetAmp, _yOffsetAmp, _zOffsetAmp);
}

void CameraShakeShakeForEditorOnly::OnShakeShakeStart() { _camStartPos = GetTransform()->Position(); }

void CameraShakeShakeForEditorOnly::OnShakeShakeEnd() {
  // A zero `_camStartPos` stands for no recorded start, so destroying a component that never shook
  // does not move its object.
  if (_camStartPos != Vec3(0)) GetTransform()->SetPosition(_camStartPos);
}

void CameraShakeShakeForEditorOnly::OnUpdate() {
  Transform& camera = *GetTransform();
  _beforeBackPos = camera.Position();
  // The first test holds when the camera is still exactly where the last offset left it; the
  // second when nothing moved it between the last put-back and the last offset. Either one sends
  // it back to the start position. If both fail, something else has moved the camera and it stays
  // there.
  if (_beforeBackPos == _afterOffsetPos || _afterBackPos == _beforeOffsetPos) {
    camera.SetPosition(_camStartPos);
    _afterBackPos = _camStartPos;
  }
}

void CameraShakeShakeForEditorOnly::OnLateUpdate(float xOffsetAmp, float yOffsetAmp, float zOffsetAmp) {
  Transform& camera = *GetTransform();
  _beforeOffsetPos = camera.Position();
  camera.SetLocalPosition(camera.LocalPosition() + camera.Right() * xOffsetAmp + camera.Up() * yOffsetAmp +
                          camera.Forward() * zOffsetAmp);
  // Read back from the transform instead of computed, so that the exact comparison in OnUpdate can
  // match.
  _afterOffsetPos = camera.Position();
}

void ShakeCameraControllerForEitorOnly::OnFirstFrame() {
  _camera = GetComponent<Camera>();
  _timer.Redefine(1);
  // The timer begins as run out, so OnLateFrame adds no offset until Shake is called.
  _timer.Exceed();
  if (!_camFly && MakeFreeFlyCamera) _camFly = MakeFreeFlyCamera(*GetSceneObject());
}

// Stores the values for OnLateFrame and gives the timer the new length. A call during a running
// shake replaces that shake's values at once.
void ShakeCameraControllerForEitorOnly::Shake(ShakeEaseType easeType, float durationTime, float xAm, float yAm,
                                              float xShakeCount, float yShakeCount) {
  easeTye = easeType;
  xAmplitude = xAm;
  yAmplitude = yAm;
  xCount = xShakeCount;
  yCount = yShakeCount;
  timeduration = 1;
  _timer.Redefine(durationTime);
}

void ShakeCameraControllerForEitorOnly::OnFrame() {
  Transform& self = *GetTransform();
  // Takes back the last offset only if the object is still exactly where OnLateFrame left it; a
  // position set by anything else is kept.
  if (self.Position() == _afterOffsetPos) self.SetPosition(_beforeOffsetPos);
}

void ShakeCameraControllerForEitorOnly::OnLateFrame() {
  Transform& self = *GetTransform();
  _beforeOffsetPos = self.Position();
  if (_timer.IsExceed()) return;
  // Without a camera component no offset is added and the timer does not advance.
  if (_camera) {
    if (_timer.Increase(Time::Delta())) {
      _timer.Exceed();
    } else {
      const double unit = _timer.Unit();
      // A maximum of 1 makes this a plain factor for both amplitudes. Counts are half cycles, so 6
      // means three full swings. At unit 0.25 with FadeOut and the default amplitudes and counts,
      // the factor is 0.75, x is 0.75 * sin(1.5 * pi) = -0.75 and y is 0.75 * cos(3.75 * pi),
      // about 0.53.
      const float factor = _CaculateAmplitude(1, static_cast<float>(unit), easeTye);
      const Transform& camera = *_camera->GetTransform();
      const Vec3 offset =
          camera.Right() * static_cast<float>(xAmplitude * factor * std::sin(unit * std::numbers::pi * xCount)) +
          camera.Up() * static_cast<float>(yAmplitude * factor * std::cos(unit * std::numbers::pi * yCount));
      self.SetLocalPosition(self.LocalPosition() + offset);
    }
  }
  // Also reached on the frame when the timer runs out. No offset was added then, so this equals
  // `_beforeOffsetPos` and taking it back moves nothing.
  _afterOffsetPos = self.Position();
}

void ShakeCameraControllerForEitorOnly::UpdateBackUp() {
  for (const InputKey key : {InputKey::W, InputKey::S, InputKey::A, InputKey::D, InputKey::Q, InputKey::E}) {
    if (Input::IsHeld(key)) {
      // Zero marks the saved position as outdated; the first call with no key held then takes the
      // present position as the new one.
      _beforeOffsetPos = Vec3(0);
      return;
    }
  }
  if (_beforeOffsetPos == Vec3(0)) _beforeOffsetPos = GetTransform()->Position();
  GetTransform()->SetPosition(_beforeOffsetPos);
}

// With `maxAm` 2 at `unitTime` 0.25, FadeIn gives 0.5, FadeOut 1.5 and any other type the full 2.
float ShakeCameraControllerForEitorOnly::_CaculateAmplitude(float maxAm, float unitTime, ShakeEaseType easeType) {
  const float c = Clamp01(unitTime);
  switch (easeType) {
    case ShakeEaseType::FadeIn:
      return maxAm * c;
    case ShakeEaseType::FadeOut:
      return maxAm * (1 - c);
    default:
      return maxAm;
  }
}

void ListCameraShakePlugins() {
  AssemblyUtility::List<CameraShakePluginAttribute, CameraShakeSubPlugin>();
  AssemblyUtility::List<CameraShakeShakePluginAttribute, CameraShakeShakeSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, CameraShakeShakePlugin, CameraShakePlugin>();
}

void DescribeCameraShakes(reflect::Registry& types) {
  types.Class<AnimCameraShakeController, MBCinemaEventBehaviour>("Quorvel.Plugins.AnimCameraShakeController");
  // Setting IsShaking through this property changes the flag alone; the adapter hears of a start
  // or an end through the two methods.
  types.Class<CameraShakeShake, MBCinemaBehaviour>("Quorvel.Plugins.CameraShakeShake")
      .Property("IsShaking", &CameraShakeShake::IsShaking, &CameraShakeShake::SetIsShaking, reflect::NoPlayback)
      .Method("OnShakeShakeStart", &CameraShakeShake::OnShakeShakeStart)
      .Method("OnShakeShakeEnd", &CameraShakeShake::OnShakeShakeEnd);
  types.Class<CameraShakeShakeForEditorOnly, Component>("Quorvel.Plugins.CameraShakeShakeForEditorOnly");
  types.Class<ShakeCameraControllerForEitorOnly, Component>("Quorvel.Plugins.ShakeCameraControllerForEitorOnly")
      .Field("timeduration", &ShakeCameraControllerForEitorOnly::timeduration)
      .Field("xAmplitude", &ShakeCameraControllerForEitorOnly::xAmplitude)
      .Field("yAmplitude", &ShakeCameraControllerForEitorOnly::yAmplitude)
      .Field("xCount", &ShakeCameraControllerForEitorOnly::xCount)
      .Field("yCount", &ShakeCameraControllerForEitorOnly::yCount)
      .Field("easeTye", &ShakeCameraControllerForEitorOnly::easeTye)
      .Method("Shake", &ShakeCameraControllerForEitorOnly::Shake)
      .Method("UpdateBackUp", &ShakeCameraControllerForEitorOnly::UpdateBackUp);
}

}  // namespace quorvel::cinema::plugins
