#pragma once

#include <cstdint>

#include "engine/reflect/forward.h"

namespace quorvel {
class Bitmap;
class SceneData;
}  // namespace quorvel

namespace quorvel::nav {

/// The rules that turn a stage cell's pass value into walking and cost, and the picture of a stage that the chunked
/// navigation is built from: red is a cell's height, green its cost, blue whether it can be walked on.
struct NavigationHelper {
  /// The height step of the navigation built when a stage loads.
  static constexpr int DEFAULT_PASS_SETP = 2;
  static inline uint8_t COST_PASS = 16;
  static inline uint8_t COST_ROAD = 1;
  static constexpr uint8_t COST_UNPASS = 255;

  /// Pass values 0 (pass) and 2 (road).
  static bool CellCanPass(uint8_t pass) { return pass <= 3 && pass % 2 == 0; }
  static uint8_t CellPassToCost(uint8_t pass);

  /// Nothing without a stage. The picture must be as large as the stage and have three or four channels; the cost of a
  /// road cell rises towards the road's edge.
  static void FillNavDataTexture(const SceneData* stage, Bitmap& texture);
};

void DescribeNavigationHelper(reflect::Registry& types);

}  // namespace quorvel::nav
