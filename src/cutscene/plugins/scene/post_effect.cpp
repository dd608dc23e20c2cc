/*
 * Lets cutscene tracks and scripts switch screen effects on and off and set the values of their
 * materials. One table gives the fields of each effect and another lists the keyed properties,
 * from which both the tracks and the reflected properties are made. A write changes the
 * controller's mask or one effect's record and raises a flag; the next update hands mask and
 * records to the handler, switches before parameters. The records are created on awake, when the
 * materials are also preloaded. An effect's bit number is also its index into the field table, the
 * records and the material paths, so these must keep one order.
 */
#include "cutscene/plugins/scene/post_effect.h"

#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"

namespace quorvel::cinema::plugins {

namespace {

using Data = PostEffectData;
using Kind = Data::Kind;
using Bit = PostEffectBit;
using Field = Data::Field;
using Controller = PostEffectController;

// These tables list the fields of each effect as kind, property name, starting value, range and
// clamp flag. The place of a field in its table is also the place of its value in a record.
// Starting values reach a record only through Data::Default; Data::New begins with zeros.
constexpr Field kScreenGray[] = {{Kind::Texture, Data::LutTexPropName}};
// A float uses only the first of the four starting numbers. The two numbers after it are the range
// that SetFloat clamps to: Focus is kept within 0 and 1, so 1.5 is stored as 1. FocusLevel names
// no range and takes the one that Field has by default.
constexpr Field kDepthOfField[] = {{Kind::Texture, Data::BlurTexPropName},
                                   {Kind::Float, Data::FocusPropName, {0, 0, 0, 0}, 0, 1},
                                   {Kind::Float, Data::FocusLevelPropName, {3, 0, 0, 0}}};
// Colours are kept as four numbers in the order red, green, blue, alpha, so this one starts as
// opaque black.
constexpr Field kVignetting[] = {{Kind::Color, Data::ColorPropName, {0, 0, 0, 1}},
                                 {Kind::Vector, Data::ParamPropName, {0, 0, 1, 1}}};
constexpr Field kTiltShift[] = {{Kind::Texture, Data::SubTexPropName},
                                {Kind::Vector, Data::ParamPropName, {0, 0, 0.2f, 0.5f}}};
constexpr Field kScreenFade[] = {{Kind::Color, Data::FadeColorPropName, {0, 1, 0.8f, 0.25f}}};
constexpr Field kRadialBlur[] = {{Kind::Vector, Data::ParamPropName, {0, 0, 0, 0.15f}}};
constexpr Field kInvertColor[] = {{Kind::Color, Data::GrayscalePropName, {0.3f, 0.59f, 0.1f, 0.75f}}};
constexpr Field kColorTwitch[] = {{Kind::Vector, Data::ParamPropName, {0, 0, 0.1f, 1}}};
constexpr Field kColorCorrection[] = {{Kind::Color, Data::OverlayPropName, {0, 1, 1, 0.25f}},
                                      {Kind::Color, Data::GrayscalePropName, {0.3f, 0.59f, 0.11f, 0.75f}}};
constexpr Field kBloom[] = {{Kind::Texture, Data::SubTexPropName}};
constexpr Field kGlow[] = {{Kind::Texture, Data::BlurTexPropName},
                           {Kind::Color, Data::GlowColorPropName, {1, 1, 1, 1}},
                           {Kind::Float, Data::GlowFactorPropName, {0.5f, 0, 0, 0}, 0, 1},
                           {Kind::Vector, Data::PixOffsetPropName}};
// The trailing `true` on the weight sets clampedOnEveryWrite: a SetFloat on either float of this
// effect also brings the weight back into 0 to 1.
constexpr Field kColorCorrectLerp[] = {{Kind::Texture, Data::LutAPropName},
                                       {Kind::Texture, Data::LutBPropName},
                                       {Kind::Float, Data::WeightPropName, {1, 0, 0, 0}, 0, 1, true},
                                       {Kind::Float, Data::FactorPropName, {1, 0, 0, 0}}};
// The second range is negative: a `lerp` of 0.5 is stored as 0 and one of -3 as -1.
constexpr Field kSimpleSharp[] = {{Kind::Float, Data::SampleScalePropName, {1, 0, 0, 0}, 0, 1},
                                  {Kind::Float, Data::LerpPropName, {-1, 0, 0, 0}, -1, 0}};

// Indexed directly by the effect's bit, so the order here has to follow the values of
// PostEffectBit. A swapped pair would still compile and give two effects each other's fields.
constexpr std::array<std::span<const Field>, Bit::Max> kFields = {
    kScreenGray,  kDepthOfField,    kVignetting, kTiltShift, kScreenFade,       kRadialBlur, kInvertColor,
    kColorTwitch, kColorCorrection, kBloom,      kGlow,      kColorCorrectLerp, kSimpleSharp};

// Serves the failure message in Find. The return after the switch covers a value that is none of
// the enumerators.
constexpr std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::Texture:
      return "texture";
    case Kind::Float:
      return "float";
    case Kind::Vector:
      return "vector";
    case Kind::Color:
      return "colour";
  }
  return "";
}

