// The host's panels of the test character and of the cell monsters.
#include "editor/panels/tool_panels.h"

#include "editor/editor_character.h"
#include "editor/editor_root.h"
#include "editor/panels/editor_panels.h"
#include "editor/panels/record_fields.h"
#include "editor/stage/stage_editor.h"
#include "engine/panels/gui.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "scene/game_scene.h"
#include "scene/grass/combine_obj.h"
#include "scene/scene_config.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// One undo step over both cell monster assets.
void EditCellMonsters(StageEditor& editor, std::string_view name, const std::function<void()>& edit) {
  // The order matters: a new group is opened and named, both assets are recorded before `edit`
  // changes them, and they are marked dirty after it. Collapsing down to `group` then leaves one
  // step to undo. Both assets are covered because a single edit can touch the two, as removing a
  // brush does.
  EditorAdapter::IncrementCurrentGroup();
  EditorAdapter::SetCurrentGroupName(name);
  const int group = EditorAdapter::GetCurrentGroup();
  EditorAdapter::RecordObject(editor.cell_monster_asset(), name);
  EditorAdapter::RecordObject(editor.cell_monster_brush_asset(), name);
  edit();
  EditorAdapter::SetDirty(editor.cell_monster_asset());
  EditorAdapter::SetDirty(editor.cell_monster_brush_asset());
  EditorAdapter::CollapseUndoOperations(group);
}

/// The patch under the camera, with its group made when the stage has none yet.
std::pair<int, Ref<CellMonsterGroupTarget>> PatchInView(StageEditor& editor) {
  // This can change the cell monster asset by making its list, growing it or adding a group, so it
  // has to be called inside `EditCellMonsters`, or the undo step would miss that change.
  const Ref<SceneData>& data = editor.GetSceneData();
  const AssetDataBase& geometry = data->Data();
  // Without a main camera the middle of the stage is used.
  Vec3 at{geometry.RealSize / 2, 0, geometry.RealSize / 2};
  if (const Handle<Camera> camera = Camera::Main()) at = camera->GetTransform()->Position();
  // The cell index counts along x first, so the remainder by `xCount` is the column and the
  // quotient the row; each is then divided down to patches. With 100 cells in a row and patches of
  // 10, cell 2345 is column 45 and row 23, which is patch column 4 and patch row 2.
  const int patch = data->ToPathIndexI(data->PosXZToIndex(at.x, at.z) % geometry.xCount / geometry.PatchSize,
                                       data->PosXZToIndex(at.x, at.z) / geometry.xCount / geometry.PatchSize);
  auto& groups = editor.cell_monster_asset()->index_monster_lists;
  if (!groups) groups.emplace();
  // The list only grows here, one slot for each patch of the stage, and the new slots are null
  // until a patch is first used.
  if (groups->size() < static_cast<size_t>(geometry.PatchXCount * geometry.PatchZCount)) {
    groups->resize(static_cast<size_t>(geometry.PatchXCount * geometry.PatchZCount));
  }
  // A reference into the list, so that a group made on the next line is stored in the asset and
  // not just returned. `at` throws if the patch is outside the list.
  Ref<CellMonsterGroupTarget>& group = groups->at(static_cast<size_t>(patch));
  if (!group) group = CellMonsterGroupTarget::CreateTarget(0, 0);
  return {patch, group};
}

