/*
 * Paints one value per cell in four different stage layers through a single shared stroke.
 * CellValueBrush walks the footprint, asks the derived brush to read a cell and compute its new
 * value, records the cells that differ for undo, and then writes them. The derived brushes supply
 * just the layer, the access to it and the rule that turns an old value into a new one. BrushBegin
 * opens an undo group and BrushEnd collapses it, so the edits in between belong to one step.
 */
#include "editor/brushes/cell_brushes.h"

#include <algorithm>

#include "editor/stage/stage_editor.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "stage/records/cell_layers.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// Folds a missing editor into a null result, so that callers have a single pointer to test.
SceneData* DataOf(StageEditor* stageEditor) { return stageEditor ? stageEditor->GetSceneData().Get() : nullptr; }

// A change that has been computed but not yet written.
struct CellValue {
  int x, z, value;
};

}  // namespace

void DrawFootprintCubes(const BrushBase& brush, StageEditor* stageEditor, Color color) {
  SceneData* sceneData = DataOf(stageEditor);
  // Shapes other than the rectangle and the round one get no cubes.
  if (!sceneData || (brush.BrushShape() != EBrushShape::Rect && brush.BrushShape() != EBrushShape::Round)) return;
  const auto& data = sceneData->Data();
  const Vec3 centre = sceneData->AlignCell(brush.BrushPos());
  // Offsets run from the minimum up to but not including the maximum, relative to the aligned
  // centre cell. With a cell size of 2, offset -3 lies 6 units before the centre.
  for (int iz = brush.SizeZMin(); iz < brush.SizeZMax(); ++iz) {
    for (int ix = brush.SizeXMin(); ix < brush.SizeXMax(); ++ix) {
      if (brush.MaskAt(ix, iz) == 0) continue;
      const float x = centre.x + data.CellSize3d * static_cast<float>(ix);
      const float z = centre.z + data.CellSize3d * static_cast<float>(iz);
      if (!sceneData->PosInScene(x, z)) continue;
      GizmosHelper::DrawCube({x, sceneData->GetTerrainHeight(x, z) + 0.2f, z},
                             {data.CellSize3d, data.CellHeight, data.CellSize3d}, color);
    }
  }
}

// The shared stroke

CellValueBrush::CellValueBrush(std::string name, std::string iconName)
    : BrushBase(std::move(name), std::move(iconName)) {
  // Makes BrushUpdate do nothing, so a stroke paints once, at BrushBegin, unless the flag is
  // cleared.
  _editOnce = true;
}

void CellValueBrush::RebuildBrush() { BuildMask(1); }

bool CellValueBrush::BrushBegin(StageEditor* stageEditor) {
  // The group must be opened before the first edit, or that edit would be recorded into the
  // previous group.
  EditorAdapter::IncrementCurrentGroup();
  return Modity(stageEditor);
}

bool CellValueBrush::BrushUpdate(StageEditor* stageEditor) { return _editOnce ? false : Modity(stageEditor); }

bool CellValueBrush::BrushEnd(StageEditor*) {
  EditorAdapter::CollapseUndoOperations(EditorAdapter::GetCurrentGroup());
  return false;
}

