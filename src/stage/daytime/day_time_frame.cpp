/*
 * Blends the key frames of a day or a weather into one sampled frame. GetFrame finds the two key
 * frames around a time, turns the time into a fraction between them and hands both to FrameLerp,
 * which walks the DataList of each frame side by side and lets each entry blend itself into the
 * output entry at the same index. This rests on the fixed order of DataList: index i has to mean
 * the same entry in each frame. The entry kinds differ in how they treat a side that is off:
 * colours and single floats fade towards black or zero, the others take the side that is on. The
 * last part registers the types for reflection.
 */
#include "stage/daytime/day_time_frame.h"

#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

// Blends the four channels, alpha included, with `t` held to 0..1, so a fraction outside the range
// gives one of the two ends and no channel overshoots.
Color LerpColor(Color a, Color b, float t) {
  t = Clamp01(t);
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// Clamps like LerpColor: at `t` = 1.5 the result is `b`, at -0.2 it is `a`.
template <int N>
Vector<N> LerpVector(Vector<N> a, Vector<N> b, float t) {
  return a + (b - a) * Clamp01(t);
}

// Stands in for the side of a colour blend that is off. Its alpha is 1, so an opaque colour stays
// opaque while it fades: white against an entry that is off gives (0.75, 0.75, 0.75, 1) at `t` =
// 0.25.
const Color kFadeBlack{0, 0, 0, 1};

}  // namespace

// The plain base entry has no value to blend, so `out` is left as it was, its `enable` included.
void DayTimeFrameData::Lerp(const DayTimeFrameData*, float, DayTimeFrameData*) const {}

// Every kind is final, so comparing the types answers what a cast would, without searching the hierarchy.
template <class T>
bool DayTimeFrameData::Pair(const DayTimeFrameData* next, DayTimeFrameData* out, const T*& n, T*& o) {
  static_assert(std::is_final_v<T>);
  // A null `next` or `out` ends here as well, which lets FrameLerp pass on a missing neighbour
  // unchecked. When the answer is false, `n` and `o` stay unset, so a caller has to return before
  // touching them.
  if (!next || !out || typeid(*next) != typeid(T) || typeid(*out) != typeid(T)) return false;
  n = static_cast<const T*>(next);
  o = static_cast<T*>(out);
  return true;
}

void ColorFrameData::Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const {
  const ColorFrameData* n;
  ColorFrameData* o;
  if (!Pair(next, out, n, o)) return;
  // Both switches are read before `o->enable` is written, because `out` may be the same object as
  // this entry or as `next`; LerpWeather blends a frame's entry into itself that way. Writing
  // first would lose the old state of that side.
  const bool on = enable, nextOn = n->enable;
  o->enable = on || nextOn;
  // With both sides off only the switch is written; the colour in `out` keeps its earlier value.
  if (!o->enable) return;
  o->color = LerpColor(on ? color : kFadeBlack, nextOn ? n->color : kFadeBlack, t);
}

// An entry that is off counts as 0 here, so the value grows or shrinks with the blend instead of
// jumping: 2 against a neighbour that is off gives 1.5 at `t` = 0.25.
void FloatFrameData::Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const {
  const FloatFrameData* n;
  FloatFrameData* o;
  if (!Pair(next, out, n, o)) return;
  const bool on = enable, nextOn = n->enable;
  o->enable = on || nextOn;
  if (!o->enable) return;
  // The namespace is spelled out because the plain name `Lerp` would find this class's own method
  // and hide the free function.
  o->f = quorvel::Lerp(on ? f : 0, nextOn ? n->f : 0, t);
}

// The kinds below hold the side that is on.
#define QUORVEL_HOLDING_LERP(Kind, body)                                                \
  void Kind::Lerp(const DayTimeFrameData* next, float t, DayTimeFrameData* out) const { \
    const Kind* n;                                                                      \
    Kind* o;                                                                            \
    if (!Pair(next, out, n, o)) return;                                                 \
    const bool on = enable, nextOn = n->enable;                                         \
    if (on && nextOn) {                                                                 \
      const Kind& copy = *this;                                                         \
      const Kind& other = *n;                                                           \
      body;                                                                             \
    } else if (on || nextOn) {                                                          \
      o->CopyValues(on ? *this : *n);                                                   \
    }                                                                                   \
    o->enable = on || nextOn;                                                           \
  }

