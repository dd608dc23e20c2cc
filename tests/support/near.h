#pragma once

#include <gmock/gmock.h>

#include "engine/base/math/math.h"

namespace quorvel::test {

/// `EXPECT_THAT(position, IsNear({1, 2, 3}))`.
MATCHER_P2(IsWithin, expected, tolerance, "") {
  *result_listener << "is (" << arg.x << ", " << arg.y << ", " << arg.z << "), not " << ToString(expected);
  return Distance(arg, expected) <= tolerance;
}
inline auto IsNear(Vec3 expected, float tolerance = 1e-3f) { return IsWithin(expected, tolerance); }

}  // namespace quorvel::test
