/*
 * Answers water queries against the stage currently loaded, which is fetched again on each query.
 * The height queries end in the one that takes a world position: cell indices become cell
 * coordinates, those become a position, and that position is compared with its cell's height and
 * water type. The distance search and the warning test are built on these results.
 * `INVALID_DISTANCE`, the largest float, stands for no water throughout, except in the depth
 * queries, which answer 0.
 */
#include "stage/water_levels.h"

#include "stage/scene_data.h"
#include "stage/stage_view.h"

namespace quorvel {
namespace {

/// The loaded stage, when it has geometry.
const SceneData* Stage() {
  const Ref<SceneData> data = StageView::CurrentData();
  // A raw pointer leaves here, so it does not keep the stage alive: use it within one query and do
  // not store it.
  return data && data->Data().xCount > 0 && data->Data().zCount > 0 ? data.Get() : nullptr;
}

Vec2i CellOf(const SceneData& data, float x, float z) {
  // Rounding down matters for negative positions: with cells 1 wide, x = -0.2 falls in cell -1,
  // where truncation would put it in cell 0.
  return {FloorToInt(x / data.Data().CellSize.x), FloorToInt(z / data.Data().CellSize.z)};
}

Ref<WaterInfo> WaterInfoOf(const SceneData& data, Vec2i cell) {
  return data.IsWater(cell.x, cell.y) ? data.GetWaterInfo(data.GetCellType(cell.x, cell.y)) : nullptr;
}

}  // namespace

float WaterLevels::GetWaterTerrainHeightByType(HeightType heightType, float oceanHeight) {
  switch (heightType) {
    case HeightType::Ocean:
      return oceanHeight;
    case HeightType::Lower:
      return -0.5f;
    case HeightType::Middle:
      return -1.5f;
    default:
      return INVALID_DISTANCE;
  }
}

float WaterLevels::GetWaterHeight(float x, float y, float z) {
  const SceneData* data = Stage();
  if (!data) return INVALID_DISTANCE;
  const Ref<WaterInfo> info = WaterInfoOf(*data, CellOf(*data, x, z));
  if (!info) return INVALID_DISTANCE;
  const auto h = static_cast<float>(data->GetRealCellHeight(x, z, 0, CellHeightType::All));
  // `h - y` is used only by ocean cells. There the sum below cancels to 0 for a point above the
  // cell's height, while a point at or under it gets no water. For `Lower`, y = 3 over h = 1 gives
  // 3 - 1 - 0.5 = 1.5.
  const float offset = GetWaterTerrainHeightByType(info->waterHeight, h - y);
  return offset < MIN_WATER_HEIGHT ? y - h + offset : INVALID_DISTANCE;
}

float WaterLevels::GetWaterHeightByXZ(int x, int z) {
  const SceneData* data = Stage();
  if (!data) return INVALID_DISTANCE;
  return GetWaterHeight(data->ToWorldPos(x, z, data->GetRealCellHeight(x, z, 0, kFixedHeights)));
}

float WaterLevels::GetWaterHeightByIndex(int index) {
  const SceneData* data = Stage();
  if (!data) return INVALID_DISTANCE;
  const Vec2i cell = data->CellIndexToXZ(index);
  return GetWaterHeightByXZ(cell.x, cell.y);
}

float WaterLevels::GetWaterRealHeight(int index) {
  const SceneData* data = Stage();
  if (!data || !data->IsWater(index)) return 0;
  const Ref<WaterInfo> info = data->GetWaterInfo(data->GetCellType(index));
  if (!info) return 0;
  switch (info->waterHeight) {
    case HeightType::Lower:
      return 0.5f;
    case HeightType::Middle:
      return 1.5f;
    default:
      return 0;
  }
}

float WaterLevels::GetWaterRealHeight(float x, float y, float z) {
  const SceneData* data = Stage();
  return data ? GetWaterRealHeight(data->PosToIndex({x, y, z})) : 0;
}

float WaterLevels::GetWaterDistance(Vec3 position, Ref<WaterInfo>& waterInfo) {
  waterInfo = nullptr;
  const SceneData* data = Stage();
  if (!data) return INVALID_DISTANCE;
  const float h0 = GetWaterHeight(position);
  constexpr auto kRange = static_cast<float>(MUSIC_VOICE_DISTANCE);
  if (h0 >= -kRange && h0 <= kRange) {
    waterInfo = data->GetWaterInfo(position);
    return waterInfo ? std::max(h0, 0.0f) : INVALID_DISTANCE;
  }
  const Vec3 cellSize = data->Data().CellSize;
  // Walks rings of cells at i steps in x plus z and returns the first match, so later rings are
  // not compared. Ring 2 with j = -1 has d = 1 and tries the cells at z + 1 and z - 1.
  for (int i = 0; i <= MUSIC_VOICE_DISTANCE; ++i) {
    for (int j = -i; j <= i; ++j) {
      const int d = i - std::abs(j);
      Vec3 chosen = position + Vec3(static_cast<float>(j) * cellSize.x, 0, static_cast<float>(d) * cellSize.z);
      float value = GetWaterHeight(chosen);
      if (d != 0) {
        const Vec3 other = position + Vec3(static_cast<float>(j) * cellSize.x, 0, static_cast<float>(-d) * cellSize.z);
        const float otherValue = GetWaterHeight(other);
        // No water is the largest float, so either cell with water beats one without.
        if (otherValue < value) chosen = other, value = otherValue;
      }
      if (value == INVALID_DISTANCE) continue;
      // A height of 1 found in ring 2 gives 1 + 2 - 0.5 = 2.5.
      const float distance = std::abs(value) + static_cast<float>(i) - 0.5f;
      if (distance > kRange) continue;
      waterInfo = data->GetWaterInfo(chosen);
      if (waterInfo) return distance;
    }
  }
  return INVALID_DISTANCE;
}

// Looks along the cell's row and column only, leaving out diagonals and the cell itself, so a
// range of 0 answers false.
bool WaterLevels::IsWarningType(int cellIndex, int warningRange) {
  const SceneData* data = Stage();
  if (!data) return false;
  const Vec2i center = data->CellIndexToXZ(cellIndex);
  const int xCount = data->Data().xCount, zCount = data->Data().zCount;
  const auto warns = [&](int x, int z) {
    const float height = GetWaterHeightByXZ(x, z);
    // The first test is needed because `INVALID_DISTANCE` would also pass `>= 2`.
    return height != INVALID_DISTANCE && height >= 2 && data->GetBlock(x, z) == 0;
  };
  for (int x = std::max(center.x - warningRange, 0); x <= std::min(center.x + warningRange, xCount - 1); ++x) {
    if (x != center.x && warns(x, center.y)) return true;
  }
  for (int z = std::max(center.y - warningRange, 0); z <= std::min(center.y + warningRange, zCount - 1); ++z) {
    if (z != center.y && warns(center.x, z)) return true;
  }
  return false;
}

}  // namespace quorvel
