#include "cutscene/plugins/scene/daytime.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/render/assets/texture.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = DaytimeController;

struct DaytimeClassInfo : ClassInfoT<Controller> {
  DaytimeClassInfo() : ClassInfoT("DayTime控制器") {}

 protected:
  std::vector<std::string_view> _funcMask() const override { return {"WeatherEnable", "NamePath"}; }
};
struct DaytimePluginAttribute : CustomCinemaPluginAttribute {};

using F = DayTimeFrame;
constexpr auto on = &DayTimeFrameData::enable;

/// One value of the frame: the member `field` of the entry `entry`, keyed by records of kind `Record`.
template <class Record, class Entry, class Owner, class Field>
struct DaytimeValue {
  int offset;
  const char* name;
  const char* displayName;
  Ref<Entry> DayTimeFrame::*entry;
  Field Owner::*field;

  void Install() const {
    using TVal = typename PropertyT<Record, Controller>::TVal;
    const auto slot = [entry = entry, field = field](Controller& controller) -> Field& {
      Owner& owner = *((*controller.Frame()).*entry);
      return owner.*field;
    };
    PropertyT<Record, Controller>::RegisterPlugins(
        {Id::PARAM_DAYTIME + offset, Id::PROPERTY_DAYTIME + offset, name, displayName},
        [slot](Controller& controller) { return static_cast<TVal>(slot(controller)); },
        [slot](Controller& controller, const TVal& value) { slot(controller) = static_cast<Field>(value); });
  }
};

template <class Record, class Entry, class Owner, class Field>
constexpr DaytimeValue<Record, Entry, Owner, Field> Value(int offset, const char* name, const char* displayName,
                                                          Ref<Entry> DayTimeFrame::*entry, Field Owner::*field) {
  return {offset, name, displayName, entry, field};
}

/// A switch of the controller itself, whose record and track may share one id.
struct DaytimeSwitch {
  int paramId;
  int propertyId;
  const char* name;
  const char* displayName;
  bool (Controller::*get)() const;
  void (Controller::*set)(bool);

  void Install() const {
    BoolPropertyT<Controller>::RegisterPlugins({paramId, propertyId, name, displayName}, get, set);
  }
};

constexpr DaytimeSwitch DaytimeFrameDataEnable{
    Id::PARAM_DAYTIME, Id::PROPERTY_DAYTIME,       "DaytimeEnable",
    "总开关",          &Controller::DaytimeEnable, &Controller::SetDaytimeEnable};
constexpr auto DaytimeSceneLightEnable = Value<BoolParamData>(1, "SceneLightEnable", "主光源/开关", &F::sceneLight, on);
constexpr auto DaytimeSceneLightColor =
    Value<ColorParamData>(2, "SceneLightColor", "主光源/颜色", &F::sceneLight, &DirLightFrameData::color);
constexpr auto DaytimeSceneLightIntensity =
    Value<FloatParamData>(3, "SceneLightIntensity", "主光源/强度", &F::sceneLight, &DirLightFrameData::intensity);
constexpr auto DaytimeDynamicLightFactorEnable =
    Value<BoolParamData>(11, "DynamicLightFactorEnable", "动态光源/开关", &F::dynamicLightFactor, on);
constexpr auto DaytimeDynamicLightFactor =
    Value<FloatParamData>(12, "DynamicLightFactor", "动态光源/系数", &F::dynamicLightFactor, &FloatFrameData::f);
constexpr auto DaytimeFogEnable = Value<BoolParamData>(21, "FogEnable", "雾/开关", &F::fog, on);
constexpr auto DaytimeFog = Value<BoolParamData>(22, "Fog", "雾/雾(Fog)", &F::fog, &FogFrameData::fog);
constexpr auto DaytimeFogMode = Value<EnumParamData>(23, "FogMode", "雾/模式", &F::fog, &FogFrameData::fogMode);
constexpr auto DaytimeFogColor = Value<ColorParamData>(24, "FogColor", "雾/颜色", &F::fog, &FogFrameData::fogColor);
constexpr auto DaytimeFogDensity =
    Value<FloatParamData>(25, "FogDensity", "雾/密度", &F::fog, &FogFrameData::fogDensity);
constexpr auto DaytimeFogStartDistance =
    Value<FloatParamData>(26, "FogStartDistance", "雾/起始距离", &F::fog, &FogFrameData::fogStartDistance);
