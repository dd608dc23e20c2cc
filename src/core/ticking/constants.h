/*
 * Holds one distance and its square, 0.25 square metres, for comparing squared distances.
 */
#pragma once

namespace quorvel {

struct Constants {
  /// In metres.
  static constexpr float LOD_FLEXIBLE_DISTANCE = 0.5f;
  static constexpr float LOD_FLEXIBLE_DISTANCE_SQR = LOD_FLEXIBLE_DISTANCE * LOD_FLEXIBLE_DISTANCE;
};

}  // namespace quorvel
