#pragma once

#include <span>
#include <vector>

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
  void SetPositions(const std::vector<Vec3>& points) {
    Stop();
    _renderer->points = points;
  }
  void SetPointTransforms(std::vector<Handle<Transform>> transforms) {
    _pointTransforms = std::move(transforms);
    _renderer->SetPointCount(static_cast<int>(_pointTransforms.size()));
    Tick();
  }
  /// The point of a transform that has gone stays where it was.
  void Tick() {
    for (int i = 0; i < std::ssize(_pointTransforms); ++i) {
      if (_pointTransforms[i]) _renderer->SetPointAt(i, _pointTransforms[i]->Position());
    }
  }
  void Stop() { _pointTransforms.clear(); }

 private:
  Handle<LineRenderer> _renderer;
  std::vector<Handle<Transform>> _pointTransforms;
};

}  // namespace quorvel
