#pragma once

#include <optional>
#include <string>
#include <vector>

#include "navigation/chunks/chunk.h"

namespace quorvel::nav {

/// Where a path enters and leaves one layer, in cells of the grid.
struct LayerWay {
  uint32_t GetBeginCell(uint32_t cellXCount) const { return beginX + cellXCount * beginZ; }
  uint32_t GetEndCell(uint32_t cellXCount) const { return endX + cellXCount * endZ; }
  bool Equal(const LayerWay& other) const { return layerID == other.layerID; }

  uint32_t beginX = 0, beginZ = 0;
  uint32_t endX = 0, endZ = 0;
  uint32_t layerID = INVALID_ID;
};

// None means that no path was found. Cells are copies, so a path outlives its stage.
using ChunkPath = std::optional<std::vector<Ref<ChunkLayer>>>;
using LayerWays = std::optional<std::vector<LayerWay>>;
using CellPath = std::optional<std::vector<Cell>>;

/// How far a stepped search has come.
struct PathHandle : Object {
  void Reset(LayerWays ways) {
    layerWay = std::move(ways);
    curLayerIndex = 0;
  }
  void Clear() { Reset(std::nullopt); }
  bool HasData() const { return layerWay.has_value(); }
  bool IsActive() const { return layerWay && !layerWay->empty(); }
  bool NeedSearch() const { return layerWay && curLayerIndex < layerWay->size(); }
  std::string DebugInfo() const;

  LayerWays layerWay;
  size_t curLayerIndex = 0;
};

/// A stepped search that collects its cells.
struct FindPathMapContext : Object {
  void Reset(LayerWays ways, uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ, int64_t steps);
  bool Same(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ) const {
    return startX == getPathMapStartX && startZ == getPathMapStartZ && endX == getPathMapEndX && endZ == getPathMapEndZ;
  }

  uint32_t getPathMapStartX = 0, getPathMapStartZ = 0;
  uint32_t getPathMapEndX = 0, getPathMapEndZ = 0;
  Ref<PathHandle> getPathMaphandle = MakeRef<PathHandle>();
  std::vector<Cell> getPathMapCells;
  /// Steps left before it gives up.
  int64_t loopWatcher = 0;
  bool isComplete = false;
};

}  // namespace quorvel::nav
