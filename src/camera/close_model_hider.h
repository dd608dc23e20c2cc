#pragma once

#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/geometry.h"
#include "engine/render/scene/renderer.h"

namespace quorvel {

class Camera;
class Mesh;
class Transform;

/// Keeps a camera from showing the model that it follows from inside. While the camera's near plane reaches into the
/// box of any drawn mesh of the model, the whole model is left out of the picture, the effects, trails and lines on it
/// with it; it still casts the shadow that it cast. Parts that were never drawn are left as they are. A bent part's box
/// is that of its pose in the frame, as the boxes that culling takes for it leave room for every pose.
class CloseModelHider {
 public:
  /// Hides or shows the model under `followed` for where `camera` stands now; shows what it hid of a model that it no
  /// longer follows. Called after the camera has been placed for the frame.
  void Update(const Camera& camera, const Handle<Transform>& followed);
  /// Shows what it hid.
  void Release();
  /// Whether it hides a model now.
  bool Hides() const { return !_hidden.empty(); }

  /// How far from the eye the near plane reaches: to its corners.
  static float NearPlaneReach(const Camera& camera);
  /// Whether a camera whose near plane reaches `reach` from `eye` is inside or against `bounds`.
  static bool Touches(Vec3 eye, float reach, const Bounds& bounds) { return bounds.SqrDistance(eye) <= reach * reach; }

 private:
  struct Hidden {
    Handle<Renderer> renderer;
    /// What it cast; one that cast no shadow is switched off instead.
    ShadowCasting casting;
  };

  static void Show(const Hidden& hidden);
  /// Whether `renderer` is one that this hider left out, rather than one made to cast shadows only.
  bool IsHidden(const Renderer& renderer) const;
  /// Whether the camera's near plane reaches into the box of `part` as it is posed now.
  bool Touches(Vec3 eye, float reach, Renderer& part);

  Handle<Transform> _followed;
  std::vector<Hidden> _hidden;
  /// Where a bent part's pose is written.
  Ref<Mesh> _pose;
};

}  // namespace quorvel
