/*
 * Rejects a renderer by layer first, then by its box against the six planes, then by its layer's
 * cull distance.
 */
#include "engine/render/pipeline/culling.h"

#include "engine/render/scene/camera.h"
#include "engine/render/scene/renderer.h"

namespace quorvel {

Culler::Culler(const Camera& camera, const Mat4& viewProjection, int mask)
    : _camera(camera), _planes(FrustumPlanes(viewProjection)), _mask(camera.cullingMask & mask) {
  for (size_t i = 0; i < _planes.size(); ++i) _reaches[i] = glm::abs(_planes[i].normal);
  const Mat4 toWorld = Inverse(camera.ViewMatrix());
  _eye = toWorld[3];
  _forward = -Vec3(toWorld[2]);
}

bool Culler::Sees(Renderer& renderer) const {
  const int layer = renderer.EnabledLayer();
  if (!(_mask >> layer & 1) || renderer.DrawsNothing()) return false;
  const Bounds bounds = renderer.WorldBounds();
  for (size_t i = 0; i < _planes.size(); ++i) {
    // The dot product is how far the box reaches towards the plane. A centre at -3 with a reach of
    // 2 gives -1: wholly outside.
    if (_planes[i].SignedDistance(bounds.center) + Dot(_reaches[i], bounds.extents) < 0) return false;
  }
  const float limit = _camera.cullDistances[layer];
  // Zero or less means no limit.
  if (limit <= 0) return true;
  if (_camera.cullsSpherically) return bounds.SqrDistance(_eye) <= limit * limit;
  // Measures to the box's nearest depth along the view.
  return Dot(bounds.center - _eye, _forward) - Dot(glm::abs(_forward), bounds.extents) <= limit;
}

}  // namespace quorvel
