/*
 * Puts the day-time look of a cutscene behind keyed tracks and reflected properties. Each frame
 * value is a constant whose type names an entry of the frame and a member inside it, and one walk
 * over these constants feeds both the track installation and the property list. A write through
 * such a value lands straight in the frame that the controller holds and raises no event, while
 * the controller's own switches and its path go through setters that do. The frame can be
 * exchanged at run time, so an access looks it up again through the controller, and a frame has to
 * be held at that moment.
 */
#include "cutscene/plugins/scene/daytime.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "stage/daytime/day_time_frame.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = DaytimeController;

struct DaytimeClassInfo : ClassInfoT<Controller> {
  DaytimeClassInfo() : ClassInfoT("DayTime控制器") {}

 protected:
  // The strings match the property names given in DescribeDaytimeController, so a rename has to be
  // made in both places. They are literals, so the views outlive the returned vector.
  std::vector<std::string_view> _funcMask() const override { return {"WeatherEnable", "NamePath"}; }
};
// An empty type used as a key: ListDaytimePlugins lists DaytimeSubPlugin under it, and
// DaytimePlugin passes the same type to its base.
struct DaytimePluginAttribute : CustomCinemaPluginAttribute {};

using F = DayTimeFrame;
// A pointer to a member of the common base, so the one constant reaches the enable flag in every
// kind of entry that derives from DayTimeFrameData.
constexpr auto on = &DayTimeFrameData::enable;

/// One value of the frame: the member `kField` of the entry `kEntry`, keyed by records of kind `Record`. The
/// controller offers it as a property of the same name.
template <class Record, auto kEntry, auto kField>
struct DaytimeValue {
  // Added to both PARAM_DAYTIME and PROPERTY_DAYTIME. Offset 0 is taken by the main switch below,
  // so values start at 1, and each offset may be used just once.
  int offset;
  const char* name;
  const char* displayName;

  // Goes from the frame to its entry to the member and returns a reference into the frame itself.
  // Neither the frame nor the entry is tested for null, so both must exist. Asking the controller
  // each time, rather than keeping the reference, makes the access follow a later SetFrame.
  static auto& Slot(Controller& controller) { return (*((*controller.Frame()).*kEntry)).*kField; }
  using Field = std::remove_reference_t<decltype(Slot(std::declval<Controller&>()))>;
  static Field Get(Controller& controller) { return Slot(controller); }
  // Writes the one member only. Keying a colour does not turn on the enable flag of its entry,
  // which has a value of its own.
  static void Set(Controller& controller, Field value) { Slot(controller) = value; }

  // Registers the track under two ids derived from the offset: FogColor, with offset 24, gets
  // PARAM_DAYTIME + 24 and PROPERTY_DAYTIME + 24.
  void Install() const {
    using TVal = typename PropertyT<Record, Controller>::TVal;
    // The record's value type and the member's type need not be the same, as with the fog mode,
    // which is keyed through EnumParamData. The casts in the two callbacks bridge them in both
    // directions.
    PropertyT<Record, Controller>::RegisterPlugins(
        {Id::PARAM_DAYTIME + offset, Id::PROPERTY_DAYTIME + offset, name, displayName},
        [](Controller& controller) { return static_cast<TVal>(Get(controller)); },
        [](Controller& controller, const TVal& value) { Set(controller, static_cast<Field>(value)); });
  }
  // Uses the member's own type, without the record's value type in between, so a property and a
  // track can differ in type while they edit the same member.
  void Describe(reflect::ClassBuilder<Controller>& controller) const {
    controller.Property(name, &Get, &Set, reflect::NoPlayback);
  }
};

// Lets a declaration name just the record, the entry and the member. These are part of the
// result's type, so values of different members have different types and cannot share a plain
// array.
template <class Record, auto kEntry, auto kField>
constexpr DaytimeValue<Record, kEntry, kField> Value(int offset, const char* name, const char* displayName) {
  return {offset, name, displayName};
}

/// A switch of the controller itself, whose record and track may share one id.
struct DaytimeSwitch {
  int paramId;
  int propertyId;
  const char* name;
  const char* displayName;
  // Member functions instead of a place in the frame, so a keyed write runs the controller's
  // setter and raises its events.
  bool (Controller::*get)() const;
  void (Controller::*set)(bool);