// Compares the squared distance, which saves a root: 1e-10 squared is a distance of 0.00001.
// Smaller differences count as no change, so rounding noise in a keyed colour or vector does not
// trigger an update.
bool Differs(Vec4 a, Vec4 b) { return Dot(a - b, a - b) >= 1e-10f; }

/// One keyed property of the controller: a switch, or a field of a record.
struct PostEffectTrack {
  // Used for both the record and the track when the property is registered.
  int id;
  // Also the name of the reflected property, so it must be unique within the controller.
  const char* name;
  // Selects the record. Property names alone do not suffice, since several effects use the same
  // one.
  int bit;
  Kind kind = Kind::Texture;  // a switch when empty
  // Decides between the two sorts of track: DepthOfFieldEnable has none and works on the mask,
  // DepthOfField_Focus has one and works on the record.
  std::string_view propName = {};
};

using Id = plugins::DataType;
// A row that names a field must agree with the field tables in bit, kind and name. If the effect
// has no field of that kind, the first access fails; if only the name is wrong, reads give a
// fallback and writes do nothing.
constexpr PostEffectTrack PostEffectTrackScreenGrayEnable{Id::POST_EFFECT_SCREEN_GRAY_ENABLE, "ScreenGrayEnable",
                                                          Bit::ScreenGray};
constexpr PostEffectTrack PostEffectTrackDepthOfFieldEnable{Id::POST_EFFECT_DEPTH_OF_FIELD_ENABLE, "DepthOfFieldEnable",
                                                            Bit::DepthOfField};
constexpr PostEffectTrack PostEffectTrackDepthOfField_Focus{Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS, "DepthOfField_Focus",
                                                            Bit::DepthOfField, Kind::Float, Data::FocusPropName};
constexpr PostEffectTrack PostEffectTrackDepthOfField_FocusLevel{Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS_LEVEL,
                                                                 "DepthOfField_FocusLevel", Bit::DepthOfField,
                                                                 Kind::Float, Data::FocusLevelPropName};
constexpr PostEffectTrack PostEffectTrackVignettingEnable{Id::POST_EFFECT_VIGNETTING_ENABLE, "VignettingEnable",
                                                          Bit::Vignetting};
constexpr PostEffectTrack PostEffectTrackVignetting_Color{Id::POST_EFFECT_VIGNETTING_COLOR, "Vignetting_Color",
                                                          Bit::Vignetting, Kind::Color, Data::ColorPropName};
constexpr PostEffectTrack PostEffectTrackVignetting_Param{Id::POST_EFFECT_VIGNETTING_PARAM, "Vignetting_Param",
                                                          Bit::Vignetting, Kind::Vector, Data::ParamPropName};
constexpr PostEffectTrack PostEffectTrackTiltShiftEnable{Id::POST_EFFECT_TILT_SHIFT_ENABLE, "TiltShiftEnable",
                                                         Bit::TiltShift};
// ParamPropName occurs in vignetting, tilt shift, radial blur and colour twitch. The bit keeps
// these four values apart.
constexpr PostEffectTrack PostEffectTrackTiltShift_Param{Id::POST_EFFECT_TILT_SHIFT_PARAM, "TiltShift_Param",
                                                         Bit::TiltShift, Kind::Vector, Data::ParamPropName};
constexpr PostEffectTrack PostEffectTrackScreenFadeEnable{Id::POST_EFFECT_SCREEN_FADE_ENABLE, "ScreenFadeEnable",
                                                          Bit::ScreenFade};
