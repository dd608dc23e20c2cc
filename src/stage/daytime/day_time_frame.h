#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/math/color.h"
#include "engine/base/math/curve.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class CubeTexture;
class Material;
class Template;
class Texture;

/// One entry of a key frame. An entry that is off takes no part in what is applied.
class DayTimeFrameData : public Object {
 public:
  /// Writes the blend of this entry and `next` into `out`; all three must be of one kind, else nothing happens.
  virtual void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const;
  bool enable = false;

 protected:
  /// Both of this kind; `out` on when either is.
  template <class T>
  static bool Pair(const DayTimeFrameData* next, DayTimeFrameData* out, const T*& n, T*& o);
};

struct ColorFrameData final : DayTimeFrameData {
  explicit ColorFrameData(Color value = kBlack) : color(value) {}
  void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const override;
  Color color;
};
struct FloatFrameData final : DayTimeFrameData {
  explicit FloatFrameData(float value = 0) : f(value) {}
  void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const override;
  float f;
};
struct V2FrameData final : DayTimeFrameData {
  explicit V2FrameData(Vec2 value = {}) : v2(value) {}
  void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const override;
  void CopyValues(const V2FrameData& from) { v2 = from.v2; }
  Vec2 v2;
};
struct V3FrameData final : DayTimeFrameData {
  void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const override;
  void CopyValues(const V3FrameData& from) { v3 = from.v3; }
  Vec3 v3;
};
struct V4FrameData final : DayTimeFrameData {
  void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const override;
  void CopyValues(const V4FrameData& from) { v4 = from.v4; }
  Vec4 v4;
};
struct DirLightFrameData final : DayTimeFrameData {
  void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const override;
  void CopyValues(const DirLightFrameData& from) {
    color = from.color, intensity = from.intensity, rotation = from.rotation, cubeintensity = from.cubeintensity;
  }
  Color color = kWhite;
  float intensity = 1;
  /// Euler angles in degrees.
  Vec3 rotation;
  float cubeintensity = 0;
};
struct FogFrameData final : DayTimeFrameData {
  void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const override;
  void CopyValues(const FogFrameData& from) {
    fog = from.fog, fogMode = from.fogMode, fogColor = from.fogColor, fogDensity = from.fogDensity;
    fogStartDistance = from.fogStartDistance, fogEndDistance = from.fogEndDistance;
  }
  bool fog = true;
  /// 1 linear, 2 exponential, 3 exponential squared.
  int fogMode = 1;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 1, fogStartDistance = 10, fogEndDistance = 30;
};
struct BloomFrameData final : DayTimeFrameData {
  void Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const override;
  void CopyValues(const BloomFrameData& from) {
    threshold = from.threshold, lowAngle = from.lowAngle, highAngle = from.highAngle, intensity = from.intensity;
  }
  float threshold = 0.6f, lowAngle = 1, highAngle = 30, intensity = 0.04f;
};

/// A key frame of a day, or of a weather: twenty entries at one progress of the day.
class DayTimeFrame : public Object {
 public:
  explicit DayTimeFrame(float t = 0);
  /// The twenty entries in their fixed order, listed once: an entry put in place later is not listed, and the one it
  /// replaced stays alive for the list.
  const std::vector<DayTimeFrameData*>& DataList();
  /// The entries of `other` that are on, copied into this frame's own entries.
  void CopyEntries(DayTimeFrame& other);

  std::string tag;
  float progress;
  Ref<DirLightFrameData> sceneLight = MakeRef<DirLightFrameData>();
  Ref<FloatFrameData> dynamicLightFactor = MakeRef<FloatFrameData>(1);
  Ref<FogFrameData> fog = MakeRef<FogFrameData>();
  Ref<ColorFrameData> ambientSkyColor = MakeRef<ColorFrameData>();
  Ref<ColorFrameData> ambientEquatorColor = MakeRef<ColorFrameData>();
  Ref<ColorFrameData> ambientGroundColor = MakeRef<ColorFrameData>();
  Ref<FloatFrameData> shadowStrength = MakeRef<FloatFrameData>(0.75f);
  Ref<ColorFrameData> entityShadowColor = MakeRef<ColorFrameData>(Color(0.13f, 0.13f, 0.13f, 0.34f));
  Ref<ColorFrameData> skyUpColor = MakeRef<ColorFrameData>(Color(0, 0.5f, 1, 1));
  Ref<ColorFrameData> skyDownColor = MakeRef<ColorFrameData>(kWhite);
  Ref<V2FrameData> skyBlend = MakeRef<V2FrameData>(Vec2(0, 1));
  Ref<FloatFrameData> cloudBright = MakeRef<FloatFrameData>(1);
  Ref<ColorFrameData> cloudColor = MakeRef<ColorFrameData>(kWhite);
  Ref<FloatFrameData> cloudNoiseBias = MakeRef<FloatFrameData>(0.2f);
  Ref<FloatFrameData> lutFactor = MakeRef<FloatFrameData>(1);
  Ref<BloomFrameData> bloom = MakeRef<BloomFrameData>();
  Ref<ColorFrameData> bgTintColor = MakeRef<ColorFrameData>(Color(0, 0, 0, 0));
  Ref<Texture> bgTexture;
  Ref<FloatFrameData> planLightIntensity = MakeRef<FloatFrameData>(1);
  Ref<ColorFrameData> vignettingColor = MakeRef<ColorFrameData>();
  Ref<V4FrameData> vignettingParameter = MakeRef<V4FrameData>();