  void Install() const {
    BoolPropertyT<Controller>::RegisterPlugins({paramId, propertyId, name, displayName}, get, set);
  }
};

// Takes the base ids themselves, which is why no value below may use offset 0.
constexpr DaytimeSwitch DaytimeFrameDataEnable{
    Id::PARAM_DAYTIME, Id::PROPERTY_DAYTIME,       "DaytimeEnable",
    "总开关",          &Controller::DaytimeEnable, &Controller::SetDaytimeEnable};
// Offsets go in groups of ten, one group for each entry: the enable flag ends in 1 and the members
// follow. The scene light has 1 to 3, the dynamic light factor 11 and 12, and the fog 21 to 27.
constexpr auto DaytimeSceneLightEnable = Value<BoolParamData, &F::sceneLight, on>(1, "SceneLightEnable", "主光源/开关");
constexpr auto DaytimeSceneLightColor =
    Value<ColorParamData, &F::sceneLight, &DirLightFrameData::color>(2, "SceneLightColor", "主光源/颜色");
constexpr auto DaytimeSceneLightIntensity =
    Value<FloatParamData, &F::sceneLight, &DirLightFrameData::intensity>(3, "SceneLightIntensity", "主光源/强度");
constexpr auto DaytimeDynamicLightFactorEnable =
    Value<BoolParamData, &F::dynamicLightFactor, on>(11, "DynamicLightFactorEnable", "动态光源/开关");
constexpr auto DaytimeDynamicLightFactor =
    Value<FloatParamData, &F::dynamicLightFactor, &FloatFrameData::f>(12, "DynamicLightFactor", "动态光源/系数");
constexpr auto DaytimeFogEnable = Value<BoolParamData, &F::fog, on>(21, "FogEnable", "雾/开关");
// The fog has two separate switches: FogEnable writes the flag that all entries share, and this
// one writes the member `fog` of the fog entry.
constexpr auto DaytimeFog = Value<BoolParamData, &F::fog, &FogFrameData::fog>(22, "Fog", "雾/雾(Fog)");
constexpr auto DaytimeFogMode = Value<EnumParamData, &F::fog, &FogFrameData::fogMode>(23, "FogMode", "雾/模式");
constexpr auto DaytimeFogColor = Value<ColorParamData, &F::fog, &FogFrameData::fogColor>(24, "FogColor", "雾/颜色");
constexpr auto DaytimeFogDensity =
    Value<FloatParamData, &F::fog, &FogFrameData::fogDensity>(25, "FogDensity", "雾/密度");
constexpr auto DaytimeFogStartDistance =
    Value<FloatParamData, &F::fog, &FogFrameData::fogStartDistance>(26, "FogStartDistance", "雾/起始距离");
constexpr auto DaytimeFogEndDistance =
    Value<FloatParamData, &F::fog, &FogFrameData::fogEndDistance>(27, "FogEndDistance", "雾/结束距离");
constexpr auto DaytimeAmbientSkyColorEnable =
    Value<BoolParamData, &F::ambientSkyColor, on>(31, "AmbientSkyColorEnable", "环境光/天顶开关");
constexpr auto DaytimeAmbientSkyColor =
    Value<ColorParamData, &F::ambientSkyColor, &ColorFrameData::color>(32, "AmbientSkyColor", "环境光/天顶颜色");
constexpr auto DaytimeAmbientEquatorColorEnable =
    Value<BoolParamData, &F::ambientEquatorColor, on>(41, "AmbientEquatorColorEnable", "环境光/中层开关");
constexpr auto DaytimeAmbientEquatorColor = Value<ColorParamData, &F::ambientEquatorColor, &ColorFrameData::color>(
    42, "AmbientEquatorColor", "环境光/中层颜色");
constexpr auto DaytimeAmbientGroundColorEnable =
    Value<BoolParamData, &F::ambientGroundColor, on>(51, "AmbientGroundColorEnable", "环境光/地表开关");
constexpr auto DaytimeAmbientGroundColor =
    Value<ColorParamData, &F::ambientGroundColor, &ColorFrameData::color>(52, "AmbientGroundColor", "环境光/地表颜色");