constexpr PostEffectTrack PostEffectTrackScreenFade_FadeColor{Id::POST_EFFECT_SCREEN_FADE_FADE_COLOR,
                                                              "ScreenFade_FadeColor", Bit::ScreenFade, Kind::Color,
                                                              Data::FadeColorPropName};
constexpr PostEffectTrack PostEffectTrackRadialBlurEnable{Id::POST_EFFECT_RADIAL_BLUR_ENABLE, "RadialBlurEnable",
                                                          Bit::RadialBlur};
constexpr PostEffectTrack PostEffectTrackRadialBlur_Param{Id::POST_EFFECT_RADIAL_BLUR_PARAM, "RadialBlur_Param",
                                                          Bit::RadialBlur, Kind::Vector, Data::ParamPropName};
constexpr PostEffectTrack PostEffectTrackInvertColorEnable{Id::POST_EFFECT_INVERT_COLOR_ENABLE, "InvertColorEnable",
                                                           Bit::InvertColor};
constexpr PostEffectTrack PostEffectTrackInvertColor_Grayscale{Id::POST_EFFECT_INVERT_COLOR_GRAYSCALE,
                                                               "InvertColor_Grayscale", Bit::InvertColor, Kind::Color,
                                                               Data::GrayscalePropName};
constexpr PostEffectTrack PostEffectTrackColorTwitchEnable{Id::POST_EFFECT_COLOR_TWITCH_ENABLE, "ColorTwitchEnable",
                                                           Bit::ColorTwitch};
constexpr PostEffectTrack PostEffectTrackColorTwitch_Param{Id::POST_EFFECT_COLOR_TWITCH_PARAM, "ColorTwitch_Param",
                                                           Bit::ColorTwitch, Kind::Vector, Data::ParamPropName};
constexpr PostEffectTrack PostEffectTrackColorCorrectionEnable{Id::POST_EFFECT_COLOR_CORRECTION_ENABLE,
                                                               "ColorCorrectionEnable", Bit::ColorCorrection};
constexpr PostEffectTrack PostEffectTrackColorCorrection_Overlay{Id::POST_EFFECT_COLOR_CORRECTION_OVERLAY,
                                                                 "ColorCorrection_Overlay", Bit::ColorCorrection,
                                                                 Kind::Color, Data::OverlayPropName};
constexpr PostEffectTrack PostEffectTrackColorCorrection_Grayscale{Id::POST_EFFECT_COLOR_CORRECTION_GRAYSCALE,
                                                                   "ColorCorrection_Grayscale", Bit::ColorCorrection,
                                                                   Kind::Color, Data::GrayscalePropName};
// Bloom has a switch and no other track, because its single field is a texture and no row keys
// textures. The same holds for ScreenGray.
constexpr PostEffectTrack PostEffectTrackBloomEnable{Id::POST_EFFECT_BLOOM_ENABLE, "BloomEnable", Bit::Bloom};
constexpr PostEffectTrack PostEffectTrackGlowEnable{Id::POST_EFFECT_GLOW_ENABLE, "GlowEnable", Bit::Glow};
constexpr PostEffectTrack PostEffectTrackGlow_GlowColor{Id::POST_EFFECT_GLOW_COLOR, "Glow_GlowColor", Bit::Glow,
                                                        Kind::Color, Data::GlowColorPropName};
constexpr PostEffectTrack PostEffectTrackGlow_GlowFactor{Id::POST_EFFECT_GLOW_FACTOR, "Glow_GlowFactor", Bit::Glow,
                                                         Kind::Float, Data::GlowFactorPropName};
constexpr PostEffectTrack PostEffectTrackGlow_PixOffset{Id::POST_EFFECT_GLOW_PIXOFFSET, "Glow_PixOffset", Bit::Glow,
                                                        Kind::Vector, Data::PixOffsetPropName};
constexpr PostEffectTrack PostEffectTrackColorCorrectLerpEnable{Id::POST_EFFECT_COLOR_CORRECT_LERP_ENABLE,
                                                                "ColorCorrectLerpEnable", Bit::ColorCorrectLerp};
