#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorvel {

/// One merged top or wall, relative to its node.
struct MeshPosData {
  /// The low corner, in stage cells.
  uint8_t ix = 0, iz = 0;
  /// A top's height or a wall's foot, in whole world units.
  uint8_t h = 0;
  /// A top's quarter turns, or a wall's side.
  uint8_t rot = 0;
  /// The extent in build cells.
  uint8_t xCount = 0, zCount = 0;
  /// A wall's texture, and its height in steps.
  uint8_t cubeIndex = 0, stepCount = 0;

  bool operator==(const MeshPosData&) const = default;
};

struct TerrrainMeshDataS {
  std::vector<MeshPosData> datas;
};

/// The exported terrain of one node, with one list for each quadrant.
struct TerrrainMeshData {
  std::vector<TerrrainMeshDataS> top, side;
};

}  // namespace quorvel
