#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/render/draw.h"
#include "engine/render/scene/renderer.h"

namespace quorvel {

class DrawList;

/// The draws of one view, sorted. It owns nothing, so no script may run between filling it and drawing it.
class DrawQueue {
 public:
  /// Keeps the storage. With a `tag`, only materials whose shader gives it `tagValue` are queued.
  void Begin(const Camera& camera, std::string_view tag = {}, std::string_view tagValue = {});
  void Add(Renderer& renderer);
  void Add(const DrawList& list);
  void Sort();

  void DrawOpaque() const { DrawAll(std::span(_order).first(_opaqueCount)); }
  void DrawTransparent() const { DrawAll(std::span(_order).subspan(_opaqueCount)); }
  /// The depth of what is opaque or has a depth pass; for a shadow map, two-sided casters are not culled.
  void DrawDepth(bool forShadows) const;

 private:
  struct Source {
    Renderer* renderer;
    RenderGeometry geometry;
    const DrawList* list;
  };
  struct Item {
    uint64_t key;
    /// Keeps equal keys in the same order from frame to frame.
    uint32_t tie;
    uint32_t slot;
    uint32_t source;
    const Material* material;
  };

  void DrawAll(std::span<const Item> items) const;
  DrawCall CallFor(const Item& item) const;
  float DistanceTo(Vec3 point) const;

  const Camera* _camera = nullptr;
  Vec3 _eye;
  Vec3 _forward;
  std::string_view _tag, _tagValue;
  std::vector<Source> _sources;
  std::vector<Item> _order;
  size_t _opaqueCount = 0;
};

}  // namespace quorvel
