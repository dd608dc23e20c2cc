/*
 * Registers the post effects, their data records and the effect queue with the reflection
 * registry, under the names that scripts and stored templates use. One function covers each
 * family, and DescribePostEffects runs them with the PostEffect base first. Most effects go
 * through DescribeEffect, which adds the members common to them and returns the type's
 * description, so that the caller can chain on the effect's own. Nothing is drawn or loaded here.
 * The strings are the outside names, so changing one breaks whoever looks it up, even though the
 * C++ still compiles.
 */
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/color_effects.h"
#include "graphics/post/gfx_post_effect.h"
#include "graphics/post/post_effect_queue.h"

namespace quorvel {
namespace {

using Base = PostEffect;
using reflect::Overload;

/// Templates store these switches; nothing reads them.
struct PostEffectDebuger final : Component {
  // DescribeDataEffects lists each of these by name; a switch added here stays unknown to the
  // registry until it is listed there as well.
  bool Bloom = false, ScreenScale = false, ScreenGray = false, UIBackground = false;
  bool Glow = false, Outline = false, ColorCorrectLerp = false;
};

// T must derive from PostEffect and offer LUA_SWITCH_FOR_GLOBAL and FactoryCreate, its own or
// inherited. A class without them does not compile here and has to be registered through
// types.Class directly.
template <class T>
auto DescribeEffect(reflect::Registry& types, const char* name) {
  auto type = types.Class<T, Base>(name);
  type.StaticField("LUA_SWITCH_FOR_GLOBAL", &T::LUA_SWITCH_FOR_GLOBAL).StaticMethod("FactoryCreate", &T::FactoryCreate);
  // The test is made at compile time, so a class without EFFECT_TYPE simply gets no such constant.
  // For Glow the constant is "@Glow". The view is turned into a std::string that owns its
  // characters.
  if constexpr (requires { T::EFFECT_TYPE; }) type.Constant("EFFECT_TYPE", std::string(T::EFFECT_TYPE));
  return type;
}

void DescribeBase(reflect::Registry& types) {
  // Only the enumerators listed as template arguments are registered, so a new sort type has to be
  // added here by hand.
  types.Enum<EffectSortType::Exclusive, EffectSortType::Quene>("EffectSortType");
  auto type = types.Class<Base>("PostEffect");
  // Holds addresses, not values. The effects' kPlace entries point to the same integers: Glow's
  // holds INDEX_400 and QUALITY_HIGH, so a new value in either is what Glow's entry then refers
  // to. The table itself may vanish on return, since the integers and the names it points to have
  // static storage.
  constexpr std::pair<const char*, int*> kValues[] = {{"INDEX_0", &Base::INDEX_0},
                                                      {"INDEX_200", &Base::INDEX_200},
                                                      {"INDEX_400", &Base::INDEX_400},
                                                      {"INDEX_600", &Base::INDEX_600},
                                                      {"INDEX_700", &Base::INDEX_700},
                                                      {"INDEX_800", &Base::INDEX_800},
                                                      {"INDEX_900", &Base::INDEX_900},
                                                      {"INDEX_910", &Base::INDEX_910},
                                                      {"INDEX_1000", &Base::INDEX_1000},
                                                      {"INDEX_1100", &Base::INDEX_1100},
                                                      {"QUALITY_INIT", &Base::QUALITY_INIT},
                                                      {"QUALITY_ALWAYS", &Base::QUALITY_ALWAYS},
                                                      {"QUALITY_EXTRALOW", &Base::QUALITY_EXTRALOW},
                                                      {"QUALITY_LOW", &Base::QUALITY_LOW},
                                                      {"QUALITY_MEDIUM", &Base::QUALITY_MEDIUM},
                                                      {"QUALITY_HIGH", &Base::QUALITY_HIGH},
                                                      {"QUALITY_EXTRAHIGH", &Base::QUALITY_EXTRAHIGH}};
  for (const auto& [name, value] : kValues) type.StaticField(name, value);
  // Some names differ from the members: "Ref" is refCount and "Material" is material.
  // MaterialPath, RenderIndex and Quality are read through the getter but written through the
  // SetStored functions, while EffectName, QualityOk and SortType have a getter alone.
  type.StaticField("LUA_SWITCH_FOR_ALL_GLOBAL", &Base::LUA_SWITCH_FOR_ALL_GLOBAL)
      .StaticProperty("Mesh", &Base::FullScreenMesh)
      .StaticMethod("Sort", &Base::Sort)
      .Field("Ref", &Base::refCount)
      .Field("SwitchLua", &Base::SwitchLua)
      .Field("Material", &Base::material)
      .Property("EffectName", &Base::EffectName)
      .Property("MaterialPath", &Base::MaterialPath, &Base::SetStoredMaterialPath)
      .Property("RenderIndex", &Base::RenderIndex, &Base::SetStoredRenderIndex)
      .Property("Quality", &Base::Quality, &Base::SetStoredQuality)
      .Property("QualityOk", &Base::QualityOk)
      .Property("SortType", &Base::SortType)
      .Method("CheckSupport", &Base::CheckSupport)
      .Method("IsLoadingOrLoaded", &Base::IsLoadingOrLoaded)
      .Method("Reload", &Base::Reload)
      .Method("Final", &Base::Final)
      .Method("OnLoaded", &Base::OnLoaded)
      .Method("Begin", &Base::Begin)
      .Method("End", &Base::End)
      .Method("OnBegin", &Base::OnBegin)
      .Method("OnEnd", &Base::OnEnd)
      .Method("Tick", &Base::Tick)
      .Method("OnPreRender", &Base::OnPreRender)
      .Method("OnRenderImage", &Base::OnRenderImage);

  // Must be static: the registry is given the address of each code below, and a local array would
  // leave those pointers dangling after the return. It is not const because the fields are
  // registered as plain int pointers. The codes serve as names only; the queue's GetBuildInEffect
  // returns an empty reference for every one, such as 201 for Glow.
  static std::pair<const char*, int> codes[] = {{"PostEffect", 0},
                                                {"SingleMaterialPostEffect", 1},
                                                {"ScreenScale", 10},
                                                {"Glow", 201},
                                                {"Outline", 203},
                                                {"Bloom", 301},
                                                {"ColorCorrection", 302},
                                                {"RadialBlur", 303},
                                                {"CharacterBloom", 304},
                                                {"ColorTwitch", 305},
                                                {"InvertColor", 306},
                                                {"ScreenFade", 307},
                                                {"TiltShift", 308},
                                                {"Vignetting", 309},
                                                {"CharacterSceneBloom", 310},
                                                {"ColorCorrectLerp", 400},
                                                {"ScreenGray", 410},
                                                {"UIBackground", 1000}};
  auto kinds = types.StaticClass("PostEffectType");
  // The reference in the binding is needed. With a copy, &code would point to a loop variable that
  // is gone after each turn.
  for (auto& [name, code] : codes) kinds.StaticField(name, &code);
}

void DescribeDataEffects(reflect::Registry& types) {
  types.Class<PostEffectAsset, DataAsset>("PostEffectAsset")
      .Field("material", &PostEffectAsset::material)
      .Field("quality", &PostEffectAsset::quality)
      .Field("renderIndex", &PostEffectAsset::renderIndex)
      .Field("ovanti", &PostEffectAsset::ovanti);
  DescribeEffect<SingleMaterialPostEffect>(types, "SingleMaterialPostEffect")
      .Property("Path", &SingleMaterialPostEffect::Path)
      .Method("SetQuality", &SingleMaterialPostEffect::SetQuality);

  using Value = MaterialPropertieValue;
  using Key = PostEffectFXMaterialKeyFrame;
  using Data = GfxPostEffectData;
  // The action data reads and stores these records; scripts only pass them back.
  types.Struct<Value>("MaterialPropertieValue")
      .Field("f1", &Value::f1, reflect::kHidden)
      .Field("f2", &Value::f2, reflect::kHidden)
      .Field("f3", &Value::f3, reflect::kHidden)
      .Field("f4", &Value::f4, reflect::kHidden);
  // Registered under a name of its own, PostEffectValueType, although the enum is nested in the
  // key frame as ValueType. An enumerator left out of this list is not registered.
  types.Enum<Key::ValueType::Float, Key::ValueType::Vector4, Key::ValueType::Vector2, Key::ValueType::Color>(
      "PostEffectValueType");
  // The hidden flag is set field by field, so a field added without it would not be hidden like
  // its neighbours.
  types.Struct<Key>("PostEffectFXMaterialKeyFrame")
      .Field("StartTime", &Key::StartTime, reflect::kHidden)
      .Field("effectiveTime", &Key::effectiveTime, reflect::kHidden)
      .Field("propertieName", &Key::propertieName, reflect::kHidden)
      .Field("valueType", &Key::valueType, reflect::kHidden)
      .Field("startValue", &Key::startValue, reflect::kHidden)
      .Field("endValue", &Key::endValue, reflect::kHidden);
  types.Struct<Data>("GfxPostEffectData")
      .Field("sortType", &Data::sortType, reflect::kHidden)
      .Field("quality", &Data::quality, reflect::kHidden)
      .Field("renderOrder", &Data::renderOrder, reflect::kHidden)
      .Field("materialPath", &Data::materialPath, reflect::kHidden)
      .Field("effectiveTime", &Data::effectiveTime, reflect::kHidden)
      .Field("gfxMaterialKeyFrames", &Data::gfxMaterialKeyFrames, reflect::kHidden);
  // Here materialKeyFrames is registered without the hidden flag, unlike gfxMaterialKeyFrames in
  // the data record above. The method names are spelled exactly as in the class, and callers must
  // use the same spelling.
  DescribeEffect<GFXPostEffect>(types, "GFXPostEffect")
      .Field("materialKeyFrames", &GFXPostEffect::materialKeyFrames)
      .Method("SetDate", &GFXPostEffect::SetDate)
      .Method("SetQuality", &GFXPostEffect::SetQuality)
      .Method("ProcessingMaterialPrepertie", &GFXPostEffect::ProcessingMaterialPrepertie);

  using Debuger = PostEffectDebuger;
  // A component and not an effect, so it has no switch or factory and bypasses DescribeEffect.
  types.Class<Debuger, Component>("PostEffectDebuger")
      .Field("Bloom", &Debuger::Bloom)
      .Field("ScreenScale", &Debuger::ScreenScale)
      .Field("ScreenGray", &Debuger::ScreenGray)
      .Field("UIBackground", &Debuger::UIBackground)
      .Field("Glow", &Debuger::Glow)
      .Field("Outline", &Debuger::Outline)
      .Field("ColorCorrectLerp", &Debuger::ColorCorrectLerp);
}

void DescribeColorEffects(reflect::Registry& types) {
  // One script name covers two methods, told apart by the argument: a texture goes to SetTexture,
  // a path to LoadLutTex. CancleLutLoading is not registered; both methods call it first, so a
  // script can replace a pending texture without withdrawing it.
  DescribeEffect<ColorCorrectBase>(types, "ColorCorrectBase")
      .Method("SetTexture", &ColorCorrectBase::SetTexture)
      .Method("SetTexture", &ColorCorrectBase::LoadLutTex);
  // Setting LutTextureEnable to false stops the drawing of every instance but leaves their
  // textures and weights in place, so the grading returns when it is set to true again.
  DescribeEffect<ColorCorrectLerp>(types, "ColorCorrectLerp")
      .StaticField("LutTextureEnable", &ColorCorrectLerp::LutTextureEnable)
      .Method("SetTextue", &ColorCorrectLerp::SetTextue);
  // A script can write this flag, but the next Begin or End of any Vignetting overwrites it.
  DescribeEffect<Vignetting>(types, "Vignetting").StaticField("VignettingPlaying", &Vignetting::VignettingPlaying);
  // All of these are static, so scripts can set the day's vignette without holding the effect. Its
  // Render reads them at each draw.
  DescribeEffect<VignettingDayTime>(types, "VignettingDayTime")
      .StaticField("VignettingDayTimeEnable", &VignettingDayTime::VignettingDayTimeEnable)
      .StaticField("Color", &VignettingDayTime::Color)
      .StaticField("CenterX", &VignettingDayTime::CenterX)
      .StaticField("CenterY", &VignettingDayTime::CenterY)
      .StaticField("InnerRing", &VignettingDayTime::InnerRing)
      .StaticField("OuterRing", &VignettingDayTime::OuterRing);
  DescribeEffect<DesaturateEffect>(types, "DesaturateEffect");
  DescribeEffect<ColorCorrection>(types, "ColorCorrection");
  DescribeEffect<ColorTwitch>(types, "ColorTwitch");
  DescribeEffect<InvertColor>(types, "InvertColor");
  DescribeEffect<ScreenFade>(types, "ScreenFade");
  DescribeEffect<ScreenGray>(types, "ScreenGray");
}

void DescribeBlurEffects(reflect::Registry& types) {
  using Bloom = CharacterSceneBloom;
  // The look is static and shared, but radius belongs to one instance and needs an effect in hand.
  DescribeEffect<Bloom>(types, "CharacterSceneBloom")
      .StaticField("Threshold", &Bloom::Threshold)
      .StaticField("LowAngle", &Bloom::LowAngle)
      .StaticField("HighAngle", &Bloom::HighAngle)
      .StaticField("BloomIntensity", &Bloom::BloomIntensity)
      .StaticField("optimized", &Bloom::optimized)
      .Field("radius", &Bloom::radius);
  // Templates set the camera component's look; scripts do not reach it.
  types.Class<MBCharacterSceneBloom, Component>("MBCharacterSceneBloom")
      .Field("Threshold", &MBCharacterSceneBloom::Threshold, reflect::kHidden)
      .Field("LowAngle", &MBCharacterSceneBloom::LowAngle, reflect::kHidden)
      .Field("HighAngle", &MBCharacterSceneBloom::HighAngle, reflect::kHidden)
      .Field("BloomIntensity", &MBCharacterSceneBloom::BloomIntensity, reflect::kHidden)
      .Field("Material", &MBCharacterSceneBloom::material, reflect::kHidden);
  // The fields behind Focus and FocusLevel are private, so a script's assignment runs SetFocus or
  // SetFocusLevel.
  DescribeEffect<DepthOfField>(types, "DepthOfField")
      .StaticField("Switch20190517", &DepthOfField::Switch20190517)
      .Property("Focus", &DepthOfField::Focus, &DepthOfField::SetFocus)
      .Property("FocusLevel", &DepthOfField::FocusLevel, &DepthOfField::SetFocusLevel);
  // The two constants are registered by value. blurRT, blurSize and glowFactor are fields of the
  // single effect.
  DescribeEffect<Glow>(types, "Glow")
      .Constant("BLUR_RT", std::string(Glow::BLUR_RT))
      .Constant("BLOOM_FACTOR", Glow::BLOOM_FACTOR)
      .Field("blurRT", &Glow::blurRT)
      .Field("blurSize", &Glow::blurSize)
      .Field("glowFactor", &Glow::glowFactor);
  DescribeEffect<TiltShift>(types, "TiltShift");
  DescribeEffect<SimpleSharp>(types, "SimpleSharp");
  DescribeEffect<RadialBlur>(types, "RadialBlur");
  // This and the next class bypass DescribeEffect, so their switch, factory and EFFECT_TYPE are
  // not registered, nor are their own fields such as Speed and loopCount. Only PostEffect is given
  // as their parent.
  types.Class<ScreenDisturbance, Base>("ScreenDisturbance");
  types.Class<UIBackgroundEffect, Base>("UIBackgroundEffect");
}

void DescribeQueue(reflect::Registry& types) {
  using Queue = PostEffectQueue2;
  // Enable is the one field a script may assign; the effect fields are read-only references,
  // though the effects they lead to have writable members of their own. The lambdas for AllEffects
  // and ActiveEffects return by value, so a reference from the queue would not pass through.
  // EndEffect is registered twice, and Overload picks the version for an effect and the one for a
  // name.
  types.Class<Queue>("PostEffectQueue2")
      .Constructor<>()
      .Field("Enable", &Queue::Enable)
      .Field("PostBloom", &Queue::PostBloom, reflect::kReadOnly)
      .Field("Desaturate", &Queue::Desaturate, reflect::kReadOnly)
      .Field("LutLerp", &Queue::LutLerp, reflect::kReadOnly)
      .Field("LutBase", &Queue::LutBase, reflect::kReadOnly)
      .Field("ScreenDis", &Queue::ScreenDis, reflect::kReadOnly)
      .Field("DoF", &Queue::DoF, reflect::kReadOnly)
      .Field("Sharp", &Queue::Sharp, reflect::kReadOnly)
      .Property("AllEffects", [](Queue& self) { return self.AllEffects(); })
      .Property("ActiveEffects", [](Queue& self) { return self.ActiveEffects(); })
      .Method("Init", &Queue::Init)
      .Method("Release", &Queue::Release)
      .Method("BeginEffect", [](Queue& self, const std::string& name,
                                const std::string& type) { return self.BeginEffect(name, type); })
      .Method("GetEffect", [](Queue& self, std::string_view name) { return self.GetEffect(name); })
      // No effect is filed under a code, but scripts ask.
      .Method("GetBuildInEffect", [](Queue&, int) { return Ref<Base>(); })
      .Method("EndEffect", Overload<Ref<Base>>(&Queue::EndEffect))
      .Method("EndEffect", Overload<std::string_view>(&Queue::EndEffect))
      .Method("PreloadEffect", &Queue::PreloadEffect)
      .Method("EnableScreenGray", &Queue::EnableScreenGray)
      .Method("SetDirty", &Queue::SetDirty)
      .Method("Tick", &Queue::Tick)
      .Method("DoPreRender", &Queue::DoPreRender)
      .Method("DoRenderImage", &Queue::DoRenderImage);
}

}  // namespace

void DescribePostEffects(reflect::Registry& types) {
  // Goes first so that PostEffect is already registered when the following calls name it as a
  // parent.
  DescribeBase(types);
  DescribeDataEffects(types);
  DescribeColorEffects(types);
  DescribeBlurEffects(types);
  DescribeQueue(types);
}

}  // namespace quorvel