// With one side on, its values are copied whole, whatever `t` is; with both off the values in
// `out` stay. `enable` is written last and CopyValues does not carry it, so `out` may be one of
// the sources. In the fog body `fog` and `fogMode` have no middle and come from this entry until
// the next pair of key frames. A comma in a body has to stand inside parentheses, since braces do
// not keep the preprocessor from splitting the argument there.
QUORVEL_HOLDING_LERP(V2FrameData, o->v2 = LerpVector<2>(copy.v2, other.v2, t))
QUORVEL_HOLDING_LERP(V3FrameData, o->v3 = LerpVector<3>(copy.v3, other.v3, t))
QUORVEL_HOLDING_LERP(V4FrameData, o->v4 = LerpVector<4>(copy.v4, other.v4, t))
QUORVEL_HOLDING_LERP(DirLightFrameData, {
  o->color = LerpColor(copy.color, other.color, t);
  o->intensity = quorvel::Lerp(copy.intensity, other.intensity, t);
  o->rotation = LerpVector<3>(copy.rotation, other.rotation, t);
  o->cubeintensity = quorvel::Lerp(copy.cubeintensity, other.cubeintensity, t);
})
QUORVEL_HOLDING_LERP(FogFrameData, {
  o->fog = copy.fog;
  o->fogMode = copy.fogMode;
  o->fogColor = LerpColor(copy.fogColor, other.fogColor, t);
  o->fogDensity = quorvel::Lerp(copy.fogDensity, other.fogDensity, t);
  o->fogStartDistance = quorvel::Lerp(copy.fogStartDistance, other.fogStartDistance, t);
  o->fogEndDistance = quorvel::Lerp(copy.fogEndDistance, other.fogEndDistance, t);
})
QUORVEL_HOLDING_LERP(BloomFrameData, {
  o->threshold = quorvel::Lerp(copy.threshold, other.threshold, t);
  o->lowAngle = quorvel::Lerp(copy.lowAngle, other.lowAngle, t);
  o->highAngle = quorvel::Lerp(copy.highAngle, other.highAngle, t);
  o->intensity = quorvel::Lerp(copy.intensity, other.intensity, t);
})
#undef QUORVEL_HOLDING_LERP

DayTimeFrame::DayTimeFrame(float t) : progress(t) {}

// FrameLerp, CopyEntries and LerpWeather pair entries of different frames by their index in this
// list, so a new entry needs one place that holds for all frames. `bgTexture` is not an entry and
// is not listed: blending and copying leave it out, and UpdateBackground reads it from the key
// frames themselves.
const std::vector<DayTimeFrameData*>& DayTimeFrame::DataList() {
  if (_dataList.empty()) {
    _listed = {sceneLight,
               dynamicLightFactor,
               fog,
               ambientSkyColor,
               ambientEquatorColor,
               ambientGroundColor,
               shadowStrength,
               entityShadowColor,
               skyUpColor,
               skyDownColor,
               skyBlend,
               cloudBright,
               cloudColor,
               cloudNoiseBias,
               lutFactor,
               bloom,
               bgTintColor,
               planLightIntensity,
               vignettingColor,
               vignettingParameter};
    // The raw pointers stay valid because `_listed` holds a reference to each entry. A missing
    // entry still gets its null slot, which keeps the indices after it in step with other frames.
    for (const Ref<DayTimeFrameData>& entry : _listed) _dataList.push_back(entry.Get());
  }
  return _dataList;
}

void DayTimeFrame::CopyEntries(DayTimeFrame& other) {
  const auto& from = other.DataList();
  const auto& to = DataList();
  for (size_t i = 0; i < to.size(); ++i) {
    // Blending an entry with itself at 0 copies its values and its switch without a copy method
    // for each kind. An entry that is off in `other` is passed over, so this frame keeps its own
    // value and switch there.
    if (from[i] && to[i] && from[i]->enable) from[i]->Lerp(from[i], 0, to[i]);
  }
}

DayTimeFrame* DayTimeUtils::GetBeforeFrame(const std::vector<Ref<DayTimeFrame>>* frames, float t) {
  if (!frames || frames->empty()) return nullptr;
  // Starting from the last frame gives the wrap: with key frames at 0.25 and 0.75, a `t` of 0.1
  // stops at the first frame and the answer is the one at 0.75.
  DayTimeFrame* before = frames->back().Get();
  for (const Ref<DayTimeFrame>& frame : *frames) {
    if (!frame) continue;
    // Stopping at the first later frame relies on the list being in ascending progress. A frame
    // exactly at `t` still counts as before.
    if (frame->progress > t) break;
    before = frame.Get();
  }
  return before;
}

