/*
 * Changes the look of a model by sending each request to its renderer controllers and its worn
 * skins. Requests are also remembered, as saved properties, material layers and copied properties,
 * so they can be made before the model is loaded and put back after its materials are reset.
 * Methods whose names begin with _Reset replay that memory through paths that do not record again.
 * Timed layers and property effects are counted down by the tick methods. Hair colours are kept
 * apart and written straight into the hair material.
 */
#include "engine/render/assets/material.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "world/materials/renderer_controller.h"
#include "world/models/model.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/skin.h"

namespace quorvel {

// The request is a generic lambda, compiled once for RendererController and once for Skin, so both
// must offer the method it calls. An exception from one target ends the pass before the remaining
// ones.
template <class Request>
void Model::ApplyToAll(Request request) {
  Guarded([&] {
    for (const Ref<RendererController>& controller : RendererControllers) request(*controller);
    for (const auto& [name, skin] : Skins) request(*skin);
  });
}

// Property values, keywords and render queues

void Model::SetMaterialProperty(Name key, const MaterialValue& value, bool shouldSave) {
  // Saving does not depend on loading: a value set too early reaches the renderers when
  // _ResetPreparedMaterialProps runs. With shouldSave false, a call on a model that is not loaded
  // leaves no trace.
  if (shouldSave) _preparedProps.SetMaterialProperty(key, value);
  if (IsLoaded()) ApplyToAll([&](auto& target) { target.SetMaterialProperty(key, value); });
}

void Model::EnableKeyword(Name key, bool shouldSave) {
  if (shouldSave) _preparedProps.EnableKeyword(key);
  if (IsLoaded()) ApplyToAll([&](auto& target) { target.EnableKeyword(key); });
}

void Model::DisableKeyword(Name key, bool shouldSave) {
  if (shouldSave) _preparedProps.DisableKeyword(key);
  if (IsLoaded()) ApplyToAll([&](auto& target) { target.DisableKeyword(key); });
}

void Model::SetMaterialRenderQueue(int index, int renderQueue, bool shouldSave) {
  if (shouldSave) _preparedProps.SetMaterialRenderQueue(index, renderQueue);
  if (IsLoaded()) ApplyToAll([&](auto& target) { target.SetMaterialRenderQueue(index, renderQueue); });
}

void Model::CopyMaterialProperty(int index, Name propertyName, int type) {
  StringMap<int>& remembered = _prepareMaterialCopyProp[index];
  if (!remembered.Contains(propertyName)) remembered = {{std::string(propertyName), type}};
  if (IsLoaded()) ApplyToAll([&](auto& target) { target.CopyMaterialProperty(index, propertyName, type); });
}

void Model::RevertMaterialProperty() {
  Guarded([&] {
    for (const Ref<RendererController>& controller : RendererControllers) controller->RevertMaterialProperty();
  });
}

// The replay comes back through this model's own setters; false is their shouldSave, so nothing is
// written to _preparedProps while it is being read.
void Model::_ResetPreparedMaterialProps() { _preparedProps.Replay(PreparedMaterialProps::kModelOrder, *this, false); }

void Model::PlayMaterialPropertyEffect(Name key, float startValue, float endValue, float lifeTime) {
  MaterialPropertyEffector& effector = _matPropEffectors.emplace_back(this);
  effector.PropertyName = key;
  effector.StartValue = startValue;
  effector.EndValue = endValue;
  effector.LifeTime = lifeTime;
  effector.Start();
}

void Model::_TickMaterialPropertyEffector(float deltaTime) {
  if (_matPropEffectors.empty()) return;
  for (MaterialPropertyEffector& effector : _matPropEffectors) effector.Tick(deltaTime);
  // Ended effectors are erased in a second pass, so the tick loop never runs over a shrinking
  // list.
  std::erase_if(_matPropEffectors, [](const MaterialPropertyEffector& effector) { return effector.IsEnd(); });
}

// Layers

void Model::SetMaterial(Name matName, float lifeTime, EMaterialType matType) {
  // The layer is recorded even when the model is not loaded and _SetMaterial does nothing.
  _currentMaterials.push_back(MakeRef<MaterialInfo>(matName, lifeTime, matType));
  _SetMaterial(matName, lifeTime, matType);
}

void Model::_SetMaterial(Name matName, float lifeTime, EMaterialType matType) {
  if (IsLoaded()) ApplyToAll([&](auto& target) { target.SetMaterial(matName, lifeTime, matType); });
}

void Model::_ResetPreparedMaterials() {
  // Goes through _SetMaterial, since SetMaterial would append to the list being walked. Layers
  // return in the order they were added.
  for (const Ref<MaterialInfo>& layer : _currentMaterials) _SetMaterial(layer->name, layer->time, layer->matType);
}

// Forgets the layers and copied properties but keeps _preparedProps, so saved property values
// survive a revert.
void Model::RevertMaterial(RevertType clearResident) {
  _currentMaterials.clear();
  ApplyToAll([&](auto& target) { target.RevertMaterial(clearResident); });
  _prepareMaterialCopyProp.Clear();
}

void Model::_TickCurrentMaterials(float deltaTime) {
  if (_currentMaterials.empty()) return;
  // Reverts only when the last layer has run out. With layers of 1 and 3 seconds, the end of the
  // first leaves one in the list and nothing is reverted here; the end of the second empties it.
  if (CountDown(_currentMaterials, deltaTime) && _currentMaterials.empty()) RevertMaterial(RevertType::All);
}

// Hands over the remembered state alone. The other model's renderers do not change until that
// state is replayed there.
void Model::CopyMaterialEffectCatch(Model& model) const {
  model._currentMaterials = _currentMaterials;
  model._preparedProps = _preparedProps.CopyOfPresent();
  model._prepareMaterialCopyProp = _prepareMaterialCopyProp;
}

// Controllers

void Model::_RebuildRendererControllers(std::span<const Handle<Renderer>> renderers) {
  _ClearRendererControllers();
  for (const Handle<Renderer>& renderer : renderers) {
    const bool isRigid = static_cast<bool>(renderer.As<MeshRenderer>());
    // Renderers that are neither mesh nor skinned get no controller, so material requests pass
    // them by.
    if (!isRigid && !renderer.As<SkinnedRenderer>()) continue;
    RendererControllers.emplace_back(MakeRef<RendererController>())->Init(renderer, isRigid);
  }
}

void Model::_ClearRendererControllers() {
  for (const Ref<RendererController>& controller : std::exchange(RendererControllers, {})) {
    if (controller) controller->Release();
  }
}

void Model::_TickRendererControllers(float deltaTime) {
  Guarded([&] {
    for (const Ref<RendererController>& controller : RendererControllers) controller->Tick(deltaTime);
  });
}

void Model::SetDynShaow() {
  for (const Ref<RendererController>& controller : RendererControllers) controller->SetShadow();
}

// Hair

void Model::SetHairColor(Color tint1, Color tint2, Color tint3, Color specular, Color shadow) {
  colorTint1 = tint1;
  colorTint2 = tint2;
  colorTint3 = tint3;
  specColor = specular;
  shadowColor = shadow;
  // Marks the colours as chosen. Until then _DoSetHairColor leaves the material's own colours
  // alone, and afterwards it can apply the stored ones again.
  hasSetColor = true;
  Guarded([&] { _DoSetHairColor(); });
}

void Model::_DoSetHairColor() {
  const Handle<Renderer> hairRenderer = hasSetColor && Manifest ? Manifest->hairRender : nullptr;
  const Ref<Material> hair = hairRenderer ? hairRenderer->OwnMaterial() : nullptr;
  if (!hair) return;
  hair->SetColor("_TintColor1", colorTint1);
  hair->SetColor("_TintColor2", colorTint2);
  hair->SetColor("_TintColor3", colorTint3);
  hair->SetColor("_SpecColor", specColor);
  hair->SetColor("_SColor", shadowColor);
  // Only the controller of the hair renderer is reset, and only after the new colours are in the
  // material.
  for (const Ref<RendererController>& controller : RendererControllers) {
    if (controller->GetRenderer() == hairRenderer) controller->ResetOrigionMaterial();
  }
  // Layers go back first and property values second, so the values land on the materials the
  // layers have set.
  _ResetPreparedMaterials();
  _ResetPreparedMaterialProps();
}

}  // namespace quorvel
