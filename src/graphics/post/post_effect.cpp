/*
 * Implements the base of the post effects: how they are ordered, how their material is loaded,
 * kept and freed, and how they draw. RequestMaterial asks the resource manager for a path,
 * OnLoaded receives the answer, and TakeMaterial, which a class may override, copies the material
 * out of the asset. `_pendingPath` stands for a request that is still open and `_asset` for the
 * loaded resource, and DropResource gives up both. The functions at the end register the classes
 * for scripts, together with the static values that scripts may change.
 */
#include "graphics/post/post_effect.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/draw.h"
#include "engine/scene/component.h"
#include "graphics/game_quality_setting.h"
#include "graphics/post/describe_effect.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"

namespace quorvel {

int PostEffect::Sort(const PostEffect* a, const PostEffect* b) {
  if (!a || !b) return 0;
  // Exclusive has the lower enum value, so an exclusive effect at index 90 still comes before a
  // queued one at 20. The index decides only within one sort type.
  const auto order = std::pair(a->SortType(), a->RenderIndex()) <=> std::pair(b->SortType(), b->RenderIndex());
  return std::is_lt(order) ? -1 : std::is_gt(order);
}

Ref<Mesh> PostEffect::FullScreenMesh() {
  struct Shared {
    Ref<Mesh> mesh;
  };
  // A reference to the shared slot, so that the assignment below fills it for later calls.
  Ref<Mesh>& mesh = Global<Shared>().mesh;
  if (mesh) return mesh;
  constexpr Vec3 kCorners[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  // Both triangles use corners 0 and 2, the diagonal of the quad.
  constexpr uint32_t kTriangles[] = {0, 1, 2, 2, 3, 0};
  mesh = MakeRef<Mesh>();
  mesh->SetPositions(kCorners);
  mesh->SetIndices(kTriangles);
  mesh->SetReadable(false);
  return mesh;
}

// A quality of 3 passes at levels 3 and 4 and fails at 2.
bool PostEffect::QualityOk() const { return GameQualitySetting::PostEffect() >= Quality(); }

// False can mean "not yet": the chain asks again on the next frame while an effect answers false,
// so a material that is still loading or a switch that is off is picked up later.
bool PostEffect::CheckSupport() {
  if (!Device::Facts().imageEffectsSupported) return false;
  if (!material || !material->GetShader()) return false;
  if (material->GetShader()->IsSupported()) return SwitchLua && LUA_SWITCH_FOR_ALL_GLOBAL;
  Log::Warning("SingleMaterialEffect::Check Material.shader is not supportedon this platform. {0}, {1}", MaterialPath(),
               material->GetShader()->Name());
  // Comes after the warning, which still reads the shader's name. Later calls then stop at the
  // test for a missing material, so the warning appears once for each material that arrives.
  material = nullptr;
  return false;
}

void PostEffect::RequestMaterial() {
  // Copied because the open request has to be withdrawn under the same path, and by then
  // ResourcePath may already answer another one, as it does when SetDate stores new settings
  // before Reload.
  const std::string path(ResourcePath());
  // An empty path requests nothing. The path is remembered only if the manager answers true.
  if (!path.empty() && ResourceManager2::Instance().LoadResourceCallback(path, *this)) _pendingPath = path;
}

void PostEffect::DropResource() {
  // Both fields are emptied before their old contents are given up, so a second call finds nothing
  // left to do. `material` is not touched: it is the effect's own copy and can outlast the asset.
  const std::optional<std::string> pending = std::exchange(_pendingPath, std::nullopt);
  // The instance is tested first, so an effect that outlives the manager skips the withdrawal.
  if (pending && ResourceManager2::HasInstance()) ResourceManager2::Instance().RemoveResourceCallback(*pending, *this);
  if (_asset) std::exchange(_asset, nullptr)->Release();
}

void PostEffect::Reload() {
  // Has to come first: after RequestMaterial it would withdraw the new request.
  DropResource();
  RequestMaterial();
}

void PostEffect::Final() {
  // The material is this effect's own copy, so it is destroyed here rather than released with the
  // asset. Withdrawing the open request then keeps a late answer from bringing a new material.
  DestroyNow(std::exchange(material, nullptr));
  DropResource();
}

void PostEffect::OnLoaded(ResourceRequest2& request) {
  // This request has been answered, so it is cleared first; DropResource then has no callback to
  // remove and only releases the previous asset.
  _pendingPath.reset();
  DropResource();
  _asset = request.ToAnyAsset();
  // An asset of the wrong kind is released at once. The earlier material, if there is one, stays
  // in use.
  if (_asset && !TakeMaterial(*_asset)) DropResource();
  // Tests the material rather than the load, so after a failed load the parameters are written
  // again into the one that was kept.
  if (material) ApplyMaterial();
}

bool PostEffect::TakeMaterial(const AnyAsset& asset) {
  const Ref<Material> loaded = asset.material();
  if (loaded) {
    // A copy, so that the properties this effect writes do not reach other users of the loaded
    // material.
    material = loaded->Copy();
  } else {
    Log::Warning("SingleEffect::OnLoaded mat is null path {}", MaterialPath());
  }
  return static_cast<bool>(loaded);
}

bool PostEffect::OnRenderImage(Picture source, Picture destination) {
  return SwitchLua && LUA_SWITCH_FOR_ALL_GLOBAL && material && Blit(source, destination);
}

bool PostEffect::Blit(Picture source, Picture destination, int pass) const {
  // Dereferences the material without a test, so a caller must have checked it, as OnRenderImage
  // does.
  Draw::Blit(source, destination, &*material, pass);
  return true;
}

bool SingleMaterialPostEffect::TakeMaterial(const AnyAsset& asset) {
  const Ref<PostEffectAsset> data = asset.As<PostEffectAsset>();
  if (!data) {
    Log::Warning("SingleMaterialPostEffect::OnLoaded PostEffectAsset is null{}", _path);
    return false;
  }
  // An asset without a material is still accepted: its place and quality are taken over, and
  // `material` stays as it was. On a first load that is none, and CheckSupport keeps answering
  // false.
  if (data->material) material = data->material->Copy();
  // Until this point the effect reports the defaults of the base class, so its place in the chain
  // can change when the asset arrives.
  _renderOrder = data->renderIndex;
  _quality = data->quality;
  _sortType = data->ovanti ? EffectSortType::Exclusive : EffectSortType::Quene;
  return true;
}

namespace {

/// Templates store these switches; nothing reads them.
struct PostEffectDebuger final : Component {
  bool Bloom = false, ScreenScale = false, ScreenGray = false, UIBackground = false;
  bool Glow = false, Outline = false, ColorCorrectLerp = false;
};

}  // namespace

void DescribePostEffect(reflect::Registry& types) {
  types.Enum<EffectSortType::Exclusive, EffectSortType::Quene>("EffectSortType");
  using Base = PostEffect;
  auto type = types.Class<Base>("PostEffect");
  // The table is local, but it points at the static members themselves, so a script's write
  // reaches the values that the effects read.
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
  // The setters of MaterialPath, RenderIndex and Quality write only the stored values. Where a
  // class overrides the getter, as GFXPostEffect does for all three, a write does not change what
  // is read back; SetQuality does so for its quality.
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

  // Static and not const because each code is registered by its address, which has to stay valid
  // after this function returns.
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
  // Iterates by reference so that `&code` is the entry in the table and not a copy that ends with
  // the loop step.
  for (auto& [name, code] : codes) kinds.StaticField(name, &code);
}

void DescribeSingleMaterialPostEffect(reflect::Registry& types) {
  types.Class<PostEffectAsset, DataAsset>("PostEffectAsset")
      .Field("material", &PostEffectAsset::material)
      .Field("quality", &PostEffectAsset::quality)
      .Field("renderIndex", &PostEffectAsset::renderIndex)
      .Field("ovanti", &PostEffectAsset::ovanti);
  DescribeEffect<SingleMaterialPostEffect>(types, "SingleMaterialPostEffect")
      .Property("Path", &SingleMaterialPostEffect::Path)
      .Method("SetQuality", &SingleMaterialPostEffect::SetQuality);
}

void DescribePostEffectDebuger(reflect::Registry& types) {
  using Debuger = PostEffectDebuger;
  types.Class<Debuger, Component>("PostEffectDebuger")
      .Field("Bloom", &Debuger::Bloom)
      .Field("ScreenScale", &Debuger::ScreenScale)
      .Field("ScreenGray", &Debuger::ScreenGray)
      .Field("UIBackground", &Debuger::UIBackground)
      .Field("Glow", &Debuger::Glow)
      .Field("Outline", &Debuger::Outline)
      .Field("ColorCorrectLerp", &Debuger::ColorCorrectLerp);
}

}  // namespace quorvel