constexpr auto DaytimeFogEndDistance =
    Value<FloatParamData>(27, "FogEndDistance", "雾/结束距离", &F::fog, &FogFrameData::fogEndDistance);
constexpr auto DaytimeAmbientSkyColorEnable =
    Value<BoolParamData>(31, "AmbientSkyColorEnable", "环境光/天顶开关", &F::ambientSkyColor, on);
constexpr auto DaytimeAmbientSkyColor =
    Value<ColorParamData>(32, "AmbientSkyColor", "环境光/天顶颜色", &F::ambientSkyColor, &ColorFrameData::color);
constexpr auto DaytimeAmbientEquatorColorEnable =
    Value<BoolParamData>(41, "AmbientEquatorColorEnable", "环境光/中层开关", &F::ambientEquatorColor, on);
constexpr auto DaytimeAmbientEquatorColor = Value<ColorParamData>(42, "AmbientEquatorColor", "环境光/中层颜色",
                                                                  &F::ambientEquatorColor, &ColorFrameData::color);
constexpr auto DaytimeAmbientGroundColorEnable =
    Value<BoolParamData>(51, "AmbientGroundColorEnable", "环境光/地表开关", &F::ambientGroundColor, on);
constexpr auto DaytimeAmbientGroundColor =
    Value<ColorParamData>(52, "AmbientGroundColor", "环境光/地表颜色", &F::ambientGroundColor, &ColorFrameData::color);
constexpr auto DaytimeShadowStrengthEnable =
    Value<BoolParamData>(61, "ShadowStrengthEnable", "阴影/强度开关", &F::shadowStrength, on);
constexpr auto DaytimeShadowStrength =
    Value<FloatParamData>(62, "ShadowStrength", "阴影/强度", &F::shadowStrength, &FloatFrameData::f);
constexpr auto DaytimeEntityShadowColorEnable =
    Value<BoolParamData>(71, "EntityShadowColorEnable", "阴影/片区颜色开关", &F::entityShadowColor, on);
constexpr auto DaytimeEntityShadowColor =
    Value<ColorParamData>(72, "EntityShadowColor", "阴影/片区颜色", &F::entityShadowColor, &ColorFrameData::color);
constexpr auto DaytimeSkyUpColorEnable =
    Value<BoolParamData>(81, "SkyUpColorEnable", "天空/天顶开关", &F::skyUpColor, on);
constexpr auto DaytimeSkyUpColor =
    Value<ColorParamData>(82, "SkyUpColor", "天空/天顶颜色", &F::skyUpColor, &ColorFrameData::color);
constexpr auto DaytimeSkyDownColorEnable =
    Value<BoolParamData>(91, "SkyDownColorEnable", "天空/天底开关", &F::skyDownColor, on);
constexpr auto DaytimeSkyDownColor =
    Value<ColorParamData>(92, "SkyDownColor", "天空/天底颜色", &F::skyDownColor, &ColorFrameData::color);
constexpr auto DaytimeSkyBlendEnable = Value<BoolParamData>(101, "SkyBlendEnable", "天空/过度开关", &F::skyBlend, on);
constexpr auto DaytimeSkyBlend = Value<Vector2ParamData>(102, "SkyBlend", "天空/过度", &F::skyBlend, &V2FrameData::v2);
constexpr auto DaytimeCloudBrightEnable =
    Value<BoolParamData>(111, "CloudBrightEnable", "云层/亮度开关", &F::cloudBright, on);
constexpr auto DaytimeCloudBright =
    Value<FloatParamData>(112, "CloudBright", "云层/亮度", &F::cloudBright, &FloatFrameData::f);
constexpr auto DaytimeCloudColorEnable =
    Value<BoolParamData>(121, "CloudColorEnable", "云层/颜色开关", &F::cloudColor, on);
constexpr auto DaytimeCloudColor =
    Value<ColorParamData>(122, "CloudColor", "云层/颜色", &F::cloudColor, &ColorFrameData::color);
constexpr auto DaytimeCloudNoiseBiasEnable =
    Value<BoolParamData>(131, "CloudNoiseBiasEnable", "云层/密度开关", &F::cloudNoiseBias, on);
constexpr auto DaytimeCloudNoiseBias =
    Value<FloatParamData>(132, "CloudNoiseBias", "云层/密度", &F::cloudNoiseBias, &FloatFrameData::f);
constexpr auto DaytimeLutFactorEnable =
    Value<BoolParamData>(141, "LutFactorEnable", "颜色矫正(仅在天气生效)/开关", &F::lutFactor, on);
