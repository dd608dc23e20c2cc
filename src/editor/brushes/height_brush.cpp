/*
 * Turns brush strokes into edits of terrain and block heights. The begin, update and end calls of
 * a stroke pick a path by operation: gradient and shake go to their own routines, block operations
 * to ModifyBlock, the rest to ModityHeight. Height edits are gathered for the whole footprint
 * first and then handed to WriteHeights, which takes care of undo, writing, dirty marks and the
 * terrain rebuild. The height and block paths read one shared strength, and a cache keeps a value
 * of it per operation.
 */
#include "editor/brushes/height_brush.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "editor/stage/stage_editor.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

SceneData* DataOf(StageEditor* stageEditor) { return stageEditor ? stageEditor->GetSceneData().Get() : nullptr; }

// A bare cast would wrap round: 260 would become 4 and -2 would become 254, where the clamp gives
// 255 and 0.
uint8_t ClampHeight(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

HeightBrush::HeightBrush() : BrushBase("高度刷", "HeightBrush") {
  _strength = _subStrength = _subStrengthFlatRise = Constants::HEIGHT_STEP;
  _editOnce = true;
  RebuildBrush();
}

void HeightBrush::SetStrength(int value) {
  const int v = std::max(1, value);
  if (v == _strength) return;
  _strength = v;
  OnStrengthChanged();
}

void HeightBrush::OnStrengthChanged() {
  if (_operType >= 0 && _operType < kOperationCount) _strengthCache[static_cast<size_t>(_operType)] = _strength;
}

// Expects _operType to hold the new operation already, since it selects both the slot read here
// and the one SetStrength writes. A slot still at its initial 0 comes out as strength 1.
void HeightBrush::OnOperTypeChanged() {
  const bool known = _operType >= 0 && _operType < kOperationCount;
  SetStrength(known ? _strengthCache[static_cast<size_t>(_operType)] : 1);
}

// Also true for Gradient and Shake, so the stroke methods must deal with those two before they
// branch on this.
bool HeightBrush::IsModifyHeight() const {
  return _operType != BlockAdd && _operType != BlockRemove && _operType != BlockSet;
}

void HeightBrush::RebuildBrush() { BuildMask(_strength); }

bool HeightBrush::BrushBegin(StageEditor* stageEditor) {
  SceneData* sceneData = DataOf(stageEditor);
  // With Ctrl held, the centre cell supplies the strength and the stroke goes on with it: a centre
  // at height 12 makes BrushSet level the footprint to 12. A centre at 0 gives 1, the least that
  // SetStrength accepts.
  if (ControlHeld() && sceneData &&
      (_operType == BrushSet || _operType == BlockSet || _operType == Flat || _operType == FlatRise)) {
    const auto [x, z] = CenterCell(*sceneData);
    SetStrength(sceneData->GetCellHeight(x, z));
  }
  if (_operType == Gradient) {
    beginGradientPos = _brushPos;
    beginGradient = true;
    return false;
  }
  if (_operType == Shake) return ModityShake(stageEditor, {});
  if (!IsModifyHeight()) return ModifyBlock(stageEditor);
  // With _editOnce off, the height edit is left to BrushUpdate; with it on, the edit happens here
  // and BrushUpdate adds none.
  if (!_editOnce) return false;
  return ModityHeight(stageEditor, {});
}

bool HeightBrush::BrushUpdate(StageEditor* stageEditor) {
  if (_operType == Gradient) {
    endGradientPos = _brushPos;
    return false;
  }
  if (_operType == Shake || _editOnce) return false;
  // BlockSet can repeat during a drag because its result does not depend on the block's present
  // value; adding or removing would pile up with each update.
  if (!IsModifyHeight()) return _operType == BlockSet ? ModifyBlock(stageEditor) : false;
  return ModityHeight(stageEditor, {});
}

bool HeightBrush::BrushEnd(StageEditor* stageEditor) {
  if (_operType == Gradient) {
    beginGradient = false;
    // The end point must be stored before the ramp is built, as ModityGradient reads both points
    // from the fields. DrawGizmos takes a zero start as no ramp to show.
    endGradientPos = _brushPos;
    ModityGradient(stageEditor);
    beginGradientPos = endGradientPos = Vec3{};
  }
  return false;
}

int HeightBrush::GetBrushHeight(StageEditor* stageEditor, int baseH, int x, int z,
                                std::span<const uint8_t> baseHeights) const {
  const int s = _strength;
  int result = baseH;
  switch (_operType) {
    case BrushRise:
      result = ControlHeld() ? baseH - s : baseH + s;
      break;
    case BrushFall:
      result = ControlHeld() ? baseH + s : baseH - s;
      break;
    case BrushSet:
      result = s;
      break;
    case BrushSmooth: {
      SceneData* sceneData = DataOf(stageEditor);
      if (!sceneData) break;
      const BrushGrid grid = GridOf(*sceneData);
      const bool whole = baseHeights.size() >= static_cast<size_t>(grid.xCount) * grid.zCount;
      if (!whole && _window.cells.empty()) break;
      // In twentieths, so that flat ground keeps its height exactly.
      int total = 0, k = 0;
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx, ++k) {
          // Samples beyond the grid repeat the edge cell, so the weights still add up to 20 at a
          // border.
          const int cx = std::clamp(x + dx, 0, grid.xCount - 1), cz = std::clamp(z + dz, 0, grid.zCount - 1);
          const int sample = whole ? baseHeights[static_cast<size_t>(cx + grid.xCount * cz)] : _window.At(cx, cz);
          total += kSmoothTwentieths[static_cast<size_t>(k)] * sample;
        }
      }
      // The division comes first, then the shifts clear the low bits, rounding down to a multiple
      // of 1 << HEIGHT_STEP_BIT. A cell of 20 among eight zeros gives 8 * 20 / 20 = 8 before that
      // rounding.
      result = total / 20 >> Constants::HEIGHT_STEP_BIT << Constants::HEIGHT_STEP_BIT;
      break;
    }
    case Flat:
      // Cuts low bumps down to the strength: with strength 10 and a sub-strength of 4, heights 10
      // to 14 become 10, while 9 and 15 stay.
      result = s <= baseH && baseH <= s + _subStrength ? s : baseH;
      break;
    case FlatRise:
      // The counterpart from below: with strength 10 and a sub-strength of 4, heights 6 to 10
      // become 10, while 5 and 11 stay.
      result = s - _subStrengthFlatRise <= baseH && baseH <= s ? s : baseH;
      break;
    default:
      break;
  }
  return std::clamp(result, 0, 255);
}

