#pragma once

#include <limits>

#include "engine/base/math/math.h"
#include "stage/records/water_records.h"

namespace quorvel {

/// How the water of the loaded stage stands: heights, depths and nearby water, for play.
///
/// A height step counts as one world unit here, whatever the stage's cell height. Without a stage every query answers
/// its no-water value.
class WaterLevels {
 public:
  using HeightType = WaterInfo::HeightType;

  static constexpr int MUSIC_VOICE_DISTANCE = 6;
  static constexpr float INVALID_DISTANCE = std::numeric_limits<float>::max();
  static constexpr float MIN_WATER_HEIGHT = 0;

  static float GetWaterTerrainHeightByType(HeightType heightType, float oceanHeight);
  /// Above the surface of the point's cell, negative below it.
  static float GetWaterHeight(float x, float y, float z);
  static float GetWaterHeight(Vec3 position) { return GetWaterHeight(position.x, position.y, position.z); }
  static float GetWaterHeightByXZ(int x, int z);
  static float GetWaterHeightByIndex(int index);
  /// How deep the water stands over the cell's top: 0.5, 1.5 or 0.
  static float GetWaterRealHeight(int index);
  static float GetWaterRealHeight(float x, float y, float z);
  /// To water within `MUSIC_VOICE_DISTANCE`, with that water's description.
  static float GetWaterDistance(Vec3 position, Ref<WaterInfo>& waterInfo);
  static bool IsWarningType(int cellIndex, int warningRange);
};

}  // namespace quorvel
