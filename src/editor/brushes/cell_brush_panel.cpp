/*
 * Draws the settings panel of the selected brush: the brush's runtime type picks one branch, which
 * offers the operations first and then the values that brush paints. The controls work on local
 * copies read from the brush on each draw, and the result is written back to it, so the brush is
 * the one holder of the settings. A choice travels as a position in one of the name lists, which
 * makes the order of those lists part of their meaning.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "editor/brushes/cell_brushes.h"
#include "editor/brushes/water_block_brush.h"
#include "editor/panels/editor_panels.h"
#include "editor/stage/stage_editor.h"
#include "engine/panels/gui.h"
#include "stage/records/cell_layers.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// A name's position is its bit number: "Room" stands at 8, so its switch paints 0x0100. Moving a
// name changes which bit it paints.
const std::vector<std::string> kMaskBits = {
    "UnWalkable", "Flyable", "Swimable",      "Ocean",     "reserve4",  "reserve5",  "reserve6",  "reserve7",
    "Room",       "Guard",   "Fortification", "reserve11", "reserve12", "reserve13", "reserve14", "reserve15"};
// There are 31 names, for bits 0 to 30; bit 31 has no switch. The number inside a name is not its
// bit: "Monster11" stands at position 12.
const std::vector<std::string> kEditorMaskBits = {
    "Monster",   "UnMonster", "Grass",     "Dirt",      "Forest",    "Marsh",      "Snow",           "Crystal",
    "Scorch",    "Reserve2",  "Reserve3",  "Reserve4",  "Monster11", "Monster12",  "Monster13",      "Monster14",
    "Monster15", "Monster16", "Monster17", "Monster18", "Monster19", "Monster20",  "Monster21",      "Monster22",
    "Monster23", "Monster24", "Monster25", "Monster26", "Monster27", "LodMonster", "TemplateMonster"};
// The order follows EOperationType. This list ends before "Cover" because the brushes that use it
// leave a cell unchanged for that operation.
const std::vector<std::string> kDrawDelete = {"Draw", "Delete"};
const std::vector<std::string> kDrawDeleteCover = {"Draw", "Delete", "Cover"};
const std::vector<std::string> kPassValues = {"Pass", "UnPass", "Road", "RoughPass"};
const std::vector<std::string> kWaterOperations = {"Rise", "Fall"};

void Operation(BrushBase& brush, const std::vector<std::string>& names) {
  int operation = brush.OperType();
  if (Gui::Choice(operation, names, GuiPlace::Sized(-1))) brush.SetOperType(operation);
}

/// One switch for each bit number that the brush may paint.
void Bits(MaskTypeList& list, const std::vector<std::string>& names) {
  // A listed bit that has no name here gets no switch and stays in the list.
  for (size_t n = 0; n < names.size(); ++n) {
    const int bit = static_cast<int>(n);
    bool on = std::ranges::find(list.MaskType(), bit) != list.MaskType().end();
    if (!Gui::Toggle(names[n], on)) continue;
    if (on)
      list.AddType(bit);
    else
      list.RemoveType(bit);
  }
}

/// The stage's cell-type records to choose from; the brush keeps the chosen record itself.
void CellTypes(CellTypeBrush& brush, StageEditor& editor) {
  const SceneData* data = editor.GetSceneData().Get();
  const Ref<CellTypeBrushAsset> records = data ? data->GetCellTypeBrushAsset() : nullptr;
  if (!records) return;
  // Comes before the empty check, so that the first record of a stage can be made here.
  if (Gui::Button("New cell type", GuiPlace::Sized(-1))) {
    EditorPanels::UndoStep("Add cell type", records,
                           [&] { brush.sel_cell_type_brush = editor.CreateCellTypeBrushTarget(); });
  }
  if (records->cell_brush_list.empty()) {
    Gui::Label("The stage has no cell types", GuiPlace::Sized(-1));
    return;
  }
  std::vector<std::string> names;
  int chosen = -1;
  for (size_t i = 0; i < records->cell_brush_list.size(); ++i) {
    const Ref<CellTypeBrushTarget>& record = records->cell_brush_list[i];
    // A null record still takes a place, so that positions in the names and in the record list
    // stay equal.
    names.push_back(record ? std::to_string(record->cell_type) + " " + record->brush_name : "-");
    if (record && record == brush.sel_cell_type_brush) chosen = static_cast<int>(i);
  }
  int index = chosen < 0 ? 0 : chosen;
  // With no selection, or one that is no longer listed, chosen is -1 and the first record is taken
  // without a click. The control is evaluated first, so it is drawn in that case too.
  if (Gui::Choice(index, names, GuiPlace::Sized(-1)) || chosen < 0) {
    brush.sel_cell_type_brush = records->cell_brush_list[static_cast<size_t>(index)];
  }
}

}  // namespace

void DrawCellBrushSettings(const Ref<BrushBase>& brush, StageEditor& editor) {
  if (const Ref<MaskBrush> mask = brush.As<MaskBrush>()) {
    Operation(*brush, kDrawDelete);
    Bits(*mask, kMaskBits);
  } else if (const Ref<EditorMaskBrush> editorMask = brush.As<EditorMaskBrush>()) {
    Operation(*brush, kDrawDeleteCover);
    Bits(*editorMask, kEditorMaskBits);
  } else if (const Ref<CellTypeBrush> type = brush.As<CellTypeBrush>()) {
    Operation(*brush, kDrawDeleteCover);
    CellTypes(*type, editor);
  } else if (const Ref<CellPassBrush> pass = brush.As<CellPassBrush>()) {
    Operation(*brush, kDrawDelete);
    int value = pass->PassType();
    if (Gui::Choice(value, kPassValues, GuiPlace::Sized(-1))) pass->SetPassType(static_cast<uint8_t>(value));
  } else if (const Ref<WaterBlockBrush> water = brush.As<WaterBlockBrush>()) {
    Operation(*brush, kWaterOperations);
    Gui::Row([&] {
      Gui::Label("Strength", GuiPlace::Sized(110));
      int strength = water->Strength();
      if (Gui::Number(strength, GuiPlace::Sized(80))) water->SetStrength(strength);
    });
  }
}

}  // namespace quorvel