DayTimeFrame* DayTimeUtils::GetAfterFrame(const std::vector<Ref<DayTimeFrame>>* frames, float t) {
  if (!frames || frames->empty()) return nullptr;
  for (const Ref<DayTimeFrame>& frame : *frames) {
    // Strictly after, so that with `t` right on a key frame GetBeforeFrame yields that frame and
    // this one its successor, and the fraction starts at 0.
    if (frame && frame->progress > t) return frame.Get();
  }
  return frames->front().Get();
}

// A null list answers 0 silently, while an empty one is logged. With a null `out` nothing is
// written but the fraction is still worked out.
float DayTimeUtils::GetFrame(const std::vector<Ref<DayTimeFrame>>* frames, float t, DayTimeFrame* out) {
  if (!frames) return 0;
  try {
    // Thrown before `out` is touched, so a frame handed in with an empty list keeps its earlier
    // contents and progress.
    if (frames->empty()) throw std::runtime_error("the key-frame list is empty");
    if (out) out->progress = t;
    DayTimeFrame* b = GetBeforeFrame(frames, t);
    DayTimeFrame* a = GetAfterFrame(frames, t);
    // Null slots in the list can leave either search without a frame; `out` then has its new
    // progress but its old entries.
    if (!a || !b) return 0;
    const float pb = b->progress, pa = a->progress;
    // Key frames at 0.25 and 0.75 with `t` = 0.5 give 0.25 / 0.5 = 0.5. A single key frame is both
    // before and after, and the equal case avoids dividing by zero. When the pair runs over the
    // end of the day, the later frame is counted one day on: from 0.75 to 0.25 at `t` = 0.9 that
    // is 0.15 / 0.5 = 0.3.
    const float r = pb < pa ? (t - pb) / (pa - pb) : pb == pa ? 0 : (t - pb) / (pa + 1 - pb);
    FrameLerp(b, a, r, out);
    return r;
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("DayTimeUtils::GetFrame {0}", failure.what());
    return 0;
  }
}

void DayTimeUtils::FrameLerp(DayTimeFrame* a, DayTimeFrame* b, float t, DayTimeFrame* out) {
  if (!a || !b || !out) return;
  const auto& as = a->DataList();
  const auto& bs = b->DataList();
  const auto& outs = out->DataList();
  // The lists are walked by one index, so lists of unequal length are not blended at all.
  if (as.size() != bs.size() || as.size() != outs.size()) return;
  for (size_t i = 0; i < as.size(); ++i) {
    if (as[i] && outs[i]) as[i]->Lerp(bs[i], t, outs[i]);
  }
}

// Orders frames by progress alone, in the negative, zero, positive manner of a comparison; two
// frames at the same progress are equal whatever they hold.
int DayTimeUtils::Compare(const DayTimeFrame& a, const DayTimeFrame& b) {
  return a.progress < b.progress ? -1 : a.progress > b.progress ? 1 : 0;
}

// The yaw swings out and back twice in a turn, scaled by 25 / 90: angle 45 gives 12.5, 90 gives
// 25, 135 gives 12.5 again and 180 gives 0. The second half mirrors it below 360: 225 gives 347.5,
// 270 gives 335, 315 gives 347.5. The branches meet at their borders, so the light does not jump
// there. A negative angle passes through unscaled.
Quat DayTimeUtils::GetRotation(float x, float y, float angle) {
  const float F = DIR_FACTOR;
  float a = angle;
  if (angle >= 0 && angle <= 90) {
    a = F * angle;
  } else if (angle > 90 && angle <= 180) {
    a = (90 - std::abs(angle - 90)) * F;
  } else if (angle > 180 && angle <= 270) {
    a = 360 - (90 - std::abs(270 - angle)) * F;
  } else if (angle > 270) {
    a = 360 - (360 - angle) * F;
  }
  // Quaternion products do not commute, so the order of the three factors is part of the result.
  return FromEuler(Vec3(0, y, 0)) * FromEuler(Vec3(x, 0, 0)) * FromEuler(Vec3(0, a, 0));
}

