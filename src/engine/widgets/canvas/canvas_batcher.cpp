/*
 * Merges widget meshes into one mesh with a part for each batch. For each item, Fill has Place
 * transform, tint and cut a copy, lets BatchFor choose a batch, and appends the vertices to arrays
 * that the batches share; Upload then hands the result to the draw list. Arrays, batches and mesh
 * outlive the call to reuse their storage, so old contents are reset each time.
 */
#include "engine/widgets/canvas/canvas_batcher.h"

#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/draw_list.h"

namespace quorvel {
namespace {

/// How many batches an item may slip under to join one of its kind. The limit keeps batching linear.
constexpr size_t kLookBack = 4;

Rect Union(const Rect& a, const Rect& b) {
  return Rect::FromMinMax(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
}

bool Encloses(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.XMax() <= outer.XMax() && inner.YMax() <= outer.YMax();
}

}  // namespace

void CanvasBatcher::Fill(DrawList& list, std::span<const Item> items, bool withTangents) {
  _batchCount = 0;
  _positions.clear();
  _colors.clear();
  _uvs.clear();
  _tangents.clear();
  for (const Item& item : items) {
    const Rect bounds = Place(item);
    // An item that was cut away entirely must not open a batch, which would be an empty draw call.
    if (_placed.indices.empty()) continue;
    std::vector<uint32_t>& indices = BatchFor(item, bounds).indices;
    // The item's indices count from its own first vertex; after 4 earlier vertices, its 0, 1, 2
    // become 4, 5, 6.
    const auto firstVertex = static_cast<uint32_t>(_positions.size());
    for (const uint32_t index : _placed.indices) indices.push_back(firstVertex + index);
    for (const WidgetVertex& vertex : _placed.vertices) {
      _positions.push_back(vertex.position);
      _colors.push_back(vertex.color);
      _uvs.push_back(vertex.uv);
      if (withTangents) _tangents.push_back(vertex.tangent);
    }
  }
  Upload(list);
}

Rect CanvasBatcher::Place(const Item& item) {
  _placed = *item.mesh;
  const Vec3 right(item.toCanvas[0]), up(item.toCanvas[1]), forward(item.toCanvas[2]), origin(item.toCanvas[3]);
  const bool tinted = item.tint != kWhite;
  Vec2 min(kMaxFloat), max(-kMaxFloat);
  for (WidgetVertex& vertex : _placed.vertices) {
    Vec3& at = vertex.position;
    at = origin + right * at.x + up * at.y + forward * at.z;
    min = {std::min(min.x, at.x), std::min(min.y, at.y)};
    max = {std::max(max.x, at.x), std::max(max.y, at.y)};
    if (tinted) vertex.color = Color32::From(vertex.color.ToColor() * item.tint);
  }
  const Rect bounds = Rect::FromMinMax(min, max);
  // The bounds answered are those before the cut. At worst they are too large, which can cost a
  // batch but not the drawing order.
  if (item.clip && !Encloses(*item.clip, bounds)) _placed.Cut(*item.clip);
  return bounds;
}

CanvasBatcher::Batch& CanvasBatcher::BatchFor(const Item& item, const Rect& bounds) {
  const auto overlaps = [&](const Rect& area) { return area.Overlaps(bounds); };
  for (size_t back = 1; back <= std::min(kLookBack, _batchCount); ++back) {
    Batch& batch = _batches[_batchCount - back];
    const size_t slots = batch.covered.size();
    if (batch.first->material == item.material && batch.first->texture == item.texture) {
      // Slot 0 gathers the older bounds and the other seven form a ring: the first seven items to
      // join take slots 1 to 7, and the eighth takes slot 1 again, whose old bounds move into slot
      // 0.
      Rect& slot = batch.covered[1 + batch.itemCount++ % (slots - 1)];
      batch.covered[0] = Union(batch.covered[0], std::exchange(slot, bounds));
      return batch;
    }
    // The item has to stay above what it overlaps, so it may not slip under this batch.
    if (std::ranges::any_of(batch.covered, overlaps)) break;
  }
  if (_batchCount == _batches.size()) _batches.emplace_back();
  Batch& batch = _batches[_batchCount++];
  // Points into the caller's items, so it is good for this Fill only; Upload reads through it at
  // the end.
  batch.first = &item;
  batch.covered.fill(bounds);
  batch.itemCount = 0;
  batch.indices.clear();
  return batch;
}

void CanvasBatcher::Upload(DrawList& list) {
  static const PropertyId kMainTexture("_MainTex");
  if (!_mesh) _mesh = MakeRef<Mesh>();
  _mesh->Clear();
  _mesh->SetPositions(_positions);
  _mesh->SetColors(_colors);
  _mesh->SetUvs(0, _uvs);
  _mesh->SetTangents(_tangents);
  list.batches.resize(_batchCount);
  for (size_t part = 0; part < _batchCount; ++part) {
    const Batch& batch = _batches[part];
    DrawList::Batch& drawn = list.batches[part];
    drawn.mesh = _mesh;
    drawn.part = static_cast<int>(part);
    drawn.material = batch.first->material;
    // Drawn batches are reused, and an item without a texture would otherwise keep an earlier one.
    drawn.properties.ClearValues();
    if (batch.first->texture) drawn.properties.SetTexture(kMainTexture, batch.first->texture);
    _mesh->SetIndices(batch.indices, drawn.part);
  }
}

}  // namespace quorvel