// Keyed like an ordinary float. The extra clamping of the weight is a matter of its field entry
// and the record, not of the track.
constexpr PostEffectTrack PostEffectTrackColorCorrectLerp_Weight{Id::POST_EFFECT_COLOR_CORRECT_LERP_WEIGHT,
                                                                 "ColorCorrectLerp_Weight", Bit::ColorCorrectLerp,
                                                                 Kind::Float, Data::WeightPropName};
constexpr PostEffectTrack PostEffectTrackColorCorrectLerp_Factor{Id::POST_EFFECT_COLOR_CORRECT_LERP_FACTOR,
                                                                 "ColorCorrectLerp_Factor", Bit::ColorCorrectLerp,
                                                                 Kind::Float, Data::FactorPropName};
constexpr PostEffectTrack PostEffectTrackSimpleSharpEnable{Id::POST_EFFECT_SIMPLE_SHARP_ENABLE, "SimpleSharpEnable",
                                                           Bit::SimpleSharp};
constexpr PostEffectTrack PostEffectTrackSimpleSharp_sampleScale{Id::POST_EFFECT_SIMPLE_SHARP_SAMPLE_SCALE,
                                                                 "SimpleSharp_sampleScale", Bit::SimpleSharp,
                                                                 Kind::Float, Data::SampleScalePropName};
constexpr PostEffectTrack PostEffectTrackSimpleSharp_lerp{Id::POST_EFFECT_SIMPLE_SHARP_LERP, "SimpleSharp_lerp",
                                                          Bit::SimpleSharp, Kind::Float, Data::LerpPropName};

/// In the order of installation.
constexpr const PostEffectTrack* kTracks[] = {&PostEffectTrackScreenGrayEnable,
                                              &PostEffectTrackDepthOfFieldEnable,
                                              &PostEffectTrackDepthOfField_Focus,
                                              &PostEffectTrackDepthOfField_FocusLevel,
                                              &PostEffectTrackVignettingEnable,
                                              &PostEffectTrackVignetting_Color,
                                              &PostEffectTrackVignetting_Param,
                                              &PostEffectTrackTiltShiftEnable,
                                              &PostEffectTrackTiltShift_Param,
                                              &PostEffectTrackScreenFadeEnable,
                                              &PostEffectTrackScreenFade_FadeColor,
                                              &PostEffectTrackRadialBlurEnable,
                                              &PostEffectTrackRadialBlur_Param,
                                              &PostEffectTrackInvertColorEnable,
                                              &PostEffectTrackInvertColor_Grayscale,
                                              &PostEffectTrackColorTwitchEnable,
                                              &PostEffectTrackColorTwitch_Param,
                                              &PostEffectTrackColorCorrectionEnable,
                                              &PostEffectTrackColorCorrection_Overlay,
                                              &PostEffectTrackColorCorrection_Grayscale,
                                              &PostEffectTrackBloomEnable,
                                              &PostEffectTrackGlowEnable,
                                              &PostEffectTrackGlow_GlowColor,
                                              &PostEffectTrackGlow_GlowFactor,
                                              &PostEffectTrackGlow_PixOffset,
                                              &PostEffectTrackColorCorrectLerpEnable,
                                              &PostEffectTrackColorCorrectLerp_Weight,
                                              &PostEffectTrackColorCorrectLerp_Factor,
                                              &PostEffectTrackSimpleSharpEnable,
                                              &PostEffectTrackSimpleSharp_sampleScale,
                                              &PostEffectTrackSimpleSharp_lerp};

/// The value of the keyed property `kTracks[I]`, as the controller offers it to scripts.
template <size_t I>
auto TrackValue(Controller& controller) {
  // Being constexpr, the row can drive `if constexpr`, so each index yields a function with a
  // return type of its own. Index 0 is ScreenGrayEnable and asks the mask; index 2 is
  // DepthOfField_Focus and returns a float; index 5 is Vignetting_Color and returns a colour.
  constexpr const PostEffectTrack& track = *kTracks[I];
  if constexpr (track.propName.empty()) {
    return controller.IsEnabled(track.bit);
  } else if constexpr (track.kind == Kind::Float) {
    return controller.GetFloat(track.bit, track.propName);
  } else if constexpr (track.kind == Kind::Color) {
    return controller.GetColor(track.bit, track.propName);
  } else {
    // Takes all that is left, which must be vectors. A row with a property name and the kind
    // Texture would end up here as well.
    return controller.GetVector(track.bit, track.propName);
  }
}