// Works in three passes: compute, record, write. Recording has to precede the writes, since undo
// would otherwise keep the new values. Prepare runs first because a derived Paint may depend on
// what it checked.
bool CellValueBrush::Modity(StageEditor* stageEditor) {
  SceneData* sceneData = DataOf(stageEditor);
  if (!sceneData || !Prepare(stageEditor)) return false;
  std::vector<CellValue> cells;
  ForEachCell(*sceneData, [&](int x, int z, int, int) {
    const int current = Read(*sceneData, x, z);
    const int value = Paint(current);
    // Cells that would keep their value are dropped, so they are neither recorded nor counted as a
    // change.
    if (value != current) cells.push_back({x, z, value});
  });
  // The stage asset's snapshot leaves out its layers, so the painted layer is recorded with it.
  EditorAdapter::RecordObject(sceneData->GetEditorStageAsset(), StageEditor::STAGE_MASK_UNDO);
  // Runs parallel to the collected cells: indexes[i] belongs to cells[i], which the write loop
  // relies on.
  std::vector<int> indexes;
  indexes.reserve(cells.size());
  for (const CellValue& cell : cells) indexes.push_back(sceneData->ToCellIndexI(cell.x, cell.z));
  EditorAdapter::RecordCells(Layer(*sceneData), indexes, StageEditor::STAGE_MASK_UNDO);
  for (size_t i = 0; i < cells.size(); ++i) Write(*sceneData, indexes[i], cells[i].value);
  return !cells.empty();
}

void CellValueBrush::DrawGizmos(StageEditor* stageEditor) {
  Color color = kGreen;
  if (_operType == BrushDelete) color = kRed;
  if (_operType == BrushCover && HasCover()) color = kYellow;
  // An operation that the brush does not support shows no footprint, which matches Paint leaving
  // the cells alone.
  if (_operType != BrushDraw && _operType != BrushDelete && !(_operType == BrushCover && HasCover())) return;
  DrawFootprintCubes(*this, stageEditor, color);
}

// Bit lists

void MaskTypeList::AddType(int n) {
  // Keeps the list free of repeats. SetMaskType takes its list unchecked, but a repeated number
  // does no harm: AddBits ORs it again and RemoveType erases every copy.
  if (std::ranges::find(_maskType, n) == _maskType.end()) _maskType.push_back(n);
}

void MaskTypeList::RemoveType(int n) { std::erase(_maskType, n); }

uint32_t MaskTypeList::AddBits() const {
  uint32_t bits = 0;
  // Bit numbers are taken modulo 32; 1 << 31 is built unsigned.
  for (int n : _maskType) bits |= uint32_t{1} << (static_cast<uint32_t>(n) & 31u);
  return bits;
}

// Function mask

MaskBrush::MaskBrush() : CellValueBrush("功能刷", "MaskBrush") { RebuildBrush(); }

int MaskBrush::CheckMask(uint16_t data) const {
  const uint16_t add = GetAddMask();
  // Equality is tested first, so a brush without bits reports 1 for a cell of 0 instead of -1.
  // With a brush mask of 0x3, a cell of 0x3 gives 1, 0x1 gives 0 and 0x4 gives -1.
  if (data == add) return 1;
  return (data & add) != 0 ? 0 : -1;
}

Ref<EngineObject> MaskBrush::Layer(const SceneData& sceneData) const { return sceneData.GetMaskAsset(); }

int MaskBrush::Read(const SceneData& sceneData, int x, int z) const { return sceneData.Getmask(x, z); }

// Other bits of the cell survive both operations: with bit 0 listed, drawing turns 0x0102 into
// 0x0103 and deleting turns it back. Listed numbers that fall on bits 16 to 31 are lost in the
// 16-bit masks.
int MaskBrush::Paint(int current) const {
  const auto mask = static_cast<uint16_t>(current);
  switch (_operType) {
    case BrushDraw:
      return static_cast<uint16_t>(mask | GetAddMask());
    case BrushDelete:
      return static_cast<uint16_t>(mask & GetRemoveMask());
    default:
      return current;
  }
}

void MaskBrush::Write(SceneData& sceneData, int index, int value) const {
  sceneData.SetMask(index, static_cast<uint16_t>(value));
}

// Editor mask

EditorMaskBrush::EditorMaskBrush() : CellValueBrush("编辑功能刷", "EditorMaskBrush") { RebuildBrush(); }

int EditorMaskBrush::CheckMask(int32_t data) const {
  const int32_t add = GetAddMask();
  if (data == add) return 1;
  // The shared bits are negative only when both masks have bit 31 set, which is the -2 case.
  const auto shared = static_cast<int32_t>(static_cast<uint32_t>(data) & static_cast<uint32_t>(add));
  if (shared > 0) return 0;
  return shared == 0 ? -1 : -2;
}

