/*
 * Gathers the draws of one view and orders them by a single 64-bit key. `Begin` sets the viewpoint
 * and the tag filter, `Add` appends items that point into a list of sources, and `Sort` orders
 * them and finds where the transparent ones start. Only then can the draw methods run, as they
 * walk the sorted items.
 */
#include "engine/render/pipeline/draw_queue.h"

#include <bit>

#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/shader_source.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/draw_list.h"

namespace quorvel {
namespace {

constexpr uint64_t kTransparentBit = uint64_t{1} << 63;

// Thirteen bits, 0 to 8191. Clamping keeps an odd queue from spilling into the neighbouring
// fields.
uint64_t QueueBits(int queue) { return Clamp(queue, 0, (1 << 13) - 1); }

/// Queue, then layers that repaint a part, then bands of distance that each are four times as deep, then material.
uint64_t OpaqueKey(int queue, size_t repaint, float distance, const Material* material) {
  // A distance of 100 gives 12, which is four bits wide, so band 2; that band runs from 64 up to
  // 256.
  const uint64_t band = std::bit_width(ToInt<uint32_t>(distance / 8)) / 2;
  return QueueBits(queue) << 48 | std::min<uint64_t>(repaint, 255) << 40 | band << 32 |
         static_cast<uint32_t>(material ? material->InstanceId() : 0);
}

/// Order, then queue, then far to near: the bits of a positive float sort as the float does.
uint64_t TransparentKey(int order, int queue, float distance) {
  // Shifted to be unsigned, so that negative orders sort first: -1 becomes 32767 and 0 becomes
  // 32768.
  const uint64_t orderBits = Clamp(order, -32768, 32767) + 32768;
  return kTransparentBit | orderBits << 45 | QueueBits(queue) << 32 |
         ~std::bit_cast<uint32_t>(std::max(0.0f, distance));
}

}  // namespace

// `tag` and `tagValue` are kept as views, so their text must last until the final `Add`.
void DrawQueue::Begin(const Camera& camera, std::string_view tag, std::string_view tagValue) {
  const Mat4 toWorld = Inverse(camera.ViewMatrix());
  _camera = &camera;
  _eye = toWorld[3];
  _forward = -Vec3(toWorld[2]);
  _tag = tag;
  _tagValue = tagValue;
  _sources.clear();
  _order.clear();
}

float DrawQueue::DistanceTo(Vec3 point) const {
  // An orthographic view measures depth from the near plane; a perspective one uses the true
  // distance, which does not change as the camera turns.
  return _camera->orthographic ? Dot(point - _eye, _forward) - _camera->nearClip : Distance(point, _eye);
}

void DrawQueue::Add(Renderer& renderer) {
  const RenderGeometry geometry = renderer.GeometryFor(*_camera);
  // An empty mesh must stop here, or the subtraction below would wrap around.
  if (!geometry.mesh || geometry.mesh->PartCount() == 0) return;
  const size_t lastPart = geometry.mesh->PartCount() - 1;
  const float distance = DistanceTo(renderer.WorldBounds().center);
  const std::vector<Ref<Material>>& materials = renderer.SharedMaterials();
  for (uint32_t slot = 0; slot < materials.size(); ++slot) {
    const Material* material = materials[slot].Get();
    // A missing material or shader never matches a tag. Without a tag, a missing material is
    // queued as ordinary geometry.
    if (!_tag.empty() && !(material && material->GetShader() && material->GetShader()->Tag(_tag) == _tagValue))
      continue;
    const int queue = material ? material->Queue() : RenderQueue::kGeometry;
    // Slots beyond the last part draw that part again and must follow its first drawing. With two
    // parts and four materials, slots 2 and 3 get repaint 1 and 2.
    const uint64_t key = queue > RenderQueue::kLastOpaque
                             ? TransparentKey(renderer.sortingOrder, queue, distance)
                             : OpaqueKey(queue, slot > lastPart ? slot - lastPart : 0, distance, material);
    // The source's index is its size before the push below, so all slots share one source.
    _order.push_back(
        {key, static_cast<uint32_t>(renderer.InstanceId()), slot, static_cast<uint32_t>(_sources.size()), material});
  }
  _sources.push_back({&renderer, geometry, nullptr});
}

void DrawQueue::Add(const DrawList& list) {
  const uint64_t key = TransparentKey(list.sortingOrder, RenderQueue::kTransparent, DistanceTo(list.toWorld[3]));
  const auto source = static_cast<uint32_t>(_sources.size());
  // The highest tie puts lists after renderers with an equal key, and the slot keeps lists in the
  // order they were added.
  _order.push_back({key, ~0u, source, source, nullptr});
  _sources.push_back({nullptr, {}, &list});
}

void DrawQueue::Sort() {
  std::sort(_order.begin(), _order.end(), [](const Item& a, const Item& b) {
    return a.key != b.key ? a.key < b.key : a.tie != b.tie ? a.tie < b.tie : a.slot < b.slot;
  });
  // The transparent bit is the highest in the key, so all opaque items come first and one search
  // finds the border.
  _opaqueCount = std::ranges::lower_bound(_order, kTransparentBit, {}, &Item::key) - _order.begin();
}

// For renderers only: a list has neither a mesh nor a renderer here, so callers must deal with
// lists first.
DrawCall DrawQueue::CallFor(const Item& item) const {
  const Source& source = _sources[item.source];
  return {.mesh = source.geometry.mesh,
          .material = item.material,
          .toWorld = source.geometry.toWorld,
          .part = std::min<int>(item.slot, source.geometry.mesh->PartCount() - 1),
          .properties = &source.renderer->Properties(),
          .bones = source.geometry.bones,
          .layer = source.renderer->EnabledLayer(),
          .receivesShadows = source.renderer->receivesShadows};
}

void DrawQueue::DrawAll(std::span<const Item> items) const {
  const std::vector<Ref<Texture>>& lightmaps = Atmosphere::Current().lightmaps;
  for (const Item& item : items) {
    const Source& source = _sources[item.source];
    if (source.list) {
      source.list->Submit();
      continue;
    }
    DrawCall call = CallFor(item);
    // The cast turns a negative index into a huge one, so one comparison rejects both ends.
    if (static_cast<size_t>(source.renderer->lightmapIndex) < lightmaps.size()) {
      call.lightmap = lightmaps[source.renderer->lightmapIndex].Get();
      call.lightmapTiling = source.renderer->lightmapTiling;
    }
    Draw::Now(call);
  }
}

void DrawQueue::DrawDepth(bool forShadows) const {
  static const StateOverrides kTwoSided{.culling = FaceCulling::Off};
  for (const Item& item : _order) {
    const Renderer* renderer = _sources[item.source].renderer;
    const Shader* shader = item.material ? item.material->GetShader().Get() : nullptr;
    // Lists are skipped, and so are transparent items whose shader has no depth pass.
    if (!renderer || ((item.key & kTransparentBit) && !(shader && shader->Source().depthPass >= 0))) continue;
    DrawCall call = CallFor(item);
    if (forShadows && renderer->shadowCasting == ShadowCasting::TwoSided) call.overrides = &kTwoSided;
    Draw::Now(call);
  }
}

}  // namespace quorvel