bool HeightBrush::WriteHeights(SceneData& sceneData, const Rect& rect, const std::vector<CellHeight>& cells) {
  const std::vector<Ref<EngineObject>> terrain = TerrainObjects(rect);
  const Ref<HeightAsset> heights = sceneData.GetHeightAsset();
  // Both undo records have to come before the writes, or they would hold the new heights.
  EditorAdapter::RegisterCompleteObjectUndoArray(terrain, StageEditor::STAGE_HEIGHT_UNDO);
  // Only the cells that change are kept for undo, so that a stroke costs the same on a large stage.
  std::vector<int> indexes;
  indexes.reserve(cells.size());
  for (const CellHeight& cell : cells) indexes.push_back(sceneData.ToCellIndexI(cell.x, cell.z));
  EditorAdapter::RecordCells(heights, indexes, StageEditor::STAGE_HEIGHT_UNDO);
  bool written = false;
  // The |= evaluates its right side each time; a short-circuiting || would stop writing after the
  // first success.
  for (const CellHeight& cell : cells) written |= sceneData.SetCellHeight(cell.x, cell.z, cell.height);
  for (const Ref<EngineObject>& object : terrain) EditorAdapter::SetDirty(object);
  EditorAdapter::SetDirty(heights);
  RebuildNodes(rect, TypeList(std::vector<GameScene::ObjType>{&reflect::TypeOf<TerrainObj>()}));
  return written;
}