// Takes exactly the type that TrackValue returns for the same index, so getter and setter always
// fit together. Its branches must stay in step with those of TrackValue.
template <size_t I>
void SetTrackValue(Controller& controller, decltype(TrackValue<I>(std::declval<Controller&>())) value) {
  constexpr const PostEffectTrack& track = *kTracks[I];
  if constexpr (track.propName.empty()) {
    // Goes through the same function as the tracks, so a script that sets the property also marks
    // the switch change for the next update.
    controller.OnSomePostEffectEnable(track.bit, value);
  } else if constexpr (track.kind == Kind::Float) {
    controller.SetFloat(track.bit, track.propName, value);
  } else if constexpr (track.kind == Kind::Color) {
    controller.SetColor(track.bit, track.propName, value);
  } else {
    controller.SetVector(track.bit, track.propName, value);
  }
}

// Expands to one property for each index, in the order of kTracks. The indices must be template
// arguments because they pick the accessor functions at compile time.
template <size_t... I>
void DescribeTrackProperties(reflect::ClassBuilder<Controller>& controller, std::index_sequence<I...>) {
  (controller.Property(kTracks[I]->name, &TrackValue<I>, &SetTrackValue<I>, reflect::NoPlayback), ...);
}

struct PostEffectClassInfo : ClassInfoT<Controller> {
  PostEffectClassInfo() : ClassInfoT("后处理效果") {}
};
// An empty key type: ListPostEffectPlugins lists the sub-plugin under it, and the plugin names it
// as its attribute.
struct PostEffectPluginAttribute : CustomCinemaPluginAttribute {};

// Makes the same choice as TrackValue, but at run time: an empty property name means a switch, and
// otherwise the kind selects the property type. A new kind of track needs a branch in both places.
struct PostEffectSubPlugin : ICinemaPlugin {
  void Install() override {
    for (const PostEffectTrack* row : kTracks) {
      const PostEffectTrack& track = *row;
      // One id stands for both record and track. The last text sits where the day-time tracks give
      // their display name.
      const MemberSpec spec{track.id, track.id, track.name, "NOEDITOR"};
      // The bit and the name are copied for the callbacks, which outlive this loop pass. The name
      // is a view of constant text in a constexpr row, so the copy stays valid.
      const int bit = track.bit;
      const std::string_view name = track.propName;
      if (name.empty()) {
        BoolPropertyT<Controller>::RegisterPlugins(
            spec, [bit](Controller& c) { return c.IsEnabled(bit); },
            [bit](Controller& c, bool on) { c.OnSomePostEffectEnable(bit, on); });
      } else if (track.kind == Kind::Float) {
        FloatPropertyT<Controller>::RegisterPlugins(
            spec, [=](Controller& c) { return c.GetFloat(bit, name); },
            [=](Controller& c, float value) { c.SetFloat(bit, name, value); });
      } else if (track.kind == Kind::Color) {
        ColorPropertyT<Controller>::RegisterPlugins(
            spec, [=](Controller& c) { return c.GetColor(bit, name); },
            [=](Controller& c, Color value) { c.SetColor(bit, name, value); });
      } else {
        // Vector rows end here, since kTracks holds no texture row.
        VectorPropertyT<Controller>::RegisterPlugins(
            spec, [=](Controller& c) { return c.GetVector(bit, name); },
            [=](Controller& c, Vec4 value) { c.SetVector(bit, name, value); });
      }
    }
  }
};

using PostEffectPlugin = PluginBase<PostEffectClassInfo, PostEffectPluginAttribute>;

}  // namespace

// For a bit outside the table the field list is empty; New and Default turn such a bit away before
// they come here.
Data::PostEffect::PostEffect(int bit, bool isDefault) : _bit(bit), _fields(Fields(bit)) {
  for (const Field& field : _fields) {
    // Both lists get an entry for every field, whatever its kind, so that one index serves fields,
    // values and textures alike. A texture field simply leaves its number entry unused, and the
    // others leave their texture empty.
    _values.push_back(isDefault ? field.initial : Vec4(0));
    _textures.emplace_back();
  }
}

