/*
 * Loads the template of one material layer, makes a private copy of it and fits that copy to the
 * renderer that it will cover. Init starts the request and Tick polls it; the tick that finds it
 * loaded goes through TakeTemplate to OnMatTemleteLoaded, which copies the template and matches it
 * to the controller's first origin material. Until then the layer offers no material. Release
 * gives back the request, the asset and the copy, and has to run before Init uses the record
 * again.
 */
#include "world/materials/material_info.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "foundation/console.h"
#include "foundation/engine_util.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "world/materials/renderer_controller.h"

namespace quorvel {
namespace {

// What a layer takes over from the material that it covers.
constexpr const char* PropsNamesTex[] = {"_MainTex",    "_AlphaTex", "_MaskTex",     "_EyeTex",
                                         "_EyeMaskTex", "_MouthTex", "_MouthMaskTex"};
constexpr const char* PropsNamesFloat[] = {"_Cutoff",          "_Glossness",          "_SpecularPower", "_RimPower",
                                           "_ReflectionPower", "_ShadowBorderOffset", "_SmoothFactor"};
constexpr const char* PropsNamesColor[] = {"_SpecColor", "_RimColor", "_ReflectionColor", "_HColor", "_SColor"};
constexpr const char* PropsNamesVec[] = {"_Offset", "_OffsetEye", "_OffsetMouth", "_OffsetBody"};

// Only a property that both materials have is copied. Main takes textures, floats, colors and
// vectors; Resident takes textures with their offset and scale; the other kinds keep what the
// template holds.
void CarryOver(const Material& origin, Material& layer, EMaterialType kind) {
  const auto forShared = [&](std::span<const char* const> names, auto copy) {
    for (const PropertyId id : names) {
      if (origin.HasProperty(id) && layer.HasProperty(id)) copy(id);
    }
  };
  if (kind != EMaterialType::Main && kind != EMaterialType::Resident) return;
  forShared(PropsNamesTex, [&](PropertyId id) {
    const Ref<Texture> texture = origin.GetTexture(id);
    // Without a texture on the origin, the layer keeps the one from its template.
    if (!texture) return;
    layer.SetTexture(id, texture);
    if (kind != EMaterialType::Resident) return;
    layer.SetTextureOffset(id, origin.TextureOffset(id));
    layer.SetTextureScale(id, origin.TextureScale(id));
  });
  if (kind != EMaterialType::Main) return;
  forShared(PropsNamesFloat, [&](PropertyId id) { layer.SetFloat(id, origin.GetFloat(id)); });
  forShared(PropsNamesColor, [&](PropertyId id) { layer.SetColor(id, origin.GetColor(id)); });
  forShared(PropsNamesVec, [&](PropertyId id) { layer.SetVector(id, origin.GetVector(id)); });
}

// A mark of 1 on the origin sets ALPHA_TEST_ON and clears ALPHA_TEST_OFF; a missing mark or
// another value does the reverse.
void MatchAlphaTest(const Material& origin, Material& layer) {
  const PropertyId mark = "ALPHA_TEST_MARK";
  const bool isTested = origin.HasProperty(mark) && origin.GetInt(mark) == 1;
  layer.SetKeyword("ALPHA_TEST_ON", isTested);
  layer.SetKeyword("ALPHA_TEST_OFF", !isTested);
}

}  // namespace

std::string& MaterialInfo::MainTexName() {
  struct Names {
    std::string ms_MainTexName = "_MainTex";
  };
  return Global<Names>().ms_MainTexName;
}

void MaterialInfo::Init(RendererController& renderController, std::string_view name, float lifeTime,
                        EMaterialType matType) {
  _request2 = ResourceManager2::Instance().LoadResource(name);
  m_MatTemplete.Reset();
  m_isLoading = !name.empty();
  Reset(renderController, lifeTime, matType);
}

void MaterialInfo::Reset(RendererController& renderController, float lifeTime, EMaterialType matType) {
  _mRenderController = &renderController;
  m_MatType = matType;
  m_LifeTime = lifeTime;
  m_Time = 0;
  m_InitTime = EngineUtil::realtimeSinceStartup();
}

std::string MaterialInfo::Name() const {
  if (_request2) return _request2->ResourceName();
  return _anyAsset ? _anyAsset->ResourceName().value_or("") : "";
}

// Time runs during the load too: a layer with a life of 2 seconds whose template takes 0.5 shows
// for about 1.5.
void MaterialInfo::Tick(float deltaTime) {
  m_Time += deltaTime;
  if (_request2 && _request2->IsLoaded()) TakeTemplate();
}

void MaterialInfo::TakeTemplate() {
  // The request leaves the member first, so that Name() goes by the asset from here on. After a
  // failed load there is no asset either, so the name is empty and a new SetMaterial with the old
  // name loads again.
  const Ref<ResourceRequest2> request = std::exchange(_request2, nullptr);
  m_isLoading = false;
  _anyAsset = request->ToAnyAsset();
  request->Dispose();
  if (!_anyAsset) Log::Error("The material template {} failed to load", request->ResourceName());
  const Ref<Material> loaded = _anyAsset ? _anyAsset->material() : nullptr;
  if (!loaded) return Log::Error("{} gave no material for a layer", request->ResourceName());
  OnMatTemleteLoaded(loaded);
}

void MaterialInfo::OnMatTemleteLoaded(const Ref<Material>& loaded) {
  if (!loaded) return Console::Warning::WriteLine("MaterialInfo::OnMatTemleteLoaded faild");
  m_MatTemplete = loaded;
  if (!_mRenderController || !_mRenderController->HasOriginMaterials()) {
    return Log::Warning("MaterialInfo::Apply _mRenderController.OriginMaterials is null");
  }
  if (m_MatType > EMaterialType::Complete) return;
  _material = loaded->Copy();
  const std::vector<Ref<Material>>& origins = _mRenderController->OriginMaterials();
  // With no first origin there is nothing to match, and the plain copy is used.
  if (origins.empty() || !origins.front()) return;
  CarryOver(*origins.front(), *_material, m_MatType);
  MatchAlphaTest(*origins.front(), *_material);
}

// Each member is cleared as it is given back, so a second call does nothing.
void MaterialInfo::Release() {
  if (_request2) std::exchange(_request2, nullptr)->Dispose();
  _material.Reset();
  m_MatTemplete.Reset();
  if (_anyAsset) std::exchange(_anyAsset, nullptr)->Release();
  _mRenderController.Reset();
  m_isLoading = false;
}

}  // namespace quorvel