constexpr auto DaytimeShadowStrengthEnable =
    Value<BoolParamData, &F::shadowStrength, on>(61, "ShadowStrengthEnable", "阴影/强度开关");
constexpr auto DaytimeShadowStrength =
    Value<FloatParamData, &F::shadowStrength, &FloatFrameData::f>(62, "ShadowStrength", "阴影/强度");
constexpr auto DaytimeEntityShadowColorEnable =
    Value<BoolParamData, &F::entityShadowColor, on>(71, "EntityShadowColorEnable", "阴影/片区颜色开关");
constexpr auto DaytimeEntityShadowColor =
    Value<ColorParamData, &F::entityShadowColor, &ColorFrameData::color>(72, "EntityShadowColor", "阴影/片区颜色");
constexpr auto DaytimeSkyUpColorEnable =
    Value<BoolParamData, &F::skyUpColor, on>(81, "SkyUpColorEnable", "天空/天顶开关");
constexpr auto DaytimeSkyUpColor =
    Value<ColorParamData, &F::skyUpColor, &ColorFrameData::color>(82, "SkyUpColor", "天空/天顶颜色");
constexpr auto DaytimeSkyDownColorEnable =
    Value<BoolParamData, &F::skyDownColor, on>(91, "SkyDownColorEnable", "天空/天底开关");
constexpr auto DaytimeSkyDownColor =
    Value<ColorParamData, &F::skyDownColor, &ColorFrameData::color>(92, "SkyDownColor", "天空/天底颜色");
constexpr auto DaytimeSkyBlendEnable = Value<BoolParamData, &F::skyBlend, on>(101, "SkyBlendEnable", "天空/过度开关");
constexpr auto DaytimeSkyBlend = Value<Vector2ParamData, &F::skyBlend, &V2FrameData::v2>(102, "SkyBlend", "天空/过度");
constexpr auto DaytimeCloudBrightEnable =
    Value<BoolParamData, &F::cloudBright, on>(111, "CloudBrightEnable", "云层/亮度开关");
constexpr auto DaytimeCloudBright =
    Value<FloatParamData, &F::cloudBright, &FloatFrameData::f>(112, "CloudBright", "云层/亮度");
constexpr auto DaytimeCloudColorEnable =
    Value<BoolParamData, &F::cloudColor, on>(121, "CloudColorEnable", "云层/颜色开关");
constexpr auto DaytimeCloudColor =
    Value<ColorParamData, &F::cloudColor, &ColorFrameData::color>(122, "CloudColor", "云层/颜色");
constexpr auto DaytimeCloudNoiseBiasEnable =
    Value<BoolParamData, &F::cloudNoiseBias, on>(131, "CloudNoiseBiasEnable", "云层/密度开关");
constexpr auto DaytimeCloudNoiseBias =
    Value<FloatParamData, &F::cloudNoiseBias, &FloatFrameData::f>(132, "CloudNoiseBias", "云层/密度");
constexpr auto DaytimeLutFactorEnable =
    Value<BoolParamData, &F::lutFactor, on>(141, "LutFactorEnable", "颜色矫正(仅在天气生效)/开关");
constexpr auto DaytimeLutFactor =
    Value<FloatParamData, &F::lutFactor, &FloatFrameData::f>(142, "LutFactor", "颜色矫正(仅在天气生效)/系数");
constexpr auto DaytimeBloomEnable = Value<BoolParamData, &F::bloom, on>(151, "BloomEnable", "辉光/开关");
constexpr auto DaytimeBloomThreshold =
    Value<FloatParamData, &F::bloom, &BloomFrameData::threshold>(152, "BloomThreshold", "辉光/阈值(Threshold)");
constexpr auto DaytimeBloomLowAngle =
    Value<FloatParamData, &F::bloom, &BloomFrameData::lowAngle>(153, "BloomLowAngle", "辉光/低角(LowAngle)");
constexpr auto DaytimeBloomHighAngle =
    Value<FloatParamData, &F::bloom, &BloomFrameData::highAngle>(154, "BloomHighAngle", "辉光/高角(HighAngle)");