// Tells two kinds of miss apart. Asking for a kind that the effect does not have at all is a
// failure: SetFloat on the vignetting record ends there, as that effect has just a colour and a
// vector. A wrong name among fields of the right kind gives null, which the accessors answer with
// a fallback.
const Field* Data::PostEffect::Find(Kind kind, std::string_view propName) const {
  if (std::ranges::none_of(_fields, [kind](const Field& field) { return field.kind == kind; }))
    Fail("the record of effect {} has no {} field", _bit, KindName(kind));
  // Matches kind and name together, so a name of another kind is not found.
  const auto found = std::ranges::find_if(
      _fields, [&](const Field& field) { return field.kind == kind && field.propName == propName; });
  return found == _fields.end() ? nullptr : &*found;
}

// The index comes from the distance between pointers, so `field` must be one that Find returned
// for this record and not null.
int Data::PostEffect::Slot(const Field* field) const { return static_cast<int>(field - _fields.data()); }

// Returns null both for an unknown name and for a texture that has not been set.
Ref<Texture> Data::PostEffect::GetTexture(std::string_view propName) const {
  const Field* field = Find(Kind::Texture, propName);
  return field ? _textures[Slot(field)] : nullptr;
}

bool Data::PostEffect::SetTexture(std::string_view propName, Ref<Texture> prop) {
  const Field* field = Find(Kind::Texture, propName);
  if (!field) return false;
  // Puts the new texture in and compares the old one with it, so the result tells whether the
  // reference changed. `prop` is copied, which keeps it usable for the comparison.
  return std::exchange(_textures[Slot(field)], prop) != prop;
}

float Data::PostEffect::GetFloat(std::string_view propName) const {
  const Field* field = Find(Kind::Float, propName);
  // The lowest float marks an unknown name, because 0 is an ordinary value for these fields.
  return field ? _values[Slot(field)].x : std::numeric_limits<float>::lowest();
}

// Returns whether the value held before differs from the one given, which the controller uses to
// raise its parameter flag. An unknown name changes nothing and returns false.
bool Data::PostEffect::SetFloat(std::string_view propName, float prop) {
  const Field* field = Find(Kind::Float, propName);
  if (!field) return false;
  float& value = _values[Slot(field)].x;
  const bool changes = value != prop;
  // The range is applied on the way in: 1.2 for a weight is held as 1.
  value = std::clamp(prop, field->min, field->max);
  // A weight read from a material may lie outside its range until the next write.
  for (size_t i = 0; i < _fields.size(); ++i) {
    if (_fields[i].clampedOnEveryWrite) _values[i].x = std::clamp(_values[i].x, _fields[i].min, _fields[i].max);
  }
  return changes;
}

Vec4 Data::PostEffect::GetVector(std::string_view propName) const {
  const Field* field = Find(Kind::Vector, propName);
  // An unknown name reads as zeros, which a caller cannot tell from a vector that holds zeros.
  return field ? _values[Slot(field)] : Vec4(0);
}

bool Data::PostEffect::SetVector(std::string_view propName, Vec4 prop) {
  const Field* field = Find(Kind::Vector, propName);
  // The new vector is stored even when the difference is too small to report; only the result
  // depends on Differs. An unknown name stops before the exchange.
  return field && Differs(std::exchange(_values[Slot(field)], prop), prop);
}

Color Data::PostEffect::GetColor(std::string_view propName) const {
  const Field* field = Find(Kind::Color, propName);
  // Falls back to white for an unknown name, unlike the zeros of GetVector.
  return field ? Color(_values[Slot(field)]) : kWhite;
}

bool Data::PostEffect::SetColor(std::string_view propName, Color prop) {
  const Field* field = Find(Kind::Color, propName);
  // Fixes the component order in which colours are held, the same that the tables above use for
  // starting values.
  const Vec4 value(prop.r, prop.g, prop.b, prop.a);
  return field && Differs(std::exchange(_values[Slot(field)], value), value);
}

