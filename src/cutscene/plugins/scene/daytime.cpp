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

/// One value of the frame: the member `field` of the entry `entry`, keyed by records of kind `Record`.
template <class Record, class Entry, class Owner, class Field>
void Value(int offset, const char* name, const char* displayName, Ref<Entry> DayTimeFrame::*entry,
           Field Owner::*field) {
  using TVal = typename PropertyT<Record, Controller>::TVal;
  const auto slot = [entry, field](Controller& controller) -> Field& {
    Owner& owner = *((*controller.Frame()).*entry);
    return owner.*field;
  };
  PropertyT<Record, Controller>::RegisterPlugins(
      {Id::PARAM_DAYTIME + offset, Id::PROPERTY_DAYTIME + offset, name, displayName},
      [slot](Controller& controller) { return static_cast<TVal>(slot(controller)); },
      [slot](Controller& controller, const TVal& value) { slot(controller) = static_cast<Field>(value); });
}

struct DaytimeSubPlugin : ICinemaPlugin {
  void Install() override {
    using F = DayTimeFrame;
    using B = BoolParamData;
    using C = ColorParamData;
    using R = FloatParamData;
    const auto on = &DayTimeFrameData::enable;
    BoolPropertyT<Controller>::RegisterPlugins(
        {Id::PARAM_DAYTIME, Id::PROPERTY_DAYTIME, "DaytimeEnable", "总开关"},
        [](Controller& controller) { return controller._daytimeEnable; },
        [](Controller& controller, const bool& value) { controller.SetDaytimeEnable(value); });
    Value<B>(1, "SceneLightEnable", "主光源/开关", &F::sceneLight, on);
    Value<C>(2, "SceneLightColor", "主光源/颜色", &F::sceneLight, &DirLightFrameData::color);
    Value<R>(3, "SceneLightIntensity", "主光源/强度", &F::sceneLight, &DirLightFrameData::intensity);
    Value<B>(11, "DynamicLightFactorEnable", "动态光源/开关", &F::dynamicLightFactor, on);
    Value<R>(12, "DynamicLightFactor", "动态光源/系数", &F::dynamicLightFactor, &FloatFrameData::f);
    Value<B>(21, "FogEnable", "雾/开关", &F::fog, on);
    Value<B>(22, "Fog", "雾/雾(Fog)", &F::fog, &FogFrameData::fog);
    Value<EnumParamData>(23, "FogMode", "雾/模式", &F::fog, &FogFrameData::fogMode);
    Value<C>(24, "FogColor", "雾/颜色", &F::fog, &FogFrameData::fogColor);
    Value<R>(25, "FogDensity", "雾/密度", &F::fog, &FogFrameData::fogDensity);
    Value<R>(26, "FogStartDistance", "雾/起始距离", &F::fog, &FogFrameData::fogStartDistance);
    Value<R>(27, "FogEndDistance", "雾/结束距离", &F::fog, &FogFrameData::fogEndDistance);
    Value<B>(31, "AmbientSkyColorEnable", "环境光/天顶开关", &F::ambientSkyColor, on);
    Value<C>(32, "AmbientSkyColor", "环境光/天顶颜色", &F::ambientSkyColor, &ColorFrameData::color);
    Value<B>(41, "AmbientEquatorColorEnable", "环境光/中层开关", &F::ambientEquatorColor, on);
    Value<C>(42, "AmbientEquatorColor", "环境光/中层颜色", &F::ambientEquatorColor, &ColorFrameData::color);
    Value<B>(51, "AmbientGroundColorEnable", "环境光/地表开关", &F::ambientGroundColor, on);
    Value<C>(52, "AmbientGroundColor", "环境光/地表颜色", &F::ambientGroundColor, &ColorFrameData::color);
    Value<B>(61, "ShadowStrengthEnable", "阴影/强度开关", &F::shadowStrength, on);
    Value<R>(62, "ShadowStrength", "阴影/强度", &F::shadowStrength, &FloatFrameData::f);
    Value<B>(71, "EntityShadowColorEnable", "阴影/片区颜色开关", &F::entityShadowColor, on);
    Value<C>(72, "EntityShadowColor", "阴影/片区颜色", &F::entityShadowColor, &ColorFrameData::color);
    Value<B>(81, "SkyUpColorEnable", "天空/天顶开关", &F::skyUpColor, on);
    Value<C>(82, "SkyUpColor", "天空/天顶颜色", &F::skyUpColor, &ColorFrameData::color);
    Value<B>(91, "SkyDownColorEnable", "天空/天底开关", &F::skyDownColor, on);
    Value<C>(92, "SkyDownColor", "天空/天底颜色", &F::skyDownColor, &ColorFrameData::color);
    Value<B>(101, "SkyBlendEnable", "天空/过度开关", &F::skyBlend, on);
    Value<Vector2ParamData>(102, "SkyBlend", "天空/过度", &F::skyBlend, &V2FrameData::v2);
    Value<B>(111, "CloudBrightEnable", "云层/亮度开关", &F::cloudBright, on);
    Value<R>(112, "CloudBright", "云层/亮度", &F::cloudBright, &FloatFrameData::f);
    Value<B>(121, "CloudColorEnable", "云层/颜色开关", &F::cloudColor, on);
    Value<C>(122, "CloudColor", "云层/颜色", &F::cloudColor, &ColorFrameData::color);
    Value<B>(131, "CloudNoiseBiasEnable", "云层/密度开关", &F::cloudNoiseBias, on);
    Value<R>(132, "CloudNoiseBias", "云层/密度", &F::cloudNoiseBias, &FloatFrameData::f);
    Value<B>(141, "LutFactorEnable", "颜色矫正(仅在天气生效)/开关", &F::lutFactor, on);
    Value<R>(142, "LutFactor", "颜色矫正(仅在天气生效)/系数", &F::lutFactor, &FloatFrameData::f);
    Value<B>(151, "BloomEnable", "辉光/开关", &F::bloom, on);
    Value<R>(152, "BloomThreshold", "辉光/阈值(Threshold)", &F::bloom, &BloomFrameData::threshold);
    Value<R>(153, "BloomLowAngle", "辉光/低角(LowAngle)", &F::bloom, &BloomFrameData::lowAngle);
    Value<R>(154, "BloomHighAngle", "辉光/高角(HighAngle)", &F::bloom, &BloomFrameData::highAngle);
    Value<R>(155, "BloomIntensity", "辉光/强度(Intensity)", &F::bloom, &BloomFrameData::intensity);
    // The weather switch's record and track share one id. The name path has a member of its own but no track.
    BoolPropertyT<Controller>::RegisterPlugins(
        {Id::PARAM_DT_WEATHER_ENABLE, Id::PARAM_DT_WEATHER_ENABLE, "WeatherEnable", "天气开关"},
        &Controller::WeatherEnable, &Controller::SetWeatherEnable);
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
