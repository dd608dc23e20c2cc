/*
 * Keeps a global list of the draw lists being shown and turns their batches into immediate draws.
 * Show and Hide edit it, the pipeline reads it through Shown, and Submit draws one list's batches
 * in order, sharing one canvas material among batches without their own.
 */
#include "engine/render/scene/draw_list.h"

#include "engine/base/lifetime/global.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"

namespace quorvel {
namespace {

struct DrawLists {
  std::vector<Weak<DrawList>> shown;
  Ref<Material> canvas;
};

}  // namespace

void DrawList::Show() {
  std::vector<Weak<DrawList>>& shown = Global<DrawLists>().shown;
  std::erase(shown, nullptr);
  // A list that is already shown keeps its place, which decides the order among equal overlays.
  if (std::find(shown.begin(), shown.end(), this) == shown.end()) shown.emplace_back(this);
}

void DrawList::Hide() {
  if (DrawLists* lists = ExistingGlobal<DrawLists>()) std::erase(lists->shown, this);
}

std::span<const Weak<DrawList>> DrawList::Shown() { return Global<DrawLists>().shown; }

void DrawList::Submit() const {
  Ref<Material>& canvas = Global<DrawLists>().canvas;
  if (!canvas) canvas = Material::WithShader("Quorvel/Canvas");
  for (const Batch& batch : batches) {
    StateOverrides overrides = batch.overrides;
    // Changes a copy, so the batch keeps its own depth test if the list later moves to another
    // space.
    if (space == Space::Overlay) overrides.depthTest = Comparison::Always;
    Draw::Now({.mesh = batch.mesh.Get(),
               .material = (batch.material ? batch.material : canvas).Get(),
               .toWorld = toWorld,
               .part = batch.part,
               .properties = &batch.properties,
               .overrides = &overrides,
               .layer = layer});
  }
}

}  // namespace quorvel