bool HeightBrush::ModityHeight(StageEditor* stageEditor, std::span<const uint8_t> baseHeights) {
  SceneData* sceneData = DataOf(stageEditor);
  if (!sceneData) return false;
  // Smoothing reads the heights before the call: those of the footprint and its border, unless given.
  if (_operType == BrushSmooth && baseHeights.empty()) _window.Take(*sceneData, *this);
  std::vector<CellHeight> cells;
  ForEachCell(*sceneData, [&](int x, int z, int, int) {
    const int h = sceneData->GetCellHeight(x, z);
    const int n = GetBrushHeight(stageEditor, h, x, z, baseHeights);
    if (n != h) cells.push_back({x, z, ClampHeight(n)});
  });
  // Drops the snapshot, so that a later call cannot smooth from outdated heights.
  _window.cells.clear();
  return WriteHeights(*sceneData, BrushRect(*sceneData), cells);
}

void HeightBrush::HeightWindow::Take(const SceneData& sceneData, const HeightBrush& brush) {
  const BrushGrid grid = GridOf(sceneData);
  const auto [cx, cz] = brush.CenterCell(sceneData);
  // The size maximum is exclusive, so minimum - 1 to maximum inclusive is the footprint plus one
  // cell on either side: offsets -1 and 2 give cx - 2 to cx + 2, cut at the grid's edge.
  x0 = std::clamp(cx + brush.SizeXMin() - 1, 0, std::max(grid.xCount - 1, 0));
  z0 = std::clamp(cz + brush.SizeZMin() - 1, 0, std::max(grid.zCount - 1, 0));
  const int x1 = std::clamp(cx + brush.SizeXMax(), 0, std::max(grid.xCount - 1, 0));
  const int z1 = std::clamp(cz + brush.SizeZMax(), 0, std::max(grid.zCount - 1, 0));
  width = x1 - x0 + 1;
  cells.clear();
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) cells.push_back(sceneData.GetCellHeight(x, z));
  }
}

int HeightBrush::HeightWindow::At(int x, int z) const {
  const size_t index = static_cast<size_t>(x - x0 + width * (z - z0));
  // The test against width keeps an x past the right edge from reading the next row's first cells.
  return x >= x0 && z >= z0 && x - x0 < width && index < cells.size() ? cells[index] : 0;
}

bool HeightBrush::ModifyBlock(StageEditor* stageEditor) {
  SceneData* sceneData = DataOf(stageEditor);
  if (!sceneData) return false;
  const bool control = ControlHeld();
  std::map<int, uint8_t> values;
  ForEachCell(*sceneData, [&](int x, int z, int, int) {
    const int index = sceneData->ToCellIndexI(x, z);
    const int b = sceneData->GetBlock(index);
    int value = b;
    switch (_operType) {
      case BlockAdd:
        value = control ? b - _strength : b + _strength;
        break;
      case BlockRemove:
        value = control ? b + _strength : b - _strength;
        break;
      case BlockSet:
        // Brings the top of the block to the strength: strength 10 over terrain 4 gives a block of
        // 6. Terrain at 12 gives -2, stored as 0.
        value = _strength - sceneData->GetCellHeight(x, z);
        break;
      default:
        break;
    }
    values[index] = ClampHeight(value);
  });
  // Entries are kept even where the value is unchanged, so empty means the footprint covered no
  // cell, and no undo is recorded then.
  if (values.empty()) return false;
  const Ref<BlockAsset> blocks = sceneData->GetBlockAsset();
  EditorAdapter::RecordObject(blocks, StageEditor::STAGE_BLOCK_UNDO);
  for (const auto& [index, value] : values) sceneData->SetBlock(index, value);
  EditorAdapter::SetDirty(blocks);
  return true;
}

}  // namespace quorvel
