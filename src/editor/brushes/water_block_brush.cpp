#include "editor/brushes/water_block_brush.h"

#include <algorithm>

#include "editor/brushes/cell_brushes.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/ordered_map.h"
#include "foundation/editing/editor_adapter.h"
#include "stage/records/water_records.h"
#include "stage/scene_data.h"

namespace quorvel {

WaterBlockBrush::WaterBlockBrush() : BrushBase("水逻辑块刷", "WaterBlockBrush") {
  _editOnce = true;
  RebuildBrush();
}

void WaterBlockBrush::SetStrength(int value) {
  value = std::max(1, value);
  if (value == _strength) return;
  _strength = value;
  RebuildBrush();
}

void WaterBlockBrush::OnOperTypeChanged() { SetStrength(WATER_BLOCK_DEFAULT_HEIGHT); }

void WaterBlockBrush::RebuildBrush() { BuildMask(_strength); }

bool WaterBlockBrush::BrushBegin(StageEditor* stageEditor) { return _editOnce ? ModifyWaterBlock(stageEditor) : false; }

bool WaterBlockBrush::BrushUpdate(StageEditor* stageEditor) {
  return _editOnce ? false : ModifyWaterBlock(stageEditor);
}

bool WaterBlockBrush::BrushEnd(StageEditor*) { return false; }

bool WaterBlockBrush::ModifyWaterBlock(StageEditor* stageEditor) {
  SceneData* sceneData = stageEditor ? stageEditor->GetSceneData().Get() : nullptr;
  if (!sceneData) return false;
  const auto water = sceneData->GetWaterAsset();
  if (!water) return false;
  if (!water->waterBlock) water->waterBlock = WaterBlock::CreateTarget();
  WaterBlock& block = *water->waterBlock;
  const bool control = ControlHeld();
  // Control turns a rise into a fall and back; any other operation leaves the bytes as they are.
  int step = 0;
  if (_operType == BrushRise) step = control ? -_strength : _strength;
  if (_operType == BrushFall) step = control ? _strength : -_strength;
  OrderedMap<int, uint8_t> values;
  ForEachCell(*sceneData, [&](int x, int z, int, int) {
    const int index = sceneData->ToCellIndexI(x, z);
    values[index] = static_cast<uint8_t>(std::clamp(block.GetWaterBlock(index) + step, 0, 255));
  });
  if (values.empty()) return false;
  // The host's undo keeps the stored lists, so they must hold the bytes before and after the stroke.
  block.Update();
  EditorAdapter::RecordObject(water, StageEditor::STAGE_WATERBLOCK_UNDO);
  for (const auto& [index, value] : values) block.SetWaterBlock(index, value);
  block.Update();
  // Marked like every other edit of a stage asset, so that the host's next save keeps it.
  EditorAdapter::SetDirty(water);
  return true;
}

void WaterBlockBrush::DrawGizmos(StageEditor* stageEditor) {
  const bool known = _operType == BrushRise || _operType == BrushFall;
  DrawFootprintCubes(*this, stageEditor, known ? kGreen : kRed);
}

}  // namespace quorvel