 private:
  std::vector<Ref<DayTimeFrameData>> _listed;
  std::vector<DayTimeFrameData*> _dataList;
};

/// A day, or a weather laid over it.
struct DayTimeAsset : DataAsset {
  /// In ascending progress.
  std::vector<Ref<DayTimeFrame>> frames;
  float mainLightRotX = 45, mainLightRotY = 45;
  bool lockLightAngle = false;
  /// As a weather: hides the sky's sun while it is the current one.
  bool skySunHide = false;
  float lightAngle = 0;
  Ref<CubeTexture> customReflection;
  Ref<Material> skyMat, cloudMat;
  Vec4 cloudSpeed;
  Ref<Template> skyObject;
  Ref<Template> backGroundObj;
  Ref<Texture> lutTexture;
  Ref<Texture> backgroundTex;
  float _gc_entity_light_min = 0.8f, _gc_entity_light_max = 1.25f;
  float _gc_scene_light_min = 0.75f, _gc_scene_light_max = 2;
};

/// Kept for the data; nothing reads them.
struct WeatherAsset : DataAsset {
  Ref<Template> gameObj;
  Ref<Texture> lutTexture;
  Curve lutCurve;
};

/// The parameters of the screen effects of the same names, as data; nothing reads them.
struct CharacterSceneBloomFrameAsset {
  bool enable = false;
  float Threshold = 0.6f, LowAngle = 1, HighAngle = 30, CharacterBloomIntensity = 0.04f;
};
struct ColorCorrectionFrameAsset {
  bool enable = false;
  Color Overlay{0, 0, 0, 0};
  Color Grayscale{0.3f, 0.59f, 0.11f, 0};
};
struct ColorTwitchFrameAsset {
  bool enable = false;
  float CenterX = 0, CenterY = 0, Range = 0.01f, Sharpness = 1;
};
struct InvertColorFrameAsset {
  bool enable = false;
  Color Grayscale{0.3f, 0.59f, 0.11f, 0};
};
struct RadialBlurFrameAsset {
  bool enable = false;
  bool Point = true;
  float CenterX = 0, CenterY = 0, Range = 0.1f;
};
struct ScreenFadeFrameAsset {
  bool enable = false;
  Color FadeColor{0, 0, 0, 0};
};
struct TiltShiftFrameAsset {
  bool enable = false;
  float CenterX = 0, CenterY = 0, InnerRing = 0.2f, OuterRing = 0.7f;
};
struct VignettingFrameAsset {
  bool enable = false;
  quorvel::Color Color{0, 0, 0, 0};
  float CenterX = 0, CenterY = 0, InnerRing = 1, OuterRing = 2;
};
struct PostEffectFrameAsset {
  CharacterSceneBloomFrameAsset characterSceneBloom;
  ColorCorrectionFrameAsset colorCorrection;
  ColorTwitchFrameAsset colorTwitch;
  InvertColorFrameAsset invertColor;
  RadialBlurFrameAsset radialBlur;
  ScreenFadeFrameAsset screenFade;
  TiltShiftFrameAsset tiltShift;
  VignettingFrameAsset vignetting;
};

struct DayTimeUtils {
  static constexpr float DIR_FACTOR = 25.0f / 90.0f;

  /// The last key frame at or before `t`; the last of all before the first.
  static DayTimeFrame* GetBeforeFrame(const std::vector<Ref<DayTimeFrame>>* frames, float t);
  /// The first key frame after `t`; the first of all when there is none.
  static DayTimeFrame* GetAfterFrame(const std::vector<Ref<DayTimeFrame>>* frames, float t);
  /// Samples the key frames at `t` into `out`, across midnight where needed; answers the fraction used.
  static float GetFrame(const std::vector<Ref<DayTimeFrame>>* frames, float t, DayTimeFrame* out);
  static void FrameLerp(DayTimeFrame* a, DayTimeFrame* b, float t, DayTimeFrame* out);
  static int Compare(const DayTimeFrame& a, const DayTimeFrame& b);
  /// The sun's path: the day angle squeezed into a yaw of at most 25 degrees, tilted by `x`, turned by `y`.
  static Quat GetRotation(float x, float y, float angle);
};

void DescribeDayTimeFrames(reflect::Registry& types);

}  // namespace quorvel