constexpr auto DaytimeLutFactor =
    Value<FloatParamData>(142, "LutFactor", "颜色矫正(仅在天气生效)/系数", &F::lutFactor, &FloatFrameData::f);
constexpr auto DaytimeBloomEnable = Value<BoolParamData>(151, "BloomEnable", "辉光/开关", &F::bloom, on);
constexpr auto DaytimeBloomThreshold =
    Value<FloatParamData>(152, "BloomThreshold", "辉光/阈值(Threshold)", &F::bloom, &BloomFrameData::threshold);
constexpr auto DaytimeBloomLowAngle =
    Value<FloatParamData>(153, "BloomLowAngle", "辉光/低角(LowAngle)", &F::bloom, &BloomFrameData::lowAngle);
constexpr auto DaytimeBloomHighAngle =
    Value<FloatParamData>(154, "BloomHighAngle", "辉光/高角(HighAngle)", &F::bloom, &BloomFrameData::highAngle);
constexpr auto DaytimeBloomIntensity =
    Value<FloatParamData>(155, "BloomIntensity", "辉光/强度(Intensity)", &F::bloom, &BloomFrameData::intensity);
// The name path has a member of its own but no track.
constexpr DaytimeSwitch DaytimeWeatherEnable{
    Id::PARAM_DT_WEATHER_ENABLE, Id::PARAM_DT_WEATHER_ENABLE,  "WeatherEnable", "天气开关",
    &Controller::WeatherEnable,  &Controller::SetWeatherEnable};

struct DaytimeSubPlugin : ICinemaPlugin {
  void Install() override {
    const auto install = [](const auto&... values) { (values.Install(), ...); };
    install(DaytimeFrameDataEnable, DaytimeSceneLightEnable, DaytimeSceneLightColor, DaytimeSceneLightIntensity,
            DaytimeDynamicLightFactorEnable, DaytimeDynamicLightFactor, DaytimeFogEnable, DaytimeFog, DaytimeFogMode,
            DaytimeFogColor, DaytimeFogDensity, DaytimeFogStartDistance, DaytimeFogEndDistance,
            DaytimeAmbientSkyColorEnable, DaytimeAmbientSkyColor, DaytimeAmbientEquatorColorEnable,
            DaytimeAmbientEquatorColor, DaytimeAmbientGroundColorEnable, DaytimeAmbientGroundColor,
            DaytimeShadowStrengthEnable, DaytimeShadowStrength, DaytimeEntityShadowColorEnable,
            DaytimeEntityShadowColor, DaytimeSkyUpColorEnable, DaytimeSkyUpColor, DaytimeSkyDownColorEnable,
            DaytimeSkyDownColor, DaytimeSkyBlendEnable, DaytimeSkyBlend, DaytimeCloudBrightEnable, DaytimeCloudBright,
            DaytimeCloudColorEnable, DaytimeCloudColor, DaytimeCloudNoiseBiasEnable, DaytimeCloudNoiseBias,
            DaytimeLutFactorEnable, DaytimeLutFactor, DaytimeBloomEnable, DaytimeBloomThreshold, DaytimeBloomLowAngle,
            DaytimeBloomHighAngle, DaytimeBloomIntensity, DaytimeWeatherEnable);
  }
};

using DaytimePlugin = PluginBase<DaytimeClassInfo, DaytimePluginAttribute>;

}  // namespace

void DaytimeController::SetFrame(Ref<DayTimeFrame> frame) {
  Ref<Texture> texture = _dayTimeFrame ? _dayTimeFrame->bgTexture : nullptr;
  _dayTimeFrame = std::move(frame);
  if (_dayTimeFrame) _dayTimeFrame->bgTexture = std::move(texture);
}

void DaytimeController::SetDaytimeEnable(bool enable) {
  if (enable == _daytimeEnable) return;
  _daytimeEnable = enable;
  (enable ? OnDaytimeEnable : OnDaytimeDisable).Raise(*this);
}

void DaytimeController::SetWeatherEnable(bool enable) {
  _weatherEnable = enable;
  OnWeatherEnable.Raise(*this, enable);
}

void DaytimeController::SetNamePath(std::string path) {
  _namePath = std::move(path);
  OnChangeDaytime.Raise(*this, _namePath);
}

void ListDaytimePlugins() {
  AssemblyUtility::List<DaytimePluginAttribute, DaytimeSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, DaytimePlugin>();
}

}  // namespace quorvel::cinema::plugins
