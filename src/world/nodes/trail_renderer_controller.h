#pragma once

#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/render/scene/line_renderer.h"

namespace quorvel {

/// The trails of one loaded instance; its resource holder makes it.
class TrailRendererController final : public Object {
 public:
  explicit TrailRendererController(std::vector<Handle<TrailRenderer>> renderers)
      : _trailRenderers(std::move(renderers)) {}

  /// Wipes what they have drawn.
  void Clear() {
    for (const Handle<TrailRenderer>& trail : _trailRenderers) {
      if (trail) trail->Clear();
    }
  }

 private:
  std::vector<Handle<TrailRenderer>> _trailRenderers;
};

}  // namespace quorvel
