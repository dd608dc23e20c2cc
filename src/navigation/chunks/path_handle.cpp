/*
 * Prints a stepped search's progress as text and restarts a search context for a new pair of end
 * points.
 */
#include "navigation/chunks/path_handle.h"

namespace quorvel::nav {

std::string PathHandle::DebugInfo() const {
  std::string text = fmt::format("curLayerIndex:{}\nlayerWay:", curLayerIndex);
  // No path ends the text here, while an empty path still prints `Count:0`.
  if (!layerWay) return text;
  for (const LayerWay& way : *layerWay) text += fmt::format("{},", way.layerID);
  return text + fmt::format("\nCount:{}", layerWay->size());
}

void FindPathMapContext::Reset(LayerWays ways, uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ,
                               int64_t steps) {
  // The handle object stays the same; only its contents start over.
  getPathMaphandle->Reset(std::move(ways));
  getPathMapCells.clear();
  getPathMapStartX = startX;
  getPathMapStartZ = startZ;
  getPathMapEndX = endX;
  getPathMapEndZ = endZ;
  loopWatcher = steps;
  isComplete = false;
}

}  // namespace quorvel::nav