constexpr auto DaytimeBloomIntensity =
    Value<FloatParamData, &F::bloom, &BloomFrameData::intensity>(155, "BloomIntensity", "辉光/强度(Intensity)");
// Lies outside the PARAM_DAYTIME numbering and uses one id for both record and track.
constexpr DaytimeSwitch DaytimeWeatherEnable{
    Id::PARAM_DT_WEATHER_ENABLE, Id::PARAM_DT_WEATHER_ENABLE,  "WeatherEnable", "天气开关",
    &Controller::WeatherEnable,  &Controller::SetWeatherEnable};

/// Declared with its ids like the others, but not installed: no track reaches `NamePath`.
[[maybe_unused]] constexpr struct {
  int id = Id::PARAM_DT_NAME_PATH;
  const char* name = "NamePath";
  const char* displayName = "资源路径";
} DaytimeNamePath;

/// Calls `act` on each value of the frame, in the order of installation.
template <class Act>
void ForEachValue(Act&& act) {
  // The comma fold runs from left to right, which gives the fixed order. The lambda is generic
  // because each value has its own type, so `act` must accept any of them.
  const auto each = [&](const auto&... values) { (act(values), ...); };
  // A value declared above but left out here would get neither a track nor a property. The two
  // switches are absent because DaytimeSubPlugin installs them itself and
  // DescribeDaytimeController names their properties by hand.
  each(DaytimeSceneLightEnable, DaytimeSceneLightColor, DaytimeSceneLightIntensity, DaytimeDynamicLightFactorEnable,
       DaytimeDynamicLightFactor, DaytimeFogEnable, DaytimeFog, DaytimeFogMode, DaytimeFogColor, DaytimeFogDensity,
       DaytimeFogStartDistance, DaytimeFogEndDistance, DaytimeAmbientSkyColorEnable, DaytimeAmbientSkyColor,
       DaytimeAmbientEquatorColorEnable, DaytimeAmbientEquatorColor, DaytimeAmbientGroundColorEnable,
       DaytimeAmbientGroundColor, DaytimeShadowStrengthEnable, DaytimeShadowStrength, DaytimeEntityShadowColorEnable,
       DaytimeEntityShadowColor, DaytimeSkyUpColorEnable, DaytimeSkyUpColor, DaytimeSkyDownColorEnable,
       DaytimeSkyDownColor, DaytimeSkyBlendEnable, DaytimeSkyBlend, DaytimeCloudBrightEnable, DaytimeCloudBright,
       DaytimeCloudColorEnable, DaytimeCloudColor, DaytimeCloudNoiseBiasEnable, DaytimeCloudNoiseBias,
       DaytimeLutFactorEnable, DaytimeLutFactor, DaytimeBloomEnable, DaytimeBloomThreshold, DaytimeBloomLowAngle,
       DaytimeBloomHighAngle, DaytimeBloomIntensity);
}

// Registers the main switch first, then the frame values, then the weather switch.
struct DaytimeSubPlugin : ICinemaPlugin {
  void Install() override {
    DaytimeFrameDataEnable.Install();
    ForEachValue([](const auto& value) { value.Install(); });
    DaytimeWeatherEnable.Install();
  }
};

using DaytimePlugin = PluginBase<DaytimeClassInfo, DaytimePluginAttribute>;

}  // namespace

// Starts with a frame of its own, so the accessors that go through the frame have one to work on
// before SetFrame is called.
DaytimeController::DaytimeController() : _dayTimeFrame(MakeRef<DayTimeFrame>()) {}

Ref<Texture> DaytimeController::bgTexture() const { return _dayTimeFrame->bgTexture; }
// The tint is reached through the frame like the keyed values, but it is not among them: it is
// offered as a property only. The four tint accessors need a frame that is not null.
Color DaytimeController::BgTintColor() const { return _dayTimeFrame->bgTintColor->color; }
void DaytimeController::SetBgTintColor(Color color) { _dayTimeFrame->bgTintColor->color = color; }
bool DaytimeController::BgTintColorEnable() const { return _dayTimeFrame->bgTintColor->enable; }
void DaytimeController::SetBgTintColorEnable(bool enable) { _dayTimeFrame->bgTintColor->enable = enable; }

