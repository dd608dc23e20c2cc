#pragma once

#include <string>
#include <vector>

#include "core/singleton_component.h"
#include "engine/base/lifetime/event.h"
#include "stage/daytime/day_time_frame.h"

namespace quorvel {

class AnyAsset;
class DayTimeObjHelper;
class DayTimeRootHelper;
class Renderer;
class ResourceRequest2;
class Transform;
class WeatherControl;

/// One weather over the day: its key frames blend in by its fade, and its instance shows while it runs.
class DayTimeWeather : public Object {
 public:
  /// The key under which a weather instance's component cache lists its weather components.
  static std::string_view WEATHER_CONTROL();

  void Begin(const std::string& name, float fadeTime);
  void Begin(const Ref<DayTimeAsset>& asset, float fadeTime);
  void End(float fadeTime);
  void Tick(float deltaTime);
  /// Empties the layer but keeps its active flag.
  void Clear();
  void Load();
  void Unload();
  void UpdateLoading();
  void OnLoaded(const Ref<DayTimeAsset>& asset);

  bool IsLoading() const { return static_cast<bool>(_loadReq); }
  bool IsLoaded() const { return static_cast<bool>(_dayTimeAsset); }
  float FadeProgress() const { return _fadeProgress; }
  bool IsActve() const { return _active; }
  bool IsRunning() const { return _active || _fadeProgress > 0; }
  const std::string& Path() const { return _path; }
  const Ref<DayTimeAsset>& GetDayTimeAsset() const { return _dayTimeAsset; }
  const std::vector<Ref<DayTimeFrame>>* Frames() const;
  Ref<Texture> LutTexture() const;
  bool SkyObjEnable() const { return _skyObjEnable; }
  void SetSkyObjEnable(bool enable);
  Handle<SceneObject> SkyObj() const { return _skyObj; }

 private:
  static float Speed(float fadeTime);

  float _fadeProgress = 0;
  float _fadeSpeed = 0;
  bool _active = false;
  std::vector<Handle<WeatherControl>> _weatherContorls;
  std::string _path;
  Ref<DayTimeAsset> _dayTimeAsset;
  Ref<ResourceRequest2> _loadReq;
  Ref<AnyAsset> _anyAsset;
  Handle<SceneObject> _skyObj;
  bool _skyObjEnable = true;
};

/// The time of day: advances a progress once a frame, samples the day's key frames and the running weathers at it, and
/// applies the result to the light, the fog, the ambient colours, the shadows and the post effects.
class DayTimeManager final : public SingletonComponent<DayTimeManager> {
 public:
  static constexpr std::string_view AUDIO_EVENT_STOP_WEATHER = "Stop_weather";
  /// Scripts may read and write it; the plan light is registered under it once, at start.
  static inline std::string PlanLightKey = "PLAN_LIGHT";
  static constexpr float ROTATION_TURN_OVER = 1.5f;
  /// The keys under which a sky's component cache lists its helpers, and a background's its renderers.
  static std::string_view DAY_TIME_OBJ_HELPER();
  static std::string_view RENDERER_TYPE();
  static inline int SHADER_COLOR_UP, SHADER_COLOR_DOWN, SHADER_BLEND, SHADER_CLOUD_HEIGHT, SHADER_CLOUD_BRIGHT,
      SHADER_CLOUD_COLOR, SHADER_CLOUD_SCROLL, SHADER_CLOUD_NOISEBIAS, SHADER_BG1, SHADER_BG2, SHADER_BG_TINT,
      SHADER_BG_PROGRESS, SHADER_BACKGROUND, SHADER_BG_WEATHER_A, SHADER_BG_WEATHER_B, SHADER_BG_LERP;

  /// Told of each new day phase before the scripts' listeners; the application connects the placed cutscenes.
  static inline Callback<void(int phase)> dayPhaseChanged;

  DayTimeManager();