// Copies the numbers into a material and leaves its textures alone. A null material is ignored.
void Data::PostEffect::SetToMaterial(Material* mat) const {
  if (!mat) return;
  for (size_t i = 0; i < _fields.size(); ++i) {
    const Field& field = _fields[i];
    // A property that the material's shader does not have is skipped, so one record can be applied
    // to a material that supports only some of its fields.
    if (field.kind == Kind::Texture || !mat->HasProperty(field.propName)) continue;
    if (field.kind == Kind::Float) mat->SetFloat(field.propName, _values[i].x);
    if (field.kind == Kind::Vector) mat->SetVector(field.propName, _values[i]);
    if (field.kind == Kind::Color) mat->SetColor(field.propName, Color(_values[i]));
  }
}

// The reverse of SetToMaterial, but a missing property is not skipped: its value is reset, so
// nothing of the former contents remains except the textures. Numbers are taken over without
// clamping.
void Data::PostEffect::GetFromMaterial(const Material* mat) {
  if (!mat) return;
  for (size_t i = 0; i < _fields.size(); ++i) {
    const Field& field = _fields[i];
    if (field.kind == Kind::Texture) continue;
    const bool has = mat->HasProperty(field.propName);
    // Only the first number carries the float; the other three are set to 0.
    if (field.kind == Kind::Float) _values[i] = Vec4(has ? mat->GetFloat(field.propName) : 0, 0, 0, 0);
    if (field.kind == Kind::Vector) _values[i] = has ? mat->GetVector(field.propName) : Vec4(0);
    // Read as a plain vector, which matches how the record stores colours. A missing colour
    // becomes opaque black, not the white that GetColor falls back to.
    if (field.kind == Kind::Color) _values[i] = has ? mat->GetVector(field.propName) : Vec4(0, 0, 0, 1);
  }
}

// Any bit outside 0 to Max - 1 gives an empty list instead of reading past the table.
std::span<const Field> Data::Fields(int bit) {
  return bit >= 0 && bit < Bit::Max ? kFields[bit] : std::span<const Field>();
}

// Makes a record with every number at 0, even where the field's range or starting value says
// otherwise: FocusLevel is 0 here and 3 from Default. An effect type out of range gives null, so
// callers have to test the result.
Ref<Data::PostEffect> Data::New(int effectType) {
  return effectType >= 0 && effectType < Bit::Max ? MakeRef<PostEffect>(effectType, false) : nullptr;
}

// As New, but filled with the starting values of the field tables.
Ref<Data::PostEffect> Data::Default(int effectType) {
  return effectType >= 0 && effectType < Bit::Max ? MakeRef<PostEffect>(effectType, true) : nullptr;
}

// One path for each effect, in the order of the bits: the entry at index 1 belongs to depth of
// field, just as in kFields. A new effect needs its path at the matching place.
const std::array<std::string_view, Bit::Max>& Data::MaterialPaths() {
  static constexpr std::array<std::string_view, Bit::Max> kPaths = {
      "prefab/material_templete/post_effect/material/scene_gray.mat",
      "prefab/material_templete/post_effect/material/depth_of_field.mat",
      "prefab/material_templete/post_effect/material/legacy/post_effect_vignetting.mat",
      "prefab/material_templete/post_effect/material/legacy/post_effect_tilt_shift.mat",
      "prefab/material_templete/post_effect/material/legacy/post_effect_screen_fade.mat",
      "prefab/material_templete/post_effect/material/legacy/post_effect_radial_blur.mat",
      "prefab/material_templete/post_effect/material/legacy/post_effect_invert_color.mat",
      "prefab/material_templete/post_effect/material/legacy/post_effect_color_twitch.mat",
      "prefab/material_templete/post_effect/material/legacy/post_effect_color_correction.mat",
      "prefab/material_templete/post_effect/material/legacy/post_effect_character_scene_bloom.mat",
      "prefab/material_templete/post_effect/material/post_process_glow.mat",
      "prefab/material_templete/post_effect/material/lut_lerp.mat",
      "prefab/material_templete/post_effect/material/simple_sharp.mat",
  };
  return kPaths;
}

