#pragma once

#include <cstdint>

#include "engine/base/math/math.h"

namespace quorvel {

/// A point at which a placed object marks the cell of the stage grid that lies under it. Models carry them, and the
/// stage keeps those of the cells that are taken.
struct TerrainAttach {
  static constexpr uint8_t kNoCubeMask = 3;
  static constexpr uint8_t kNoCellPass = 4;

  /// Relative to the root, after the quarter turn nearest to `rot.y`. A negative angle counts as its opposite.
  Vec3 GetPosition(Vec3 rot, Vec3 offset) const;

  bool isShow = false;
  Vec3 relativePos;
  uint8_t attachCubeMask = kNoCubeMask;
  uint8_t attachCellPass = kNoCellPass;
  uint16_t attachMask = 0;
};

}  // namespace quorvel