Ref<EngineObject> EditorMaskBrush::Layer(const SceneData& sceneData) const { return sceneData.GetEditorMaskAsset(); }

int EditorMaskBrush::Read(const SceneData& sceneData, int x, int z) const { return sceneData.GetEditorMask(x, z); }

int EditorMaskBrush::Paint(int current) const {
  const auto mask = static_cast<uint32_t>(current);
  switch (_operType) {
    case BrushDraw:
      return static_cast<int32_t>(mask | AddBits());
    case BrushDelete:
      return static_cast<int32_t>(mask & ~AddBits());
    case BrushCover:
      // Replaces the whole mask, so bits that are not listed are cleared; an empty list sets the
      // cell to 0.
      return GetAddMask();
    default:
      return current;
  }
}

void EditorMaskBrush::Write(SceneData& sceneData, int index, int value) const { sceneData.SetEditorMask(index, value); }

// Cell type

CellTypeBrush::CellTypeBrush() : CellValueBrush("类型刷", "CellTypeBrush") { RebuildBrush(); }

Color CellTypeBrush::CheckCellType(int data) const {
  if (!_stageEditor) return Color{0, 0, 0, 1};
  return _stageEditor->GetCellTypeBrushColor(data);
}

bool CellTypeBrush::Prepare(StageEditor* stageEditor) {
  // Stops the stroke before Paint, which dereferences the chosen record without a test. The editor
  // is remembered for CheckCellType only when a record is chosen.
  if (!sel_cell_type_brush) return false;
  _stageEditor = Handle<StageEditor>(stageEditor);
  return true;
}

Ref<EngineObject> CellTypeBrush::Layer(const SceneData& sceneData) const { return sceneData.GetCellTypeAsset(); }

int CellTypeBrush::Read(const SceneData& sceneData, int x, int z) const { return sceneData.GetCellType(x, z); }

// A value of 0 counts as empty. With type 5, drawing fills a 0 but leaves a 3, deleting clears a 5
// but leaves a 3, and covering writes 5 over anything.
int CellTypeBrush::Paint(int current) const {
  // Narrowed before the comparisons because Write stores 16 bits: a record type of 65541 is
  // painted, and recognised again, as 5.
  const auto type = static_cast<uint16_t>(sel_cell_type_brush->cell_type);
  switch (_operType) {
    case BrushDraw:
      return current == 0 ? type : current;
    case BrushDelete:
      return current == type ? 0 : current;
    case BrushCover:
      return type;
    default:
      return current;
  }
}

void CellTypeBrush::Write(SceneData& sceneData, int index, int value) const {
  sceneData.SetCellType(index, static_cast<uint16_t>(value));
}

// Pass

CellPassBrush::CellPassBrush() : CellValueBrush("通过性刷", "CellPassBrush") { RebuildBrush(); }

Ref<EngineObject> CellPassBrush::Layer(const SceneData& sceneData) const { return sceneData.GetCellPassAsset(); }

int CellPassBrush::Read(const SceneData& sceneData, int x, int z) const { return sceneData.GetCellPass(x, z); }

// Follows the fill rule of the cell type brush, without a cover. With pass value 2, drawing
// changes only cells at 0 and deleting only cells at 2; with pass value 0, both operations leave
// every cell as it is.
int CellPassBrush::Paint(int current) const {
  switch (_operType) {
    case BrushDraw:
      return current == 0 ? _passType : current;
    case BrushDelete:
      return current == _passType ? 0 : current;
    default:
      return current;
  }
}

void CellPassBrush::Write(SceneData& sceneData, int index, int value) const {
  sceneData.SetCellPass(index, static_cast<uint8_t>(value));
}

}  // namespace quorvel
