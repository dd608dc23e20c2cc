/*
 * Edits the packed cube value of stage cells: its texture index, rotation and hole setting. A
 * stroke computes the new values for the whole footprint, records the affected layers for undo,
 * writes the cells and then has the terrain nodes rebuilt. The road operation picks textures and
 * rotations from the surrounding cells and also changes the editor mask and the pass value.
 * Besides the strokes there are operations over the whole grid that set, replace or swap textures
 * and then rebuild all terrain. Road and part strokes take their textures from lists handed in
 * beforehand.
 */
#include "editor/brushes/cube_brush.h"

#include <algorithm>

#include "editor/stage/stage_editor.h"
#include "engine/base/math/random.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

SceneData* DataOf(StageEditor* stageEditor) { return stageEditor ? stageEditor->GetSceneData().Get() : nullptr; }

/// Uniform over low..high, both included.
int Draw(int low, int high) { return RandomSource::Shared().Range(low, high + 1); }

// A list that was never set contains nothing.
bool Listed(const CubeBrush::TexList& list, int value) {
  return list && std::ranges::find(*list, value) != list->end();
}

// Limits a rebuild to terrain objects, so that other objects in the same nodes are left out of it.
BrushBase::TypeList TerrainType() {
  return BrushBase::TypeList(std::vector<GameScene::ObjType>{&reflect::TypeOf<TerrainObj>()});
}

// The result for one cell, held back until the whole footprint has been computed. Road cells look
// at their neighbours, and writing at once would let earlier results influence later ones.
struct CubeCell {
  int x, z;
  uint16_t cube;
  int mask;
  uint8_t pass;
};

}  // namespace

CubeBrush::CubeBrush() : BrushBase("方格刷", "CubeBrush") {
  _strengthCache.fill(100);
  _editOnce = true;
  RebuildBrush();
}

// Remembers the strength under the current operation, so that each operation keeps its own. If
// drawing is set to 40 and another operation to 80, switching back to drawing restores 40.
void CubeBrush::SetBrushStrength(int value) {
  if (value == _brushStrength) return;
  _brushStrength = value;
  if (_operType >= 0 && _operType < kOperationCount) _strengthCache[static_cast<size_t>(_operType)] = value;
}

// Relies on _operType already holding the new operation; with the old one it would restore the
// wrong slot.
void CubeBrush::OnOperTypeChanged() {
  if (_operType >= 0 && _operType < kOperationCount) SetBrushStrength(_strengthCache[static_cast<size_t>(_operType)]);
}

void CubeBrush::RebuildBrush() { BuildMask(1); }

bool CubeBrush::BrushBegin(StageEditor* stageEditor) {
  EditorAdapter::IncrementCurrentGroup();
  return Modity(stageEditor);
}

bool CubeBrush::BrushUpdate(StageEditor* stageEditor) { return _editOnce ? false : Modity(stageEditor); }

bool CubeBrush::BrushEnd(StageEditor*) {
  EditorAdapter::CollapseUndoOperations(EditorAdapter::GetCurrentGroup());
  return false;
}

void CubeBrush::RoadSetTex(StageEditor*, SceneData* sceneData, TexList allIndexs, TexList triangleIndexs,
                           TexList halfIndexs) {
  // The three lists are replaced together or not at all, because a road stroke combines textures
  // from all of them.
  if (!sceneData || !allIndexs || !triangleIndexs || !halfIndexs) return;
  allTexIndexs = std::move(allIndexs);
  triangleTexIndexs = std::move(triangleIndexs);
  halfTexIndexs = std::move(halfIndexs);
}

void CubeBrush::SetPartReplace(StageEditor*, SceneData* sceneData, TexList oldIndexs, TexList newIndexs) {
  // Both lists change together, since ReplacePart pairs them by size and position.
  if (!sceneData || !oldIndexs || !newIndexs) return;
  oldTexIndexs = std::move(oldIndexs);
  newTexIndexs = std::move(newIndexs);
}

bool CubeBrush::IsHadTex(uint16_t cubeMask) const {
  const int tex = CellUtil::GetTexIndex(cubeMask);
  return Listed(allTexIndexs, tex) || Listed(triangleTexIndexs, tex) || Listed(halfTexIndexs, tex);
}

