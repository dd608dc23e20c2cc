/*
 * Carries out a skin's material and expression requests. After the load the material setters reach
 * the renderers through their controllers; before it they record the request, and the `_Reset`
 * methods later replay the records. Expression textures take their own path: `LoadTexture` starts
 * a load for a slot, `_tickLoadTexture` takes it up when finished, and `ShowTexture` puts it on
 * the face material. The slot number picks the shader property throughout.
 */
#include "engine/base/lifetime/global.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/renderer.h"
#include "foundation/console.h"
#include "resources/any_asset.h"
#include "world/materials/renderer_controller.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/skin.h"

namespace quorvel {
namespace {

// The lists run in parallel by slot: slot 1 uses `_OffsetMouth`, `_MouthTex` and `_MouthMaskTex`.
struct ExpressionTables {
  Skin::PropertyNames offsets{"_OffsetEye", "_OffsetMouth"};
  Skin::PropertyNames textures{"_EyeTex", "_MouthTex"};
  Skin::PropertyNames masks{"_EyeMaskTex", "_MouthMaskTex"};
};

}  // namespace

template <class Request>
void Skin::ApplyToAll(Request request) {
  Guarded([&] {
    for (const Ref<RendererController>& controller : RendererControllers) {
      if (controller) request(*controller);
    }
  });
}

template <class Request>
void Skin::ApplyOrRecord(Request request) {
  // The same request is compiled for a controller and for the record, so a method used in one must
  // exist on both with matching arguments.
  IsLoaded() ? ApplyToAll(request) : request(_preparedProps);
}

void Skin::SetMaterial(std::string_view matName, float lifeTime, EMaterialType matType) {
  if (!IsLoaded()) return _preparedMaterials.push_back(MakeRef<MaterialInfo>(matName, lifeTime, matType));
  ApplyToAll([&](RendererController& controller) { controller.SetMaterial(matName, lifeTime, matType); });
}

void Skin::RevertMaterial(RevertType clearResident) {
  // Before the load there is nothing to revert but the recorded layers, and they all go, whatever
  // `clearResident` says.
  if (!IsLoaded()) return _preparedMaterials.clear();
  ApplyToAll([&](RendererController& controller) { controller.RevertMaterial(clearResident); });
}

void Skin::SetMaterialProperty(std::string_view key, const MaterialValue& value) {
  ApplyOrRecord([&](auto& target) { target.SetMaterialProperty(key, value); });
}

void Skin::EnableKeyword(std::string_view key) {
  ApplyOrRecord([&](auto& target) { target.EnableKeyword(key); });
}

void Skin::DisableKeyword(std::string_view key) {
  ApplyOrRecord([&](auto& target) { target.DisableKeyword(key); });
}

void Skin::SetMaterialRenderQueue(int index, int renderQueue) {
  ApplyOrRecord([&](auto& target) { target.SetMaterialRenderQueue(index, renderQueue); });
}

void Skin::CopyMaterialProperty(int index, std::string_view propertyName, int type) {
  if (IsLoaded()) {
    ApplyToAll([&](RendererController& controller) { controller.CopyMaterialProperty(index, propertyName, type); });
  } else {
    _prepareMaterialCopyProp[index].Set(propertyName, type);
  }
}

void Skin::RevertMaterialProperty() {
  // Has no recording branch: properties recorded before the load stay, and
  // `_ClearPreparedMaterialProp` is what drops them.
  ApplyToAll([](RendererController& controller) { controller.RevertMaterialProperty(); });
}

void Skin::_ResetPreparedMaterials() {
  // The list is moved out first, so the loop walks a copy to which `SetMaterial` cannot append.
  for (const Ref<MaterialInfo>& layer : std::exchange(_preparedMaterials, {})) {
    SetMaterial(layer->name, layer->time, layer->matType);
  }
}

void Skin::_ResetPreparedMaterialProps() {
  _preparedProps.Replay(PreparedMaterialProps::kSkinOrder, *this);
  for (const auto& [index, properties] : _prepareMaterialCopyProp) {
    for (const auto& [name, type] : properties) CopyMaterialProperty(index, name, type);
  }
}

// Expressions

Skin::PropertyNames& Skin::ExpressionProperty() { return Global<ExpressionTables>().offsets; }
Skin::PropertyNames& Skin::ExpressionTexProperty() { return Global<ExpressionTables>().textures; }
Skin::PropertyNames& Skin::ExpressionMaskTexProperty() { return Global<ExpressionTables>().masks; }

bool Skin::CheckExpressionSlot(int materialIndex) {
  // The shorter table sets the limit, so both can be indexed after this check. The cast turns a
  // negative index into a huge one: with two slots, 0 and 1 pass while 2 and -1 fail.
  const size_t slots = std::min(ExpressionProperty().size(), ExpressionTexProperty().size());
  if (static_cast<size_t>(materialIndex) < slots) return true;
  Log::Error("There is no expression slot {}", materialIndex);
  return false;
}

void Skin::SetExpression(std::string_view path, int materialIndex, Vec4 value) {
  if (!CheckExpressionSlot(materialIndex)) return;
  // Logged without returning: on a loaded skin `LoadTexture` then declines the empty path, but the
  // offset below is still set, which moves the texture already shown.
  if (path.empty()) Console::Error::WriteLine("path is empty");
  if (!IsLoaded()) {
    preparedExpressionData.TryAdd(materialIndex, {materialIndex, std::string(path), value});
    return;
  }
  LoadTexture(path, materialIndex);
  // The offset takes effect at once, even if the texture is still loading.
  if (const Ref<Material> face = FaceMaterial()) face->SetVector(ExpressionProperty()[materialIndex], value);
}

void Skin::LoadTexture(std::string_view texturePath, int materialIndex) {
  if (!CheckExpressionSlot(materialIndex)) return;
  if (texturePath.empty()) {
    return Console::Warning::WriteLine("Load expression texture path is null or empty! texture path : {0}",
                                       texturePath);
  }
  ExpressionLoadData& load = expressionResourceDatas[materialIndex];
  // The path also matches during a load and after a failed one, so repeating a request starts
  // nothing new. `UnloadTexture` clears the path, after which it can be requested again.
  if (load.path != texturePath) load.Load(texturePath);
}

void Skin::UnloadTexture(int materialIndex) {
  // Also while the skin loads: a texture kept then would be held by a slot that asks for another path.
  if (ExpressionLoadData* load = expressionResourceDatas.Find(materialIndex)) load->Unload();
}

void Skin::_ReApplyExpressionCache() {
  for (const auto& [slot, wanted] : preparedExpressionData) SetExpression(wanted.path, slot, wanted.value);
  // A texture that finished while the instance was loading is shown now, or the face would stay without it.
  for (const auto& [slot, load] : expressionResourceDatas) ShowTexture(slot, load);
}

void Skin::_tickLoadTexture() {
  for (auto& [slot, load] : expressionResourceDatas) {
    // A finished load is reported once, since taking it up drops the request, so the texture is
    // not set again on each tick.
    if (load.TakeFinished()) ShowTexture(slot, load);
  }
}

void Skin::ShowTexture(int materialIndex, const ExpressionLoadData& load) const {
  const Ref<Material> face = load.anyAsset ? FaceMaterial() : nullptr;
  if (face) face->SetTexture(At(ExpressionTexProperty(), materialIndex), load.anyAsset->texture());
}

Ref<Material> Skin::FaceMaterial() const {
  // The controller is preferred; without one the renderer is read straight from the manifest.
  if (ExpressionRendererController) return ExpressionRendererController->OwnMaterial();
  return Manifest && Manifest->ExpressionRenderer ? Manifest->ExpressionRenderer->OwnMaterial() : nullptr;
}

}  // namespace quorvel