// Draws from the brush list down to the selected brush's settings. Clicks act at once, within the
// pass, so each part below reads the selection as the parts above have left it.
void DrawCellMonsters(StageEditor& editor) {
  // Each edit below records both assets, so nothing is drawn unless both are there.
  if (!editor.cell_monster_asset() || !editor.cell_monster_brush_asset()) return;
  Gui::Row([&] {
    if (Gui::Button("New brush", GuiPlace::Sized(90))) {
      EditCellMonsters(editor, "Add cell monster brush", [&] { editor.CreateMonsterBrushTarget(); });
    }
    Gui::Label(fmt::format("Layer {}", editor.sel_layer), GuiPlace::Sized(60));
    // Layers start at 0 and have no upper limit here.
    if (Gui::Button("-", GuiPlace::Sized(24))) editor.sel_layer = std::max(editor.sel_layer - 1, 0);
    if (Gui::Button("+", GuiPlace::Sized(24))) ++editor.sel_layer;
  });
  for (const Ref<CellMonsterBrushTarget>& brush : editor.cell_monster_brush_asset()->monster_brush_list) {
    // An empty slot compares equal to an empty selection, but the check of `brush` below keeps it
    // from being drawn.
    const bool selected = brush == editor.sel_brush_monster_target;
    if (brush && Gui::Button((selected ? "> " : "") + brush->brush_name, GuiPlace::Sized(-1))) {
      editor.sel_brush_monster_target = brush;
    }
  }
  // Read after the list, so a brush clicked in this pass is drawn at once. The copy also keeps the
  // brush alive while "Remove brush" takes it out of the asset and clears the selection.
  const Ref<CellMonsterBrushTarget> brush = editor.sel_brush_monster_target;
  if (!brush) return;
  Gui::Row([&] {
    if (Gui::Button("Add monster", GuiPlace::Sized(100))) {
      EditCellMonsters(editor, "Add cell monster", [&] { editor.AddMonsterBrushData(brush); });
    }
    if (Gui::Button("Remove brush", GuiPlace::Sized(110))) {
      EditCellMonsters(editor, "Remove cell monster brush", [&] {
        // The monsters placed by the brush go first, while the brush is still listed, then the
        // brush itself, all in one step, so that an undo brings back both.
        editor.RemoveCellMonsterByBrush(brush);
        editor.RemoveMonsterBrushTarget(brush);
        editor.sel_brush_monster_target = nullptr;
      });
    }
  });
  // After a removal `brush` still points to the removed record, so the pass ends here rather than
  // offer to fill with it or edit it.
  if (!editor.sel_brush_monster_target) return;
  Gui::Row([&] {
    if (Gui::Button("Fill the patch in view", GuiPlace::Sized(160))) {
      EditCellMonsters(editor, "Fill cell monsters", [&] {
        const auto [patch, group] = PatchInView(editor);
        // The group gets its entry for this layer and brush before the layer is looked up for the
        // fill, so that a patch filled for the first time has something to fill.
        StageEditor::AddCellMonsterTarget(group, editor.sel_layer, brush->brush_id);
        editor.BrushCellMonster(brush, StageEditor::GetCellMonster(group, editor.sel_layer), patch, group);
      });
    }
    if (Gui::Button("Trim", GuiPlace::Sized(60))) {
      EditCellMonsters(editor, "Trim cell monsters", [&] {
        const auto [patch, group] = PatchInView(editor);
        editor.ModifCellMonster(brush, StageEditor::GetCellMonster(group, editor.sel_layer));
      });
    }
  });
  // The brush's own fields and those of its monster entries share this wrapper, so each edit of
  // either becomes one undo step.
  const auto store = [&](const std::function<void()>& change) {
    EditCellMonsters(editor, "Edit cell monster brush", change);
  };
  DrawRecordFields(*brush, store);
  for (const Ref<CellMonsterBrushData>& entry : brush->monster_list) {
    if (entry) DrawRecordFields(*entry, store);
  }
}

// Shows either the way out of the walk or the way in, never both, so that a second character
// cannot be started from here while one exists.
void DrawTestCharacter(StageEditor& editor) {
  const Handle<EditorRoot> root = EditorRoot::Instance();
  if (root->GetCharacter()) {
    EditorPanels::Say("WASD walks, the right button turns, the wheel zooms");
    if (Gui::Button("Stop walking", GuiPlace::Sized(120))) root->DestroyCharacter();
    return;
  }
  const Ref<SceneData>& data = editor.GetSceneData();
  if (data && Gui::Button("Walk the stage", GuiPlace::Sized(120))) {
    // The same value serves for x and z, as the stage is taken to be square. With a `RealSize` of
    // 2000 the character starts at (1000, 1000), one unit above the ground there.
    const float middle = data->Data().RealSize / 2;
    root->CreateCharacter({middle, data->GetTerrainHeight(middle, middle) + 1, middle});
  }
}

