/*
 * Tracks which renderers are enabled and which are in view, and keeps shared materials apart from
 * a renderer's own. OnEnable and OnDisable maintain a packed global array in which each renderer
 * knows its index. SeenBy marks a renderer as seen by a camera and reports when it comes into
 * view; ForgetUnseen later reports those that have not been seen since its previous call.
 * Materials stay shared until an Own accessor copies them, and weak references remember the
 * copies.
 */
#include "engine/render/scene/renderer.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"

namespace quorvel {
namespace {

struct Renderers {
  std::vector<Renderer*> enabled;
  /// Raw pointers would dangle: an entry outlives the frame in which its renderer is destroyed.
  std::vector<Handle<Renderer>> visible;
};

}  // namespace

Ref<Material> Renderer::SharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (_materials.empty()) _materials.emplace_back();
  _materials.front() = std::move(material);
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> materials) { _materials = std::move(materials); }

void Renderer::MakeOwn(size_t slot) {
  Ref<Material>& material = _materials[slot];
  // Own materials are recognised by identity, not by slot, so asking again returns the same copy.
  // Two slots that share one material end up with two copies, as the second still holds the
  // original.
  if (!material || std::find(_ownMaterials.begin(), _ownMaterials.end(), material) != _ownMaterials.end()) return;
  material = material->Copy();
  material->SetName(material->Name() + " (Instance)");
  std::erase(_ownMaterials, nullptr);
  _ownMaterials.emplace_back(material);
}

Ref<Material> Renderer::OwnMaterial() {
  if (!_materials.empty()) MakeOwn(0);
  return SharedMaterial();
}

const std::vector<Ref<Material>>& Renderer::OwnMaterials() {
  for (size_t slot = 0; slot < _materials.size(); ++slot) MakeOwn(slot);
  return _materials;
}

void Renderer::SetOwnMaterial(Ref<Material> material) {
  std::erase_if(_ownMaterials, [&](const Weak<Material>& own) { return !own || own == material; });
  // Must come before the move below, which would leave nothing to remember.
  _ownMaterials.emplace_back(material);
  SetSharedMaterial(std::move(material));
}

void Renderer::SetOwnMaterials(std::vector<Ref<Material>> materials) {
  _materials = std::move(materials);
  // Reads from _materials because the argument has just been moved from.
  _ownMaterials.assign(_materials.begin(), _materials.end());
}

void Renderer::SetPropertyBlock(const PropertyBlock* block) {
  if (block) {
    _properties.CopyValues(*block);
  } else {
    _properties.ClearValues();
  }
}

std::span<Renderer* const> Renderer::AllEnabled() { return Global<Renderers>().enabled; }

void Renderer::OnEnable() {
  std::vector<Renderer*>& enabled = Global<Renderers>().enabled;
  _host = GetSceneObject().Get();
  _pose = GetTransform();
  // The index this renderer is about to get, taken before the push.
  _place = static_cast<int>(enabled.size());
  enabled.push_back(this);
}

void Renderer::OnDisable() {
  if (_place < 0) return;
  std::vector<Renderer*>& enabled = Global<Renderers>().enabled;
  // The last renderer fills the gap, so removal is quick but the order is not kept: of four,
  // removing place 1 moves the one at place 3 there. When this renderer is itself the last, these
  // lines write to its own place, so _place is reset only at the end.
  enabled.back()->_place = _place;
  enabled[_place] = enabled.back();
  enabled.pop_back();
  _place = -1;
}

void Renderer::SeenBy(Camera& camera) {
  if (!IsLive()) return;
  _wasSeen = true;
  // The flag is set before the listeners run, so a listener that renders another camera cannot
  // cause a second report or a second entry in the list.
  if (!std::exchange(_isVisible, true)) {
    Global<Renderers>().visible.emplace_back(this);
    _host->Notify([](Component& component) { component.OnBecameVisible(); });
  }
  if (_host->HasDrawnListeners()) _host->Notify([&](Component& component) { component.OnBeforeDrawn(camera); });
}

void Renderer::ForgetUnseen() {
  std::vector<Handle<Renderer>>& visible = Global<Renderers>().visible;
  // By index, as a listener may render a camera and so add to the list.
  for (size_t i = 0; i < visible.size(); ++i) {
    Renderer* renderer = visible[i].Get();
    // Clears the mark as it reads it, so a renderer has to be seen again before the next call to
    // stay visible.
    if (!renderer || std::exchange(renderer->_wasSeen, false)) continue;
    // Both the entry and the flag are reset before the listeners run, so if one of them brings the
    // renderer back into view, SeenBy adds a fresh entry.
    visible[i] = nullptr;
    renderer->_isVisible = false;
    renderer->_host->Notify([](Component& component) { component.OnBecameInvisible(); });
  }
  // Left until after the loop, as removing entries earlier would shift the indices.
  std::erase(visible, nullptr);
}

void DescribeRenderer(reflect::Registry& types) {
  types.Enum<ShadowCasting::Off, ShadowCasting::On, ShadowCasting::TwoSided, ShadowCasting::ShadowsOnly>(
      "ShadowCasting");
  // Of the material properties only SharedMaterials is stored, as the others reach the same slots,
  // and reading an Own one can make copies.
  types.Class<Renderer, Component>("Renderer")
      .Property("SharedMaterials", &Renderer::SharedMaterials, &Renderer::SetSharedMaterials, reflect::kStored)
      .Property("SharedMaterial", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial)
      .Property("OwnMaterials", &Renderer::OwnMaterials, &Renderer::SetOwnMaterials)
      .Property("OwnMaterial", &Renderer::OwnMaterial, &Renderer::SetOwnMaterial)
      .Property("WorldBounds", &Renderer::WorldBounds)
      .Property("IsVisible", &Renderer::IsVisible)
      .Field("shadowCasting", &Renderer::shadowCasting)
      .Field("receivesShadows", &Renderer::receivesShadows)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("lightmapIndex", &Renderer::lightmapIndex)
      .Field("lightmapTiling", &Renderer::lightmapTiling)
      .Method("GetPropertyBlock", &Renderer::GetPropertyBlock)
      .Method("SetPropertyBlock", &Renderer::SetPropertyBlock);
}

}  // namespace quorvel