void DaytimeController::SetFrame(Ref<DayTimeFrame> frame) {
  // Has to be read before the assignment below, which may release the old frame. The reference is
  // copied, not moved out, so another holder of the old frame still finds its texture there.
  Ref<Texture> texture = _dayTimeFrame ? _dayTimeFrame->bgTexture : nullptr;
  _dayTimeFrame = std::move(frame);
  // Overwrites whatever texture the new frame brought. If no frame was held before, that means
  // null. Setting a null frame drops the carried texture, so it does not return with the next
  // frame.
  if (_dayTimeFrame) _dayTimeFrame->bgTexture = std::move(texture);
}

void DaytimeController::SetDaytimeEnable(bool enable) {
  // A track may write the same value again and again, and only a real change is announced. The
  // flag starts as true, so a first call with true raises nothing, and a first call with false
  // raises OnDaytimeDisable once.
  if (enable == _daytimeEnable) return;
  // Stored before the event, so a listener that asks the controller sees the new state.
  _daytimeEnable = enable;
  (enable ? OnDaytimeEnable : OnDaytimeDisable).Raise(*this);
}

void DaytimeController::SetWeatherEnable(bool enable) {
  // No test for an equal value here: three calls with true raise the event three times, so
  // listeners must bear repeats.
  _weatherEnable = enable;
  OnWeatherEnable.Raise(*this, enable);
}

void DaytimeController::SetNamePath(std::string path) {
  _namePath = std::move(path);
  // Passes the member, because `path` has been moved from and no longer holds the text.
  OnChangeDaytime.Raise(*this, _namePath);
}

// Gives code outside this file a way to the values, which live in the unnamed namespace.
void DescribeDaytimeValues(reflect::ClassBuilder<DaytimeController>& controller) {
  ForEachValue([&](const auto& value) { value.Describe(controller); });
}

void ListDaytimePlugins() {
  // The sub-plugin is listed under the attribute type and the plugin under CinemaPlugin. Both
  // entries name the same attribute, which ties them together.
  AssemblyUtility::List<DaytimePluginAttribute, DaytimeSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, DaytimePlugin>();
}

void DescribeDaytimeController(reflect::Registry& types) {
  // The builder is kept in a variable because the frame values are added to the same class
  // afterwards. `bgTexture` is given a getter alone and so is read-only here; SetFrame is what
  // carries the texture along.
  auto daytime =
      types.Class<DaytimeController, MBCinemaBehaviour>("Quorvel.Plugins.DaytimeController")
          .Field("_daytimeEnable", &DaytimeController::_daytimeEnable, reflect::NoPlayback | reflect::kHidden)
          .Field("_dayTimeFrame", &DaytimeController::_dayTimeFrame, reflect::NoPlayback | reflect::kHidden)
          .Field("_weatherEnable", &DaytimeController::_weatherEnable, reflect::NoPlayback | reflect::kHidden)
          .Field("_namePath", &DaytimeController::_namePath, reflect::NoPlayback | reflect::kHidden)
          .Property("Frame", &DaytimeController::Frame, &DaytimeController::SetFrame, reflect::NoPlayback)
          .Property("DaytimeEnable", &DaytimeController::DaytimeEnable, &DaytimeController::SetDaytimeEnable,
                    reflect::NoPlayback)
          .Property("WeatherEnable", &DaytimeController::WeatherEnable, &DaytimeController::SetWeatherEnable,
                    reflect::NoPlayback)
          .Property("NamePath", &DaytimeController::NamePath, &DaytimeController::SetNamePath, reflect::NoPlayback)
          .Property("BgTintColor", &DaytimeController::BgTintColor, &DaytimeController::SetBgTintColor,
                    reflect::NoPlayback)
          .Property("BgTintColorEnable", &DaytimeController::BgTintColorEnable,
                    &DaytimeController::SetBgTintColorEnable, reflect::NoPlayback)
          .Property("bgTexture", &DaytimeController::bgTexture);
  // Adds one property for each value in ForEachValue. Their names must not collide with the ones
  // given above.
  DescribeDaytimeValues(daytime);
}

}  // namespace quorvel::cinema::plugins
