#include "graphics/post/post_effect.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/draw.h"
#include "graphics/game_quality_setting.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"

namespace quorvel {

int PostEffect::Sort(const PostEffect* a, const PostEffect* b) {
  if (!a || !b) return 0;
  const auto order = std::pair(a->SortType(), a->RenderIndex()) <=> std::pair(b->SortType(), b->RenderIndex());
  return std::is_lt(order) ? -1 : std::is_gt(order);
}

Ref<Mesh> PostEffect::FullScreenMesh() {
  struct Shared {
    Ref<Mesh> mesh;
  };
  Ref<Mesh>& mesh = Global<Shared>().mesh;
  if (mesh) return mesh;
  constexpr Vec3 kCorners[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  constexpr uint32_t kTriangles[] = {0, 1, 2, 2, 3, 0};
  mesh = MakeRef<Mesh>();
  mesh->SetPositions(kCorners);
  mesh->SetIndices(kTriangles);
  mesh->SetReadable(false);
  return mesh;
}

bool PostEffect::QualityOk() const { return GameQualitySetting::PostEffect() >= Quality(); }

bool PostEffect::CheckSupport() {
  if (!Device::Facts().imageEffectsSupported) return false;
  if (!material || !material->GetShader()) return false;
  if (material->GetShader()->IsSupported()) return SwitchLua && LUA_SWITCH_FOR_ALL_GLOBAL;
  Log::Warning("SingleMaterialEffect::Check Material.shader is not supportedon this platform. {0}, {1}", MaterialPath(),
               material->GetShader()->Name());
  material = nullptr;
  return false;
}

void PostEffect::RequestMaterial() {
  const std::string path(ResourcePath());
  if (!path.empty() && ResourceManager2::Instance().LoadResourceCallback(path, *this)) _pendingPath = path;
}

void PostEffect::DropResource() {
  const std::optional<std::string> pending = std::exchange(_pendingPath, std::nullopt);
  if (pending && ResourceManager2::HasInstance()) ResourceManager2::Instance().RemoveResourceCallback(*pending, *this);
  if (_asset) std::exchange(_asset, nullptr)->Release();
}

void PostEffect::Reload() {
  DropResource();
  RequestMaterial();
}

void PostEffect::Final() {
  DestroyNow(std::exchange(material, nullptr));
  DropResource();
}

void PostEffect::OnLoaded(ResourceRequest2& request) {
  _pendingPath.reset();
  DropResource();
  _asset = request.ToAnyAsset();
  if (_asset && !TakeMaterial(*_asset)) DropResource();
  if (material) ApplyMaterial();
}

bool PostEffect::TakeMaterial(const AnyAsset& asset) {
  const Ref<Material> loaded = asset.material();
  if (loaded) {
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
  Draw::Blit(source, destination, &*material, pass);
  return true;
}

bool SingleMaterialPostEffect::TakeMaterial(const AnyAsset& asset) {
  const Ref<PostEffectAsset> data = asset.As<PostEffectAsset>();
  if (!data) {
    Log::Warning("SingleMaterialPostEffect::OnLoaded PostEffectAsset is null{}", _path);
    return false;
  }
  if (data->material) material = data->material->Copy();
  _renderOrder = data->renderIndex;
  _quality = data->quality;
  _sortType = data->ovanti ? EffectSortType::Exclusive : EffectSortType::Quene;
  return true;
}

}  // namespace quorvel
