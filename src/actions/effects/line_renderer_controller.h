#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/scene/transform.h"

namespace quorvel {

/// Puts an effect's line on given points, or keeps it on moving transforms.
class LineRendererController final : public Object {
 public:
  explicit LineRendererController(Handle<LineRenderer> renderer) : _renderer(renderer) {}

  Handle<LineRenderer> Render() const { return _renderer; }
  bool UseWorldSpace() const { return _renderer->inWorldSpace; }
  void SetUseWorldSpace(bool world) { _renderer->inWorldSpace = world; }
  float StartWidth() const { return _renderer->startWidth; }
  void SetStartWidth(float width) { _renderer->startWidth = width; }
  float EndWidth() const { return _renderer->endWidth; }
  void SetEndWidth(float width) { _renderer->endWidth = width; }
  /// Ends the following of transforms.
  /// Nothing for none; an empty array is a line of no points.
  void SetPositions(const std::optional<std::vector<Vec3>>& points) {
    if (!points) return;
    _canUpdatePoint = false;
    _renderer->points = *points;
  }
  /// Nothing for none.
  void SetPointTransforms(std::optional<std::vector<Handle<Transform>>> transforms) {
    if (!transforms) return;
    _renderer->SetPointCount(static_cast<int>(transforms->size()));
    _canUpdatePoint = true;
    _pointTransforms = std::move(*transforms);
    _UpdatePositionByTransforms();
  }
  void Tick(float /*deltaTime*/) {
    if (_canUpdatePoint) _UpdatePositionByTransforms();
  }
  void Stop() {
    _canUpdatePoint = false;
    _pointTransforms.clear();
  }

 private:
  /// The point of a transform that has gone stays where it was.
  void _UpdatePositionByTransforms() {
    for (int i = 0; i < std::ssize(_pointTransforms); ++i) {
      if (_pointTransforms[i]) _renderer->SetPointAt(i, _pointTransforms[i]->Position());
    }
  }

  Handle<LineRenderer> _renderer;
  std::vector<Handle<Transform>> _pointTransforms;
  /// The line follows `_pointTransforms`.
  bool _canUpdatePoint = false;
};

void DescribeLineRendererController(reflect::Registry& types);

}  // namespace quorvel
