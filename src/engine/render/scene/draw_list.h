#pragma once

#include <vector>

#include "engine/render/draw.h"

namespace quorvel {

class Camera;

/// Batches that are drawn strictly in order, as a canvas needs. It draws from `Show` until `Hide`, or until freed.
class DrawList : public Object {
 public:
  enum class Space {
    /// Over every camera, straight to the screen; world units are its pixels.
    Overlay,
    /// In the world, among the transparent things, for `camera` alone.
    Camera,
    /// The same, for every camera.
    World,
  };

  struct Batch {
    Ref<Mesh> mesh;
    int part = 0;
    /// None is "Quorvel/Canvas": "_MainTex" times "_Color" times the vertex colour, blended. It drops what lies outside
    /// "_ClipRect" (x min, y min, x max, y max in the mesh's space) or has no more alpha than "_Cutoff".
    Ref<Material> material;
    PropertySet properties;
    StateOverrides overrides;
  };

  void Show();
  void Hide();

  /// For the pipeline.
  static std::span<const Weak<DrawList>> Shown();
  void Submit() const;

  std::vector<Batch> batches;
  Space space = Space::Overlay;
  Handle<Camera> camera;
  /// From the meshes' space.
  Mat4 toWorld;
  /// Tested against the camera's mask.
  int layer = 0;
  /// Lower ones draw first; equal overlays draw in the order they were shown.
  int sortingOrder = 0;
};

}  // namespace quorvel