/// The whole-stage passes over the grass placements, each one undo step; the scene then rebuilds the grass.
void DrawGrass(StageEditor& editor) {
  const Ref<CombineAsset> combine = editor.combine_asset();
  if (!combine) return;
  // Draws one button and, when it is clicked, runs its pass between recording the asset and
  // marking it dirty. A new pass over the placements belongs in here, or it would get neither an
  // undo step nor a rebuild. The steps all carry the same undo name, whichever button made them.
  const auto pass = [&](std::string_view label, const std::function<void()>& run) {
    if (!Gui::Button(label, GuiPlace::Sized(200))) return;
    EditorAdapter::IncrementCurrentGroup();
    EditorAdapter::SetCurrentGroupName(StageEditor::STAGE_COMBINE_MESH_UNDO);
    const int group = EditorAdapter::GetCurrentGroup();
    EditorAdapter::RecordObject(combine, StageEditor::STAGE_COMBINE_MESH_UNDO);
    run();
    EditorAdapter::SetDirty(combine);
    EditorAdapter::CollapseUndoOperations(group);
    // Marked only after the pass has run, so that the rebuild works from the changed placements.
    GameScene::Instance().MarkSceneObjDirty(&reflect::TypeOf<CombineObj>());
  };
  pass("Rebuild all quality levels", [&] { editor.PerRebuildAllQuality(); });
  pass("Rebuild unset quality levels", [&] { editor.PerRebuildCurrQuality(); });
  pass("Thin crowded grass", [&] { editor.PerRemoveCombine(); });
  pass("Remove grass without mesh", [&] { editor.RemoveCombineMesh(); });
  pass("Remove empty groups", [&] { editor.RemoveEmpty(); });
  // The meshes that cannot combine are logged.
  if (Gui::Button("Check grass meshes", GuiPlace::Sized(200))) editor.CheckCombineMesh();
}

/// What the gizmo pass draws besides the brush and the selection: the block boxes around the camera's patch, and a
/// distance check's spawn points.
void DrawBoxes(StageEditor& editor) {
  // One toggle for one bit of the mask that the whole editor shares. The mask is read anew in each
  // pass, so the toggle also follows changes made elsewhere.
  const auto shows = [](std::string_view label, SceneConfig::EVisibleMask mask) {
    const auto bit = static_cast<uint32_t>(mask);
    bool on = (SceneConfig::editorVisisbleMask & bit) != 0;
    if (Gui::Toggle(label, on)) {
      // Only this bit changes: with a mask of 0101 and a bit of 0100, switching off gives 0001 and
      // switching on again gives 0101.
      SceneConfig::editorVisisbleMask =
          on ? SceneConfig::editorVisisbleMask | bit : SceneConfig::editorVisisbleMask & ~bit;
    }
  };
  shows("Static block boxes", SceneConfig::EVisibleMask::StaticBlock);
  shows("Water block boxes", SceneConfig::EVisibleMask::WaterBlock);
  Gui::Row([&] {
    Gui::Label("Block box alpha", GuiPlace::Sized(130));
    float alpha = editor.BlockApha();
    // A typed value is brought into 0 to 1 before it is stored, so 1.5 becomes 1.
    if (Gui::Number(alpha, GuiPlace::Sized(80))) editor.SetBlockApha(std::clamp(alpha, 0.0f, 1.0f));
  });
  // These two controls appear only while a distance check has left points to show.
  if (!editor.distance_result.empty()) {
    Gui::Toggle(fmt::format("Distance check: {} points", editor.distance_result.size()), editor.show_distance_result);
    if (Gui::Button("Mark them in the scene", GuiPlace::Sized(200))) editor.CreateDistanceResultObj();
  }
}

}  // namespace

// Registers the panel; the function given here runs on each drawing of it, and a section's content
// is drawn only when its heading reports that it is open.
void AddToolPanel() {
  EditorPanels::Add("Tools", [](StageEditor& editor) {
    if (Gui::Section("Test character")) DrawTestCharacter(editor);
    // The test character's button shows whatever the other panels of the column hold, a brush's long settings too.
    Gui::MarkFirstLines();
    if (Gui::Section("Cell monsters")) DrawCellMonsters(editor);
    if (Gui::Section("Grass", false)) DrawGrass(editor);
    if (Gui::Section("Boxes", false)) DrawBoxes(editor);
  });
}

}  // namespace quorvel
