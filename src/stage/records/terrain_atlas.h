#pragma once

#include <array>

#include "engine/base/math/math.h"

namespace quorvel {

/// The fixed layout of the terrain's two atlases.
struct TerrainAtlas {
  /// The top atlas has 8 by 8 tiles.
  static constexpr int TOP_NUMS = 64;
  static constexpr float UV_STEP = 0.125f;
  /// How far a top tile's corners lie inside its edges.
  static constexpr float NEW_UV_STEP_OFFSET = 1.0f / 256;
  static constexpr int kSidePixels = 1024;

  /// For a quad's corners x0z0, x1z0, x0z1 and x1z1, with the tile turned by `rot` quarters.
  static std::array<Vec2, 4> GetTopUVNew(int cubeIndex, int rot) {
    constexpr int kCorners[4][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {3, 2, 1, 0}, {2, 0, 3, 1}};
    const Vec2 low = Vec2(cubeIndex % 8, cubeIndex / 8) * UV_STEP + NEW_UV_STEP_OFFSET;
    std::array<Vec2, 4> uvs;
    for (int i = 0; const int corner : kCorners[rot & 3]) {
      uvs[i++] = low + Vec2(corner & 1, corner >> 1) * (UV_STEP - 2 * NEW_UV_STEP_OFFSET);
    }
    return uvs;
  }
};

}  // namespace quorvel
