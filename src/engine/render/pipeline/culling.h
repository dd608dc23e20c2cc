#pragma once

#include <array>

#include "engine/base/math/geometry.h"

namespace quorvel {

class Camera;
class Renderer;

/// Decides which renderers reach into a volume, within a camera's mask and cull distances.
class Culler {
 public:
  /// `mask` narrows the camera's own.
  Culler(const Camera& camera, const Mat4& viewProjection, int mask = -1);

  /// `renderer` must be enabled.
  bool Sees(Renderer& renderer) const;

 private:
  const Camera& _camera;
  std::array<Plane, 6> _planes;
  /// The absolute values of the planes' normals.
  std::array<Vec3, 6> _reaches;
  Vec3 _eye;
  Vec3 _forward;
  uint32_t _mask;
};

}  // namespace quorvel