// Compares a cell's height with that of the centre cell. For a reference of 5, Low accepts 4 but
// not 5, while LowEqual accepts both.
bool CubeBrush::HeightTest(int h, int ref) const {
  switch (HeightMask) {
    case EHeightMask::None:
      return true;
    case EHeightMask::Equal:
      return h == ref;
    case EHeightMask::Low:
      return h < ref;
    case EHeightMask::LowEqual:
      return h <= ref;
    case EHeightMask::High:
      return h > ref;
    case EHeightMask::HighEqual:
      return h >= ref;
  }
  return false;
}

bool CubeBrush::Getroad(const SceneData& sceneData, int x, int z, int ix, int iz, uint16_t& cube, int& mask,
                        int& pass) const {
  // Builds a four-bit picture of the neighbours: 1 for x - 1, 2 for z - 1, 4 for x + 1 and 8 for z
  // + 1. A neighbour counts if it already has a road texture or if it lies within the brush
  // extents. The lowest corner of a 3 by 3 brush on bare ground gets 4 + 8 = 12, the middle of its
  // low z edge 1 + 4 + 8 = 13, and its centre 15.
  int pattern = 0;
  if (IsHadTex(sceneData.GetCubeMask(x - 1, z)) || ix > SizeXMin()) pattern += 1;
  if (IsHadTex(sceneData.GetCubeMask(x, z - 1)) || iz > SizeZMin()) pattern += 2;
  if (IsHadTex(sceneData.GetCubeMask(x + 1, z)) || ix < SizeXMax() - 1) pattern += 4;
  if (IsHadTex(sceneData.GetCubeMask(x, z + 1)) || iz < SizeZMax() - 1) pattern += 8;
  // The default serves the patterns without a case: none, one, two opposite or all four
  // neighbours. Two adjacent neighbours take the triangle list and three the half list, with the
  // rotation chosen by which sides are present.
  const std::vector<int>* list = allTexIndexs.get();
  int rot = 0;
  switch (pattern) {
    case 3:
      list = triangleTexIndexs.get(), rot = 1;
      break;
    case 6:
      list = triangleTexIndexs.get(), rot = 0;
      break;
    case 7:
      list = halfTexIndexs.get(), rot = 2;
      break;
    case 9:
      list = triangleTexIndexs.get(), rot = 2;
      break;
    case 11:
      list = halfTexIndexs.get(), rot = 3;
      break;
    case 12:
      list = triangleTexIndexs.get(), rot = 3;
      break;
    case 13:
      list = halfTexIndexs.get(), rot = 0;
      break;
    case 14:
      list = halfTexIndexs.get(), rot = 1;
      break;
    default:
      break;
  }
  // Checked before the outputs are touched. The false result makes Modity give up the whole
  // stroke.
  if (!list || list->empty()) return false;
  // The upper bound of Range is exclusive, so the size itself is never drawn as an index.
  CellUtil::SetTexIndex(cube,
                        (*list)[static_cast<size_t>(RandomSource::Shared().Range(0, static_cast<int>(list->size())))]);
  CellUtil::SetRot(cube, rot);
  mask |= BitOf(EditorCellMask::UnMonster);
  pass = static_cast<int>(PassType::Road);
  return true;
}

void CubeBrush::ReplacePart(uint16_t old, uint16_t& cube) const {
  const int t = CellUtil::GetTexIndex(old);
  const std::vector<int>& o = *oldTexIndexs;
  const std::vector<int>& n = *newTexIndexs;
  if (o.size() == n.size()) {
    for (size_t i = 0; i < o.size(); ++i) {
      // Tests the texture the cell had at the start, not the one just set, so replacements do not
      // chain: with old {1, 2} and new {2, 3}, a 1 becomes 2 and stays 2.
      if (o[i] == t) CellUtil::SetTexIndex(cube, n[i]);
    }
  } else if (o.size() > 1 && n.size() == 1) {
    if (std::ranges::find(o, t) != o.end()) CellUtil::SetTexIndex(cube, n[0]);
  } else if (o.size() == 1 && n.size() > 1) {
    // One old texture fans out to several. The first new one is the base, and each later one
    // overrides it with a chance of the strength in percent. With three textures at strength 50,
    // the last gets about half of the cells and the other two a quarter each. Strength 100 always
    // ends on the last, 0 on the first.
    if (o[0] != t) return;
    CellUtil::SetTexIndex(cube, n[0]);
    for (size_t i = 1; i < n.size(); ++i) {
      if (Draw(0, 99) < _brushStrength) CellUtil::SetTexIndex(cube, n[i]);
    }
  }
}

