/*
 * Writes water into the stage's cells, packs surface cells into bit masks and flood-fills a body
 * of water from one cell. SetWaterMask and CollectWaterCell work on the stage they are given,
 * while SetOceanMeshMasks takes the one the scene holds. Cells are addressed by an index that runs
 * along x first, then z.
 */
#include "scene/water/water_util.h"

#include <deque>
#include <map>

#include "foundation/console.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "stage/scene_data.h"
#include "stage/water_levels.h"

namespace quorvel {
namespace {

/// The scene's stage, when it has geometry.
const SceneData* Stage() {
  // The raw pointer does not keep the stage alive; it is good only while the scene holds the data.
  const Ref<SceneData> data = GameScene::CurrentData();
  return data && data->Data().xCount > 0 && data->Data().zCount > 0 ? data.Get() : nullptr;
}

}  // namespace

// Types each seed's cells by depth. With a seed height of 10, ground up to 8 gets the ocean type
// and pass 1, ground at 9 the middle type and a warning entry, ground at 10 the lower type, and
// higher ground keeps its type. Cells with a block keep type and pass but still get the editor
// mask.
void WaterUtil::SetWaterMask(SceneData& sceneData) {
  const Ref<WaterAsset> water = sceneData.GetWaterAsset();
  if (!water) return;
  OrderedMap<int, WarningData> warnings;
  for (const Ref<OceanSeedData>& seed : water->oceanSeeds) {
    if (!seed) continue;
    for (const int cell : seed->oceanCells) {
      int type = sceneData.GetCellType(cell);
      int editorMask = sceneData.GetEditorMask(cell);
      int pass = sceneData.GetCellPass(cell);
      const int a = sceneData.GetRealCellHeight(cell, 0, kFixedHeights);
      const int level = seed->height;
      if (seed->useMask && level - 2 >= a) {
        uint16_t mask = sceneData.Getmask(cell);
        CellUtil::SetMask(mask, 1);
        sceneData.SetMask(cell, mask);
      }
      CellUtil::SetEditorMask(editorMask, 2);
      if (sceneData.GetBlock(cell) == 0) {
        if (level - 2 >= a) {
          type = seed->oceanCellType;
          pass = 1;
        } else if (a < level) {
          type = seed->middleCellType;
          warnings.TryAdd(cell, {seed->warningCellType, seed->warningRange});
        } else if (a == level) {
          type = seed->lowerCellType;
        }
      }
      sceneData.SetCellType(cell, static_cast<uint16_t>(type));
      sceneData.SetEditorMask(cell, editorMask);
      sceneData.SetCellPass(cell, static_cast<uint8_t>(pass));
    }
  }
  // Runs after all seeds, so a warning type replaces whatever the loop wrote to that cell, even
  // from a later seed.
  for (const auto& [cell, warning] : warnings) {
    if (WaterLevels::IsWarningType(cell, warning.warningRange))
      sceneData.SetCellType(cell, static_cast<uint16_t>(warning.warningCellType));
  }
}

// Only surfaces of lod 0 carry masks; the others have theirs cleared. A mask holds one bit per
// cell of the node's patch, row by row in 32-bit words.
void WaterUtil::SetOceanMeshMasks(const Ref<WaterAsset>& waterAsset) {
  const SceneData* data = Stage();
  if (!waterAsset || !waterAsset->oceanMeshes || !data) return;
  const int patch = data->Data().PatchSize;
  for (const Ref<OceanMesh>& piece : *waterAsset->oceanMeshes) {
    if (!piece) continue;
    if (piece->lod() != 0) {
      piece->masks.clear();
      continue;
    }
    const NodePlace node = data->IDToXZD(piece->nodeID());
    piece->masks.assign(static_cast<size_t>(patch * patch / UINT_MASK_COUNT), 0);
    for (const int cell : piece->cells) {
      // Checked before the conversion to x and z, so a bad index is reported and the remaining
      // cells still count.
      if (cell < 0 || cell >= data->Data().xCount * data->Data().zCount) {
        Console::Error::WriteLine(
            "GetNodeHeight error: Framework.AssetUtil.StageAssetUtil.CellIndexToXZ(): index={0} stage:{1}", cell,
            data->Data().ID());
        continue;
      }
      const Vec2i xz = data->CellIndexToXZ(cell);
      const int lx = xz.x - node.x * patch, lz = xz.y - node.z * patch;
      if (lx < 0 || lz < 0) {
        Console::Error::WriteLine("nodeX={0},nodeZ={1}", node.x, node.z);
        continue;
      }
      if (lx >= patch || lz >= patch) continue;
      // With a patch of 16, local cell (3, 2) is bit 35, which is bit 3 of word 1.
      const int bit = lx + lz * patch;
      if (static_cast<size_t>(bit / UINT_MASK_COUNT) < piece->masks.size())
        piece->masks[bit / UINT_MASK_COUNT] |= 1u << (bit % UINT_MASK_COUNT);
    }
  }
}

// Breadth-first fill over the four neighbours. Ground at exactly waterHeight still counts as
// water. A start cell that is higher or blocked gives an empty result.
OrderedMap<int, uint8_t> WaterUtil::CollectWaterCell(int x, int z, uint8_t waterHeight, const SceneData& sceneData,
                                                     const Progress& progress) {
  OrderedMap<int, uint8_t> result, rejected;
  OrderedSet<int> open;
  std::deque<int> queue;
  const int xCount = sceneData.Data().xCount, zCount = sceneData.Data().zCount;
  if (xCount <= 0 || zCount <= 0) return result;
  // `open` mirrors the queue, so a cell reached from two sides waits in it only once.
  const auto enter = [&](int index) {
    if (open.Add(index)) queue.push_back(index);
  };
  const int start = sceneData.ToCellIndexI(x, z);
  if (sceneData.GetCellHeight(start) <= waterHeight && sceneData.GetCellWaterBlock(start) == 0) enter(start);
  const float cellCount = static_cast<float>(xCount) * static_cast<float>(zCount);
  while (!queue.empty()) {
    // A stop returns the cells found so far, which may be only part of the body.
    if (progress && progress(static_cast<float>(result.Count() + rejected.Count()) / cellCount)) return result;
    const int index = queue.front();
    queue.pop_front();
    open.Remove(index);
    if (index < 0 || index >= xCount * zCount) continue;
    const uint8_t e = sceneData.GetCellHeight(index);
    if (e > waterHeight || sceneData.GetCellWaterBlock(index) != 0) {
      // Remembers shore cells so that they are not queued again from another neighbour.
      rejected.Set(index, e);
      continue;
    }
    result.Set(index, e);
    const Vec2i cell = sceneData.CellIndexToXZ(index);
    for (const auto& [dx, dz] : DIR_UDLR) {
      const int nx = cell.x + dx, nz = cell.y + dz;
      // Both axes are checked before the index is formed. With xCount 10, stepping right from x 9
      // would otherwise land on x 0 of the next row.
      if (nx < 0 || nx >= xCount || nz < 0 || nz >= zCount) continue;
      const int next = nx + nz * xCount;
      if (!result.Contains(next) && !rejected.Contains(next) && !open.Contains(next)) enter(next);
    }
  }
  return result;
}

}  // namespace quorvel
