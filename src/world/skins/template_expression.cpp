/*
 * Shows expression textures on a renderer's own material. A request notes the offset for its slot
 * and starts a load; the update then sets texture and offset once that load has finished. The
 * constructor notes the offsets that the material had, and the release writes them back.
 */
#include "world/skins/template_expression.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/renderer.h"
#include "resources/any_asset.h"
#include "world/skins/skin.h"

namespace quorvel {

TemplateExpression::TemplateExpression(Handle<Renderer> renderer) : _expressRenderer(renderer) {
  if (!renderer) return;
  // Read before the renderer is asked for its own material, because from then on the shared one
  // may be that copy, and Release needs the first.
  _sharedMaterial = renderer->SharedMaterial();
  _material = renderer->OwnMaterial();
  if (!_material) return;
  for (const std::string& offset : Skin::ExpressionProperty()) {
    if (_material->HasProperty(offset)) _oriExpressValues.emplace_back(offset, _material->GetVector(offset));
  }
}

Ref<TemplateExpression> TemplateExpression::ChangeTemplateExpress(Handle<Renderer> renderer) {
  return MakeRef<TemplateExpression>(renderer);
}

void TemplateExpression::SetExpression(std::string_view path, int materialIndex, Vec4 value) {
  if (!Skin::CheckExpressionSlot(materialIndex)) return;
  // Stored before the load is asked for: a texture that is already there is applied at once, and
  // Apply reads the value from here.
  _preparedExpressionData.Set(materialIndex, {materialIndex, std::string(path), value});
  _LoadTexture(path, materialIndex);
}

void TemplateExpression::_LoadTexture(std::string_view texturePath, int materialIndex) {
  if (texturePath.empty()) return Log::Warning("Load expression texture path is null or empty!");
  ExpressionLoadData& load = _expressionResourceDatas[materialIndex];
  if (load.path != texturePath) {
    load.Load(texturePath);
  } else if (load.anyAsset) {
    Apply(materialIndex, load);
  }
}

void TemplateExpression::UpdateLoadTexture(float) {
  for (auto& [slot, load] : _expressionResourceDatas) {
    if (load.TakeFinished()) Apply(slot, load);
  }
}

void TemplateExpression::Apply(int materialIndex, const ExpressionLoadData& load) {
  // A late texture for a renderer that is gone, or was released, ends here without effect.
  const Ref<Material> face = _expressRenderer ? _expressRenderer->OwnMaterial() : nullptr;
  if (!face) return;
  face->SetTexture(At(Skin::ExpressionTexProperty(), materialIndex), load.anyAsset->texture());
  face->SetVector(At(Skin::ExpressionProperty(), materialIndex), _preparedExpressionData.At(materialIndex).value);
}

void TemplateExpression::Release() {
  if (_material) {
    for (const auto& [offset, value] : _oriExpressValues) _material->SetVector(offset, value);
    // The renderer gets its first material back, rather than keep a destroyed copy and draw nothing.
    if (_expressRenderer && _expressRenderer->SharedMaterial() == _material) {
      _expressRenderer->SetSharedMaterial(_sharedMaterial);
    }
  }
  _material = _sharedMaterial = nullptr;
  _UnloadTextures();
  _ClearExpressionCache();
  // Reset last, since the steps above still need the renderer to give back its material.
  _expressRenderer.Reset();
}

void TemplateExpression::_UnloadTextures() {
  for (auto& [slot, load] : _expressionResourceDatas) load.Unload();
  _expressionResourceDatas.Clear();
}

void DescribeTemplateExpression(reflect::Registry& types) {
  types.Class<TemplateExpression>("TemplateExpression")
      .Constructor<Handle<Renderer>>()
      .StaticMethod("ChangeTemplateExpress", &TemplateExpression::ChangeTemplateExpress)
      .Method("SetExpression", &TemplateExpression::SetExpression);
}

}  // namespace quorvel