bool CubeBrush::Modity(StageEditor* stageEditor) {
  SceneData* sceneData = DataOf(stageEditor);
  if (!sceneData) return false;
  const auto [cx, cz] = CenterCell(*sceneData);
  // Read once before the loop, so that all cells are compared with the same reference height.
  const int ref = sceneData->GetCellHeight(cx, cz);
  std::vector<CubeCell> cells;
  bool abandoned = false;
  ForEachCell(*sceneData, [&](int x, int z, int ix, int iz) {
    // Skips the remaining cells after a failed road cell. Nothing has been written by then, so the
    // stage stays as it was.
    if (abandoned) return;
    const uint16_t old = sceneData->GetCubeMask(x, z);
    int mask = sceneData->GetEditorMask(x, z);
    int pass = sceneData->GetCellPass(x, z);
    uint16_t cube = old;
    switch (_operType) {
      case BrushDraw:
        // The draw is from 1 to 99: strength 100 always passes, 1 never does, and 50 passes for 49
        // of the 99 values.
        if (Draw(1, 99) < _brushStrength && HeightTest(sceneData->GetCellHeight(x, z), ref)) {
          CellUtil::SetTexIndex(cube, BrushTexIndex);
        }
        break;
      case BrushRot:
        if (Draw(1, 99) < _brushStrength) {
          // A random turn is one to three steps and never a full circle, so a cell that is picked
          // does change. Otherwise each stroke turns by one step, and 3 wraps to 0.
          const int step = RandomTexture ? Draw(1, 3) : 1;
          CellUtil::SetRot(cube, (CellUtil::GetRot(old) + step) % 4);
        }
        break;
      case BrushHole:
        CellUtil::SetHole(cube, HoleType);
        break;
      case BrushRoad:
        if (!Getroad(*sceneData, x, z, ix, iz, cube, mask, pass)) abandoned = true;
        break;
      case BrushPart:
        ReplacePart(old, cube);
        break;
      default:
        break;
    }
    if (cube != old) cells.push_back({x, z, cube, mask, static_cast<uint8_t>(pass)});
  });
  if (abandoned) return false;
  const std::vector<Ref<EngineObject>> terrain = TerrainObjects(BrushRect(*sceneData));
  const Ref<CubeMaskAsset> cubeMasks = sceneData->GetCubeMaskAsset();
  // All undo records are taken before the write loop; afterwards they would hold the new values.
  EditorAdapter::RegisterCompleteObjectUndoArray(terrain, StageEditor::STAGE_CUBE_UNDO);
  std::vector<int> indexes;
  indexes.reserve(cells.size());
  for (const CubeCell& cell : cells) indexes.push_back(sceneData->ToCellIndexI(cell.x, cell.z));
  // Only the cells that change are kept for undo, so that a stroke costs the same on a large stage.
  EditorAdapter::RecordCells(cubeMasks, indexes, StageEditor::STAGE_CUBE_UNDO);
  if (_operType == BrushRoad) {
    // A road also marks its cells closed to monsters and passable as road; undo takes that back too.
    EditorAdapter::RecordCells(sceneData->GetEditorMaskAsset(), indexes, StageEditor::STAGE_CUBE_UNDO);
    EditorAdapter::RecordCells(sceneData->GetCellPassAsset(), indexes, StageEditor::STAGE_CUBE_UNDO);
  }
  // For operations other than the road, the mask and pass values are the ones just read, so
  // writing them back changes nothing and needs no record.
  for (const CubeCell& cell : cells) {
    sceneData->SetCubeMask(cell.x, cell.z, cell.cube);
    sceneData->SetEditorMask(cell.x, cell.z, cell.mask);
    sceneData->SetCellPass(cell.x, cell.z, cell.pass);
  }
  for (const Ref<EngineObject>& object : terrain) EditorAdapter::SetDirty(object);
  EditorAdapter::SetDirty(cubeMasks);
  RebuildNodes(*sceneData, TerrainType());
  return !cells.empty();
}

