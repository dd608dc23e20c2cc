/*
 * Gathers the graphics of a canvas, refreshes their meshes and passes them to a draw list. Collect
 * walks the tree and records each graphic with the matrix, opacity, clip and pointer rule it
 * inherits; RebuildMeshes, Submit and Raycast work from those entries. Collect has to run first,
 * since it also sets the pixels per unit, and meshes must be refreshed before Submit reads them.
 * Submit refills the batcher only when the items or the extra channels have changed.
 */
#include "engine/widgets/canvas/canvas_content.h"

#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/draw_list.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/graphics/clip_mask.h"
#include "engine/widgets/graphics/graphic.h"

namespace quorvel {
namespace {

template <class T>
T* IfLive(const Handle<T>& component) {
  T* found = component.Get();
  return found && found->IsLive() ? found : nullptr;
}

Rect Narrowed(const std::optional<Rect>& clip, const Rect& area) {
  if (!clip) return area;
  const Vec2 min = glm::max(clip->Min(), area.Min());
  // Areas that do not meet give an empty rectangle instead of a negative one: 0 to 10 and 20 to 30
  // give 20 to 20.
  return Rect::FromMinMax(min, glm::max(min, glm::min(clip->Max(), area.Max())));
}

void Descend(Mat4& matrix, const Transform& child) {
  const Vec3 position = child.LocalPosition();
  if (child.LocalScale() == kOne && child.LocalRotation() == kNoRotation) {
    matrix[3] += matrix[0] * position.x + matrix[1] * position.y + matrix[2] * position.z;
  } else {
    matrix *= ComposeMatrix(position, child.LocalRotation(), child.LocalScale());
  }
}

bool LiesInCanvasPlane(const Mat4& matrix) { return matrix[0].z == 0 && matrix[1].z == 0 && matrix[3].z == 0; }

}  // namespace

void CanvasContent::Inherited::Enter(const RectTransform& rect) {
  const WidgetGroup* group = IfLive(rect.parts.group);
  if (!group) return;
  const bool alone = group->IgnoresOuterGroups();
  // A group of 0.5 inside one of 0.8 gives 0.4, or 0.5 when it ignores the outer groups.
  alpha = group->Alpha() * (alone ? 1 : alpha);
  takesPointers = group->TakesPointers() && (alone || takesPointers);
}

/// None below a disabled canvas.
std::optional<CanvasContent::Inherited> CanvasContent::InheritedAbove(const Handle<Transform>& node) {
  const Handle<Transform> parent = node->Parent();
  if (!parent) return Inherited{};
  // The outermost groups enter first, as each builds on the state above it. Clips are not gathered
  // here, so a canvas that sorts itself begins without the masks around it.
  std::optional<Inherited> state = InheritedAbove(parent);
  const Handle<RectTransform> rect = parent.As<RectTransform>();
  if (!state || !rect) return state;
  if (rect->parts.canvas && !rect->parts.canvas->Enabled()) return std::nullopt;
  state->Enter(*rect);
  return state;
}

void CanvasContent::Collect() {
  _entries.clear();
  const Handle<Canvas> root = _canvas.RootCanvas();
  // Such a canvas belongs to the outer one's walk; as it has no entries of its own, Submit clears
  // its draw list.
  if (root != &_canvas && !_canvas.sortsItself) return;
  _pixelsPerUnit = root->ScaleFactor();
  const Handle<Transform> top = _canvas.GetTransform();
  if (const std::optional<Inherited> state = InheritedAbove(top)) Visit(*top, *state);

  // After the walk, since the listeners may change the tree.
  for (size_t i = 0; i < _entries.size(); ++i) {
    // A listener that disables this canvas empties the entries through Clear, so the loop reads
    // their size anew each time.
    if (Graphic* graphic = _entries[i].graphic.Get()) graphic->SetCulled(_entries[i].culled);
  }
}

void CanvasContent::Visit(const Transform& node, Inherited state) {
  if (const auto* rect = dynamic_cast<const RectTransform*>(&node)) {
    const Canvas* inner = rect->parts.canvas.Get();
    // A canvas that sorts itself collects its own graphics, which would be drawn twice if the walk
    // went on.
    if (inner && inner != &_canvas && (inner->sortsItself || !inner->Enabled())) return;
    if (inner && !inner->takesPointers) state.takesPointers = false;
    state.Enter(*rect);
    if (Graphic* graphic = IfLive(rect->parts.graphic)) Add(*graphic, *rect, state);
    // Narrowed after the graphic was added, so a mask clips its children but not its own graphic.
    if (IfLive(rect->parts.mask)) state.clip = Narrowed(state.clip, TransformedRect(state.toCanvas, rect->LocalRect()));
  }
  for (const Transform* child : node.Children()) {
    if (!child->GetSceneObject()->ActiveSelf()) continue;
    Inherited below = state;
    Descend(below.toCanvas, *child);
    Visit(*child, below);
  }
}

void CanvasContent::Add(Graphic& graphic, const RectTransform& rect, const Inherited& state) {
  graphic._depth = static_cast<int>(_entries.size());
  Entry& entry = _entries.emplace_back(Entry{&graphic, state, TransformedRect(state.toCanvas, rect.LocalRect())});
  std::optional<Rect>& clip = entry.state.clip;
  if (!graphic.maskable) clip.reset();
  if (graphic.ownClip) clip = Narrowed(clip, *graphic.ownClip);
  const ClipMask* mask = IfLive(rect.parts.mask);
  // A hidden graphic is left out of the picture but can still be hit by a raycast.
  entry.hidden = mask && !mask->showsGraphic;
  entry.culled = clip && !clip->Overlaps(entry.bounds);
}

int CanvasContent::RebuildMeshes() {
  int rebuilt = 0;
  for (size_t i = 0; i < _entries.size(); ++i) {
    Graphic* graphic = _entries[i].graphic.Get();
    if (graphic && !_entries[i].culled) rebuilt += graphic->RefreshMesh(_pixelsPerUnit);
  }
  return rebuilt;
}

std::optional<CanvasBatcher::Item> CanvasContent::ItemOf(const Entry& entry, const Rect& pixelGrid) const {
  const Graphic* graphic = IfLive(entry.graphic);
  if (!graphic || entry.hidden || entry.culled || graphic->_mesh.indices.empty()) return std::nullopt;
  const Color tint = graphic->Tint().WithAlpha(graphic->Tint().a * entry.state.alpha);
  if (tint.a <= 0) return std::nullopt;

  Mat4 toCanvas = entry.state.toCanvas;
  if (pixelGrid.width > 0 && graphic->SnapsToPixels()) {
    // Rounds the origin to the nearest pixel. With pixels of 0.5 and a grid from -640, an x of
    // 10.3 lies 1300.6 pixels along, becomes 1301 and lands on 10.5.
    const Vec2 pixels = glm::floor((Vec2(toCanvas[3]) - pixelGrid.Min()) / pixelGrid.Size() + 0.5f);
    toCanvas[3] = Vec4(pixelGrid.Min() + pixels * pixelGrid.Size(), toCanvas[3].z, 1);
  }
  return CanvasBatcher::Item{
      &graphic->_mesh,       graphic->_meshVersion, toCanvas, tint, entry.state.clip, graphic->MaterialForDrawing(),
      graphic->MainTexture()};
}

bool CanvasContent::Submit() {
  if (_entries.empty()) {
    Clear();
    return false;
  }
  const Canvas& root = *_canvas.RootCanvas();
  const RectTransform& rect = *_canvas.GetRectTransform();
  const Rect area = rect.LocalRect();
  const float pixel = root.Mode() == CanvasMode::World ? 0 : 1 / _pixelsPerUnit;
  _items.clear();
  for (const Entry& entry : _entries) {
    if (auto item = ItemOf(entry, {area.x, area.y, pixel, pixel})) _items.push_back(std::move(*item));
  }

  if (!_drawList) {
    _drawList = MakeRef<DrawList>();
    _drawList->Show();
  }
  using enum DrawList::Space;
  // The placement is set on each call and takes no part in the comparison below, so moving the
  // canvas alone does not refill its batches.
  _drawList->space = root.IsOverlay() ? Overlay : root.Mode() == CanvasMode::Camera ? Camera : World;
  _drawList->camera = root.GetCamera();
  _drawList->toWorld = rect.LocalToWorld();
  _drawList->layer = _canvas.GetSceneObject()->Layer();
  _drawList->sortingOrder = _canvas.sortingOrder;

  // Items carry a mesh version, so a mesh rebuilt at the same address still counts as a change.
  if (_items == _batched && _batchedExtraChannels == _canvas.hasExtraChannels) return false;
  _batched.swap(_items);
  _batchedExtraChannels = _canvas.hasExtraChannels;
  _batcher.Fill(*_drawList, _batched, _batchedExtraChannels);
  return true;
}

void CanvasContent::Clear() {
  if (_drawList) _drawList->Hide();
  _drawList = nullptr;
  _entries.clear();
  _items.clear();
  // Otherwise the next Submit could find equal items and leave its new draw list empty.
  _batched.clear();
}

void CanvasContent::Raycast(Vec2 point, const Handle<Camera>& camera, std::vector<Handle<Graphic>>& hits) const {
  if (_entries.empty()) return;
  const std::optional<Vec2> onCanvas = _canvas.GetRectTransform()->ScreenToLocal(point, camera);
  if (!onCanvas) return;
  // Goes from the last drawn to the first, so the topmost hit leads the list.
  for (auto entry = _entries.rbegin(); entry != _entries.rend(); ++entry) {
    const Inherited& state = entry->state;
    if (!state.takesPointers || (state.clip && !state.clip->Contains(*onCanvas))) continue;
    // The bounds lie in the canvas plane. A graphic tilted or moved out of it can appear elsewhere
    // on the screen, so it goes straight to IsHitBy.
    if (LiesInCanvasPlane(state.toCanvas) && !entry->bounds.Contains(*onCanvas)) continue;
    Graphic* graphic = IfLive(entry->graphic);
    if (graphic && graphic->takesPointers && graphic->IsHitBy(point, camera)) hits.push_back(graphic);
  }
}

}  // namespace quorvel
