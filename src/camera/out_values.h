#pragma once

#include "engine/base/math/math.h"

namespace quorvel {

/// For the script methods that answer a vector as three numbers, which leaves the collector nothing to free.
inline void Unpack(Vec3 vector, float& x, float& y, float& z) {
  x = vector.x;
  y = vector.y;
  z = vector.z;
}

}  // namespace quorvel