// Changes only the mask and the flags; the handler hears of it in the next _OnUpdate. With bits 0
// and 2 on the mask is 5, so switching off bit 2 takes away 4 and leaves 1.
void Controller::OnSomePostEffectEnable(int bit, bool enable) {
  // The `& 31` keeps the shift within the width of an int, where a larger shift would be
  // undefined. A bit of 33 therefore acts as bit 1.
  const int flag = 1 << (bit & 31);
  const int mask = enable ? _postEffectEnabled | flag : _postEffectEnabled & ~flag;
  // Several switches in one frame lead to one call of the handler, and writing the state that
  // already holds leads to none.
  if (mask != _postEffectEnabled) _enableChanged = true;
  _postEffectEnabled = mask;
  // Records the effect as switched off, even if it was not on. Switching it on again here does not
  // take the flag away, so one effect can stand in both masks.
  if (!enable) _postEffectDisibled |= flag;
}

void Controller::SetFloat(int bit, std::string_view propName, float value) {
  // The record is updated at once, so a read that follows sees the new value, while the handler
  // learns of it at the next update. The flag is only raised here, never lowered, so an unchanged
  // write cannot hide an earlier change.
  if (Record(bit)->SetFloat(propName, value)) _paramsChanged = true;
}

void Controller::SetVector(int bit, std::string_view propName, Vec4 value) {
  // Differences below the limit in Differs are stored without raising the flag.
  if (Record(bit)->SetVector(propName, value)) _paramsChanged = true;
}

void Controller::SetColor(int bit, std::string_view propName, Color value) {
  if (Record(bit)->SetColor(propName, value)) _paramsChanged = true;
}

void Controller::_OnAwake() {
  // The first record tells whether this has run. A second call returns here and keeps the values
  // that tracks or scripts have written meanwhile.
  if (_postEffectDatas[0]) return;
  // Records start with zeros, not with the table's starting values.
  for (int bit = 0; bit < Bit::Max; ++bit) _postEffectDatas[bit] = Data::New(bit);
  // Uses a preload component that is already on the object and adds one only if there is none.
  Handle<MBPreloadResources> preload = GetComponent<MBPreloadResources>();
  if (!preload) preload = GetSceneObject()->AddComponent<MBPreloadResources>();
  // Hands over the paths of all effects, whether or not the cutscene switches them on, so that the
  // set does not depend on which tracks exist.
  preload->Preload({Data::MaterialPaths().begin(), Data::MaterialPaths().end()});
}

// Gathers all writes since the last update into at most two calls.
void Controller::_OnUpdate() {
  // Switches go first, so the handler knows which effects are on before it is given new
  // parameters. The exchange stands before the test of the handler, so the flag is lowered even if
  // none is attached, and a change made then is not announced later.
  if (std::exchange(_enableChanged, false) && _handler)
    _handler->OnChangeEffect(_postEffectEnabled, _postEffectDisibled, _postEffectDatas);
  // Independent of the call above: a frame that changes a switch and a value makes both calls, and
  // one that changes only a value makes this one alone.
  if (std::exchange(_paramsChanged, false) && _handler)
    _handler->OnUpdateEffectParams(_postEffectEnabled, _postEffectDisibled, _postEffectDatas);
}

void Controller::_OnDestroy() {
  // The member is emptied before Clear runs, so a call that comes back to the controller finds no
  // handler, and a second destroy does nothing.
  if (const auto handler = std::exchange(_handler, nullptr)) handler->Clear();
}

void ListPostEffectPlugins() {
  // The sub-plugin goes under the attribute type, the plugin itself under CinemaPlugin.
  AssemblyUtility::List<PostEffectPluginAttribute, PostEffectSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, PostEffectPlugin>();
}

void DescribePostEffectController(reflect::Registry& types) {
  // The mask is exposed through a getter alone; changes from outside go through
  // OnSomePostEffectEnable or the properties of the single effects, which keep the change flags
  // right.
  auto controller = types.Class<PostEffectController, MBCinemaBehaviour>("PostEffectController")
                        .Field("_postEffectEnabled", &PostEffectController::_postEffectEnabled,
                               reflect::NoPlayback | reflect::kHidden)
                        .Method("OnSomePostEffectEnable", &PostEffectController::OnSomePostEffectEnable)
                        .Property("PostEffectEnabled", &PostEffectController::PostEffectEnabled)
                        .StaticMethod("IsMaskOn", &PostEffectController::IsMaskOn);
  // The sequence takes its length from kTracks, so a row added there gets its property without a
  // change here.
  DescribeTrackProperties(controller, std::make_index_sequence<std::size(kTracks)>());
}

}  // namespace quorvel::cinema::plugins
