/*
 * Turns a point by quarter steps; an angle of 450 reduces to 90, which takes x 1, z 2 to x 2, z
 * -1.
 */
#include "foundation/values/terrain_attach.h"

#include <cmath>

namespace quorvel {

Vec3 TerrainAttach::GetPosition(Vec3 rot, Vec3 offset) const {
  const float angle = std::fmod(std::abs(rot.y), 360.0f);
  const Vec3 point = relativePos + offset;
  if (angle > 45 && angle < 135) return {point.z, 0, -point.x};
  if (angle > 135 && angle < 225) return {-point.x, 0, -point.z};
  if (angle > 225 && angle < 315) return {-point.z, 0, point.x};
  return point;
}

}  // namespace quorvel