void CubeBrush::RebuildAll(SceneData& sceneData) {
  const auto& data = sceneData.Data();
  // Without a scene there are no nodes to rebuild, and only the stored cells change.
  if (GameScene::HasInstance()) {
    GameScene::Instance().RebuildNodes(Rect{0, 0, data.CellSize3d * static_cast<float>(data.xCount),
                                            data.CellSize3d * static_cast<float>(data.zCount)},
                                       TerrainType());
  }
}

// Covers the whole grid rather than the footprint and records nothing for undo itself. Each cell
// draws its texture independently, and the rest of its cube value is carried over from what was
// read.
void CubeBrush::BrushSetTex(StageEditor*, SceneData* sceneData, const std::vector<int>& texIndexs) {
  if (!sceneData || texIndexs.empty()) return;
  const BrushGrid grid = GridOf(*sceneData);
  for (int z = 0; z < grid.zCount; ++z) {
    for (int x = 0; x < grid.xCount; ++x) {
      uint16_t cube = sceneData->GetCubeMask(x, z);
      CellUtil::SetTexIndex(
          cube, texIndexs[static_cast<size_t>(RandomSource::Shared().Range(0, static_cast<int>(texIndexs.size())))]);
      sceneData->SetCubeMask(x, z, cube);
    }
  }
  RebuildAll(*sceneData);
}

// Merges one texture into another. Calling it again with the arguments reversed does not restore
// the stage, because cells that had the second texture before can no longer be told apart.
void CubeBrush::Replace(StageEditor*, SceneData* sceneData, int texBase, int texRelpace) {
  if (!sceneData) return;
  const BrushGrid grid = GridOf(*sceneData);
  for (int z = 0; z < grid.zCount; ++z) {
    for (int x = 0; x < grid.xCount; ++x) {
      uint16_t cube = sceneData->GetCubeMask(x, z);
      if (CellUtil::GetTexIndex(cube) != texBase) continue;
      CellUtil::SetTexIndex(cube, texRelpace);
      sceneData->SetCubeMask(x, z, cube);
    }
  }
  RebuildAll(*sceneData);
}

void CubeBrush::Swap(StageEditor*, SceneData* sceneData, int texBase, int texRelpace) {
  if (!sceneData) return;
  const BrushGrid grid = GridOf(*sceneData);
  for (int z = 0; z < grid.zCount; ++z) {
    for (int x = 0; x < grid.xCount; ++x) {
      uint16_t cube = sceneData->GetCubeMask(x, z);
      // Read once, so that a cell just changed to the second texture is not changed back. With 1
      // and 4, each 1 becomes 4 and each 4 becomes 1, and a second call restores both.
      const int tex = CellUtil::GetTexIndex(cube);
      if (tex == texBase)
        CellUtil::SetTexIndex(cube, texRelpace);
      else if (tex == texRelpace)
        CellUtil::SetTexIndex(cube, texBase);
      sceneData->SetCubeMask(x, z, cube);
    }
  }
  RebuildAll(*sceneData);
}

void CubeBrush::DrawGizmos(StageEditor* stageEditor) {
  SceneData* sceneData = DataOf(stageEditor);
  if (!sceneData || (_brushShape != EBrushShape::Rect && _brushShape != EBrushShape::Round)) return;
  const auto& data = sceneData->Data();
  const Vec3 centre = sceneData->AlignCell(_brushPos);
  for (int iz = SizeZMin(); iz < SizeZMax(); ++iz) {
    for (int ix = SizeXMin(); ix < SizeXMax(); ++ix) {
      // Draws the masked footprint, not the outcome of the stroke: cells that the strength or the
      // height test would skip are shown as well.
      if (MaskAt(ix, iz) == 0) continue;
      const float x = centre.x + data.CellSize3d * static_cast<float>(ix);
      const float z = centre.z + data.CellSize3d * static_cast<float>(iz);
      if (!sceneData->PosInScene(x, z)) continue;
      GizmosHelper::DrawCube({x, sceneData->GetTerrainHeight(x, z) + 0.2f, z},
                             {data.CellSize3d, data.CellHeight, data.CellSize3d}, Color{0, 1, 0, 1});
    }
  }
}

}  // namespace quorvel
