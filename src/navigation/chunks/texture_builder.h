#pragma once

#include "engine/render/assets/bitmap.h"

namespace quorvel::nav {

class ChunkedNavigation;

/// Builds a navigation from a picture of the stage: red is a cell's height, green its cost, and any blue makes it
/// walkable. What lies outside the picture is not walkable.
struct ChunkedNavigationHelper {
  /// Walkable regions of at most this many cells are dropped.
  static constexpr int ISLAND_AREA = 10;
  /// Whether a diagonal step may climb.
  static inline bool AccessJumpToDiagonal = true;

  /// Fills every chunk of an initialised navigation. A step may change the height by `passStep`.
  static void CreateFromTexture(ChunkedNavigation& navigation, const Bitmap& texture, int passStep);
};

}  // namespace quorvel::nav
