#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "foundation/singleton_component.h"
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

  /// Starts or re-activates the layer with the weather of that name, fading in over `fadeTime` seconds. None of a
  /// layer is bound for the scripts.
  void Begin(const std::string& name, float fadeTime);
  /// Starts the layer with a loaded asset, at once.
  void Begin(const Ref<DayTimeAsset>& asset, float fadeTime);
  /// Deactivates the layer; it fades out over `fadeTime` seconds.
  void End(float fadeTime);
  /// Advances the fade, finishes a load, shows or hides the instance and drives its weather components.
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
  /// The instance shows exactly while this is set.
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
  /// Posted when a weather stops.
  static constexpr std::string_view AUDIO_EVENT_STOP_WEATHER = "Stop_weather";
  /// Scripts may read and write it; the plan light is registered under it once, at start.
  static inline std::string PlanLightKey = "PLAN_LIGHT";
  /// Degrees that the sun's yaw keeps away from a multiple of 90.
  static constexpr float ROTATION_TURN_OVER = 1.5f;
  /// The keys under which a sky's component cache lists its helpers, and a background's its renderers.
  static std::string_view DAY_TIME_OBJ_HELPER();
  static std::string_view RENDERER_TYPE();
  /// Shader property ids, fetched once at start. Only the four background ones are used here; the scripts read the
  /// rest.
  static inline int SHADER_COLOR_UP, SHADER_COLOR_DOWN, SHADER_BLEND, SHADER_CLOUD_HEIGHT, SHADER_CLOUD_BRIGHT,
      SHADER_CLOUD_COLOR, SHADER_CLOUD_SCROLL, SHADER_CLOUD_NOISEBIAS, SHADER_BG1, SHADER_BG2, SHADER_BG_TINT,
      SHADER_BG_PROGRESS, SHADER_BACKGROUND, SHADER_BG_WEATHER_A, SHADER_BG_WEATHER_B, SHADER_BG_LERP;

  /// Told of each new day phase before the scripts' listeners; the application connects the placed cutscenes.
  static inline Callback<void(int phase)> dayPhaseChanged;

  DayTimeManager();

  /// Unloads the current day-time asset, then starts loading this one; none for an empty name. Until it has loaded the
  /// engine keeps the last lighting.
  Ref<ResourceRequest2> LoadAsset(const std::string& name);
  /// Forgets the asset and drops a pending load. Not bound for the scripts.
  void UnloadAsset();
  /// Enters editor mode and applies the asset at once, when it differs or `reload` is set.
  void SetAsset_Editor(const Ref<DayTimeAsset>& asset, bool reload);
  /// The day's progress in [0, 1), applied at once; ignored in editor mode.
  void SetProgress(float progress);
  /// Enters editor mode, then applies the progress at once.
  void SetProgress_Editor(float progress);
  float GetProgress() const { return _progress; }
  /// Ignored below 1; any other speed than 1 enters editor mode and its speed-up, in which a day lasts
  /// 20 / (speed - 1) seconds; 1 leaves both.
  void SetPlaySpeed(float speed);
  void DebugMode(bool show) { DebugLogShow = show; }
  /// The scripts decide the phase from the progress; a new one is stored, then told to `dayPhaseChanged` and
  /// `OnDayPhaseChange`. An equal one does nothing.
  void UpdateDayPhase(int phase);
  /// 0 until the scripts set one. Not bound for the scripts.
  int GetCrtDayPhase() const { return _dayPhase; }
  /// A new frame at the current progress with the entries of the last applied frame.
  Ref<DayTimeFrame> CloneFrame();
  /// While set, this frame is applied as it is every frame in place of the day and its weathers; none resumes them. The
  /// manager only keeps a reference: its owner may change it between frames.
  const Ref<DayTimeFrame>& OverrideFrame() const { return _frameOverride; }
  void SetOverrideFrame(Ref<DayTimeFrame> frame) { _frameOverride = std::move(frame); }
  /// True freezes the picture at a copy of the current frame; false resumes.
  void StopWeatherUpdate(bool stop);
  /// Once loaded, frame `frameIndex` of this asset becomes the override frame (none for an index out of range); none
  /// for an empty name. Also switches the weather skies off.
  Ref<ResourceRequest2> LoadCustomizeAsset(const std::string& name, int frameIndex);
  /// Opening a full-screen window calls this with the window's asset.
  void SetCustomizeFrames(const std::string& name, int frameIndex) { LoadCustomizeAsset(name, frameIndex); }
  /// Drops the custom asset and the override frame and switches the weather skies on again.
  void ResumeCustomizeFrame();
  /// Whether the weathers' sky objects show; false while nothing is blended (an override, or no day asset).
  bool WeatherSkyEnable() const { return _weatherSkyEnable; }
  void SetWeatherSkyEnable(bool enable);
  /// The sun's rotation of the last applied frame, without the turn-over margin; no rotation without a day asset.
  /// `offset` is ignored. Lower layers ask it through `GameAdapter.funGetSunRot`.
  Quat GetCurSunRot(float offset) const;
  Quat GetCurLightRotation() const { return GetCurSunRot(0); }
  Quat GetMainLightRotation(float /*progress*/) const { return GetCurSunRot(0); }
  Quat LightQuater() const { return _lightQuater; }
  void SetLightQuater(Quat rotation) { _lightQuater = rotation; }
  /// The last applied frame's plan light, 1 when its entry is off; detail components read it under `PlanLightKey`.
  float GetPlanLightValue() const { return PlanLightValue; }
  /// Replaces the sky instance under the root holder; none only removes it.
  void SetSkyObj(const Ref<Template>& sky);
  /// Replaces the background instance under the root holder; none only removes it.
  void SetBackGround(const Ref<Template>& background);
  /// Empty for the scripts, which still call them: no sky or cloud sphere is built.
  void SetSkyMaterial(const Ref<Material>&) {}
  void SetCloudMaterial(const Ref<Material>&) {}
  /// Never filled but by `CreateSphereRenderer`, which nothing calls; shut-down destroys what they hold.
  Handle<Renderer> SkyRenderer() const { return _skyRenderer; }
  Handle<Renderer> CloudRenderer() const { return _cloudRenderer; }
  /// The holder on the camera-follow node that sky, background and weathers hang under; found or added on first use.
  Handle<DayTimeRootHelper> RootHelper();
  /// The speed-up factor. Writing it stores it alone; `SetPlaySpeed` also switches the editor mode and its speed-up.
  float PlaySpeed() const { return _playSpeed; }
  void StorePlaySpeed(float speed) { _playSpeed = speed; }
  /// From the day-time asset; only the scripts read it.
  Vec4 CloudSpeed() const { return _cloudSpeed; }
  void SetCloudSpeed(Vec4 speed) { _cloudSpeed = speed; }
  const Ref<DayTimeAsset>& GetDayTimeAsset() const { return _dayTimeAsset; }
  const Ref<DayTimeFrame>& DayFrame() const { return _dayFrame; }

  // Weather
  /// Fades to the weather asset `name` over `fadeTime` seconds, or ends the current weather for an empty name; first
  /// posts `sound`, or `AUDIO_EVENT_STOP_WEATHER` for none. Does nothing in editor mode.
  void NextWeather(const std::string& name, const std::string& sound, float fadeTime);
  /// Fades to a weather asset already loaded, or ends the current weather for none; posts no sound.
  void PlayWeatherAsset(const Ref<DayTimeAsset>& asset, float fadeTime);
  /// Swaps the current and the previous weather layer. Not bound for the scripts.
  void SwitchWeather() { std::swap(_curWeather, _lastWeather); }
  /// Empties the current and the previous weather layer, keeping their active flags, and posts
  /// `AUDIO_EVENT_STOP_WEATHER`.
  void Clear();
  /// The late step's weather tick, after the frame is applied: advances the fades and drops finished layers. Not bound
  /// for the scripts.
  void TickWeather(float deltaTime);
  /// Samples the day at `p` and blends the running weathers over it into `out`; false without a day asset, a layer or a
  /// frame. Not bound for the scripts.
  bool LerpWeather(DayTimeAsset* dayAsset, DayTimeWeather* last, DayTimeWeather* cur, float p, DayTimeFrame* out);
  const Ref<DayTimeWeather>& CurrentWeather() const { return _curWeather; }
  const Ref<DayTimeWeather>& LastWeather() const { return _lastWeather; }
  const std::vector<Ref<DayTimeWeather>>& WeatherList() const { return _curWeatherList; }

  /// Stores the progress and applies its frame; a failure is logged and ends only this update.
  void UpdateDayTime(float progress);
  /// Applies the frame's entries that are on to the light, fog, ambient colours, shadows and post effects; the post
  /// effects and the plan light only while the main camera has an effect queue. Nothing for none.
  void ApplyFrame(DayTimeFrame* frame);
  /// Moves the yaw (degrees) at least `ROTATION_TURN_OVER` away from a multiple of 90; a negative yaw moves to its
  /// multiple toward zero plus the margin.
  static Vec3 GetRotationOverY90(Vec3 angles);
  static void SetGlobalCubeReflectionIntensity(float intensity);
  /// A hidden sphere held upright under the root; nothing calls it.
  Handle<Renderer> CreateSphereRenderer();

  /// See `GetPlanLightValue`.
  float PlanLightValue = 0;
  /// Seconds of frame time in one day; 0 or less stops the clock.
  float dayTimeLength = 1440;
  /// Editor mode: the clock runs only through the speed-up, and weathers cannot be switched by name.
  bool editorEnable = false;
  bool speedUp = false;
  /// Writes the weather debug lines.
  bool DebugLogShow = false;
  /// Raised with the new phase, inside `UpdateDayPhase`.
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
