#pragma once

#include "engine/base/math/math.h"

namespace quorvel {

/// Where content sits in the room that it does not fill.
enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// The share of the spare room that goes to the left of and above the content.
inline Vec2 LeadingShare(Alignment alignment) {
  const int index = static_cast<int>(alignment);
  return Vec2(index % 3, index / 3) * 0.5f;
}

/// Axes are indexes into a vector.
inline constexpr int kHorizontal = 0;
inline constexpr int kVertical = 1;

}  // namespace quorvel