// The strings are the names reflection knows the members by, so renaming a C++ member leaves them
// as they are, and changing a string changes what the outside has to ask for.
void DescribeDayTimeFrames(reflect::Registry& types) {
  // Scripts build no frames: they reach them through the clock (`CloneFrame`, `OverrideFrame`).
  types.Class<DayTimeFrameData>("DayTimeFrameData").Field("enable", &DayTimeFrameData::enable);
  // The entry kinds name DayTimeFrameData as their base, which is why `enable` is registered once
  // above and not with each of them.
  types.Class<ColorFrameData, DayTimeFrameData>("ColorFrameData").Field("color", &ColorFrameData::color);
  types.Class<FloatFrameData, DayTimeFrameData>("FloatFrameData").Field("f", &FloatFrameData::f);
  types.Class<V2FrameData, DayTimeFrameData>("V2FrameData").Field("v2", &V2FrameData::v2);
  types.Class<V3FrameData, DayTimeFrameData>("V3FrameData").Field("v3", &V3FrameData::v3);
  types.Class<V4FrameData, DayTimeFrameData>("V4FrameData").Field("v4", &V4FrameData::v4);
  types.Class<DirLightFrameData, DayTimeFrameData>("DirLightFrameData")
      .Field("color", &DirLightFrameData::color)
      .Field("intensity", &DirLightFrameData::intensity)
      .Field("rotation", &DirLightFrameData::rotation)
      .Field("cubeintensity", &DirLightFrameData::cubeintensity);
  types.Class<FogFrameData, DayTimeFrameData>("FogFrameData")
      .Field("fog", &FogFrameData::fog)
      .Field("fogMode", &FogFrameData::fogMode)
      .Field("fogColor", &FogFrameData::fogColor)
      .Field("fogDensity", &FogFrameData::fogDensity)
      .Field("fogStartDistance", &FogFrameData::fogStartDistance)
      .Field("fogEndDistance", &FogFrameData::fogEndDistance);
  types.Class<BloomFrameData, DayTimeFrameData>("BloomFrameData")
      .Field("threshold", &BloomFrameData::threshold)
      .Field("lowAngle", &BloomFrameData::lowAngle)
      .Field("highAngle", &BloomFrameData::highAngle)
      .Field("intensity", &BloomFrameData::intensity);
  using F = DayTimeFrame;
  // The two private lists behind DataList are not registered. An entry replaced through one of
  // these fields after the list was built is therefore not blended.
  types.Class<F>("DayTimeFrame")
      .Field("tag", &F::tag)
      .Field("progress", &F::progress)
      .Field("sceneLight", &F::sceneLight)
      .Field("dynamicLightFactor", &F::dynamicLightFactor)
      .Field("fog", &F::fog)
      .Field("ambientSkyColor", &F::ambientSkyColor)
      .Field("ambientEquatorColor", &F::ambientEquatorColor)
      .Field("ambientGroundColor", &F::ambientGroundColor)
      .Field("shadowStrength", &F::shadowStrength)
      .Field("entityShadowColor", &F::entityShadowColor)
      .Field("skyUpColor", &F::skyUpColor)
      .Field("skyDownColor", &F::skyDownColor)
      .Field("skyBlend", &F::skyBlend)
      .Field("cloudBright", &F::cloudBright)
      .Field("cloudColor", &F::cloudColor)
      .Field("cloudNoiseBias", &F::cloudNoiseBias)
      .Field("lutFactor", &F::lutFactor)
      .Field("bloom", &F::bloom)
      .Field("bgTintColor", &F::bgTintColor)
      .Field("bgTexture", &F::bgTexture)
      .Field("planLightIntensity", &F::planLightIntensity)
      .Field("vignettingColor", &F::vignettingColor)
      .Field("vignettingParameter", &F::vignettingParameter);
  using A = DayTimeAsset;
  // Unlike the frame types, the assets get a constructor here, so reflection can build them.
  types.Class<A, DataAsset>("DayTimeAsset")
      .Constructor<>()
      .Field("frames", &A::frames)
      .Field("mainLightRotX", &A::mainLightRotX)
      .Field("mainLightRotY", &A::mainLightRotY)
      .Field("lockLightAngle", &A::lockLightAngle)
      .Field("skySunHide", &A::skySunHide)
      .Field("lightAngle", &A::lightAngle)
      .Field("customReflection", &A::customReflection)
      .Field("skyMat", &A::skyMat)
      .Field("cloudMat", &A::cloudMat)
      .Field("cloudSpeed", &A::cloudSpeed)
      .Field("skyObject", &A::skyObject)
      .Field("backGroundObj", &A::backGroundObj)
      .Field("lutTexture", &A::lutTexture)
      .Field("backgroundTex", &A::backgroundTex)
      .Field("_gc_entity_light_min", &A::_gc_entity_light_min, reflect::kHidden)
      .Field("_gc_entity_light_max", &A::_gc_entity_light_max, reflect::kHidden)
      .Field("_gc_scene_light_min", &A::_gc_scene_light_min, reflect::kHidden)
      .Field("_gc_scene_light_max", &A::_gc_scene_light_max, reflect::kHidden);
  types.Class<WeatherAsset, DataAsset>("WeatherAsset")
      .Constructor<>()
      .Field("gameObj", &WeatherAsset::gameObj)
      .Field("lutTexture", &WeatherAsset::lutTexture)
      .Field("lutCurve", &WeatherAsset::lutCurve);
  types.Struct<CharacterSceneBloomFrameAsset>("CharacterSceneBloomFrameAsset")
      .Field("enable", &CharacterSceneBloomFrameAsset::enable)
      .Field("Threshold", &CharacterSceneBloomFrameAsset::Threshold)
      .Field("LowAngle", &CharacterSceneBloomFrameAsset::LowAngle)
      .Field("HighAngle", &CharacterSceneBloomFrameAsset::HighAngle)
      .Field("CharacterBloomIntensity", &CharacterSceneBloomFrameAsset::CharacterBloomIntensity);
  types.Struct<ColorCorrectionFrameAsset>("ColorCorrectionFrameAsset")
      .Field("enable", &ColorCorrectionFrameAsset::enable)
      .Field("Overlay", &ColorCorrectionFrameAsset::Overlay)
      .Field("Grayscale", &ColorCorrectionFrameAsset::Grayscale);
  types.Struct<ColorTwitchFrameAsset>("ColorTwitchFrameAsset")
      .Field("enable", &ColorTwitchFrameAsset::enable)
      .Field("CenterX", &ColorTwitchFrameAsset::CenterX)
      .Field("CenterY", &ColorTwitchFrameAsset::CenterY)
      .Field("Range", &ColorTwitchFrameAsset::Range)
      .Field("Sharpness", &ColorTwitchFrameAsset::Sharpness);
  types.Struct<InvertColorFrameAsset>("InvertColorFrameAsset")
      .Field("enable", &InvertColorFrameAsset::enable)
      .Field("Grayscale", &InvertColorFrameAsset::Grayscale);
  types.Struct<RadialBlurFrameAsset>("RadialBlurFrameAsset")
      .Field("enable", &RadialBlurFrameAsset::enable)
      .Field("Point", &RadialBlurFrameAsset::Point)
      .Field("CenterX", &RadialBlurFrameAsset::CenterX)
      .Field("CenterY", &RadialBlurFrameAsset::CenterY)
      .Field("Range", &RadialBlurFrameAsset::Range);
  types.Struct<ScreenFadeFrameAsset>("ScreenFadeFrameAsset")
      .Field("enable", &ScreenFadeFrameAsset::enable)
      .Field("FadeColor", &ScreenFadeFrameAsset::FadeColor);
  types.Struct<TiltShiftFrameAsset>("TiltShiftFrameAsset")
      .Field("enable", &TiltShiftFrameAsset::enable)
      .Field("CenterX", &TiltShiftFrameAsset::CenterX)
      .Field("CenterY", &TiltShiftFrameAsset::CenterY)
      .Field("InnerRing", &TiltShiftFrameAsset::InnerRing)
      .Field("OuterRing", &TiltShiftFrameAsset::OuterRing);
  types.Struct<VignettingFrameAsset>("VignettingFrameAsset")
      .Field("enable", &VignettingFrameAsset::enable)
      .Field("Color", &VignettingFrameAsset::Color)
      .Field("CenterX", &VignettingFrameAsset::CenterX)
      .Field("CenterY", &VignettingFrameAsset::CenterY)
      .Field("InnerRing", &VignettingFrameAsset::InnerRing)
      .Field("OuterRing", &VignettingFrameAsset::OuterRing);
  using P = PostEffectFrameAsset;
  // Holds the eight effect structs by value, so it has no null parts; an effect is turned off
  // through its own `enable`.
  types.Struct<P>("PostEffectFrameAsset")
      .Field("characterSceneBloom", &P::characterSceneBloom)
      .Field("colorCorrection", &P::colorCorrection)
      .Field("colorTwitch", &P::colorTwitch)
      .Field("invertColor", &P::invertColor)
      .Field("radialBlur", &P::radialBlur)
      .Field("screenFade", &P::screenFade)
      .Field("tiltShift", &P::tiltShift)
      .Field("vignetting", &P::vignetting);
}

}  // namespace quorvel