  Ref<ResourceRequest2> LoadAsset(const std::string& name);
  void UnloadAsset();
  void SetAsset_Editor(const Ref<DayTimeAsset>& asset, bool reload);
  void SetProgress(float progress);
  void SetProgress_Editor(float progress);
  float GetProgress() const { return _progress; }
  void SetPlaySpeed(float speed);
  void DebugMode(bool show) { DebugLogShow = show; }
  void UpdateDayPhase(int phase);
  int GetCrtDayPhase() const { return _dayPhase; }
  Ref<DayTimeFrame> CloneFrame();
  const Ref<DayTimeFrame>& OverrideFrame() const { return _frameOverride; }
  void SetOverrideFrame(Ref<DayTimeFrame> frame) { _frameOverride = std::move(frame); }
  void StopWeatherUpdate(bool stop);
  Ref<ResourceRequest2> LoadCustomizeAsset(const std::string& name, int frameIndex);
  void SetCustomizeFrames(const std::string& name, int frameIndex) { LoadCustomizeAsset(name, frameIndex); }
  void ResumeCustomizeFrame();
  bool WeatherSkyEnable() const { return _weatherSkyEnable; }
  void SetWeatherSkyEnable(bool enable);
  Quat GetCurSunRot(float offset) const;
  Quat GetCurLightRotation() const { return GetCurSunRot(0); }
  Quat GetMainLightRotation(float /*progress*/) const { return GetCurSunRot(0); }
  Quat LightQuater() const { return _lightQuater; }
  void SetLightQuater(Quat rotation) { _lightQuater = rotation; }
  float GetPlanLightValue() const { return PlanLightValue; }
  void SetSkyObj(const Ref<Template>& sky);
  void SetBackGround(const Ref<Template>& background);
  void SetSkyMaterial(const Ref<Material>&) {}
  void SetCloudMaterial(const Ref<Material>&) {}
  Handle<Renderer> SkyRenderer() const { return _skyRenderer; }
  Handle<Renderer> CloudRenderer() const { return _cloudRenderer; }
  Handle<DayTimeRootHelper> RootHelper();
  float PlaySpeed() const { return _playSpeed; }
  Vec4 CloudSpeed() const { return _cloudSpeed; }
  void SetCloudSpeed(Vec4 speed) { _cloudSpeed = speed; }
  const Ref<DayTimeAsset>& GetDayTimeAsset() const { return _dayTimeAsset; }
  const Ref<DayTimeFrame>& DayFrame() const { return _dayFrame; }

  // Weather
  void NextWeather(const std::string& name, const std::string& sound, float fadeTime);
  void PlayWeatherAsset(const Ref<DayTimeAsset>& asset, float fadeTime);
  void SwitchWeather() { std::swap(_curWeather, _lastWeather); }
  void Clear();
  void TickWeather(float deltaTime);
  bool LerpWeather(DayTimeAsset* dayAsset, DayTimeWeather* last, DayTimeWeather* cur, float p, DayTimeFrame* out);
  const Ref<DayTimeWeather>& CurrentWeather() const { return _curWeather; }
  const Ref<DayTimeWeather>& LastWeather() const { return _lastWeather; }
  const std::vector<Ref<DayTimeWeather>>& WeatherList() const { return _curWeatherList; }

  void UpdateDayTime(float progress);
  void ApplyFrame(DayTimeFrame* frame);
  static Vec3 GetRotationOverY90(Vec3 angles);
  static void SetGlobalCubeReflectionIntensity(float intensity);
  /// A hidden sphere held upright under the root; nothing calls it.
  Handle<Renderer> CreateSphereRenderer();

  float PlanLightValue = 0;
  float dayTimeLength = 1440;
  bool editorEnable = false;
  bool speedUp = false;
  bool DebugLogShow = false;
  Event<int> OnDayPhaseChange;

 private:
  void OnSingletonInit() override;
  void OnSingletonRelease() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void ApplyAsset(const Ref<DayTimeAsset>& asset);
  void UpdateBackground(float p, DayTimeFrame* frame);
  /// Shared by the two kinds of switch; `named` posts no sound and compares names.
  template <class Begin>
  void Switch(const std::string& name, bool ends, bool freshReturn, Begin begin);

  float _progress = 0;
  float _playSpeed = 0;
  Vec4 _cloudSpeed;
  bool _lockLightAngle = false;
  bool _skySunHide = false;
  Quat _lightQuater = kNoRotation;
  Handle<DayTimeRootHelper> _rootHelper;
  Handle<Renderer> _skyRenderer, _cloudRenderer;
  Handle<Transform> _skyObjTrans;
  std::vector<Handle<DayTimeObjHelper>> _skyObjHelpers;
  bool _hasSkyHelpers = false;
  Handle<Transform> _bgObjTrans;
  Handle<Renderer> _bgRenderer;
  Ref<DayTimeFrame> _dayFrame = MakeRef<DayTimeFrame>(0);
  Ref<DayTimeFrame> _frameOverride;
  bool _weatherSkyEnable = true;
  Ref<DayTimeWeather> _curWeather, _lastWeather;
  std::vector<Ref<DayTimeWeather>> _curWeatherList;
  Ref<DayTimeAsset> _dayTimeAsset;
  Ref<ResourceRequest2> _dayTimeReq;
  Ref<AnyAsset> _dayTimeAnyAsset;
  Ref<ResourceRequest2> _customizeDayTimeReq;
  Ref<AnyAsset> _customizeDayTimeAnyAsset;
  int _customizeFrameIndex = 0;
  bool assetsLog = true;
  bool customizassetsLog = true;
  Ref<DayTimeFrame> curDayTime = MakeRef<DayTimeFrame>(0);
  Ref<DayTimeFrame> cacheWeather = MakeRef<DayTimeFrame>(0);
  int _dayPhase = 0;
};

void DescribeDayTime(reflect::Registry& types);

}  // namespace quorvel
