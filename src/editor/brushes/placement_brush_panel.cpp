// The brush panel's settings of the placement brushes, and the host's choices that they need: the template to place,
// the group to paint into and the combine brush targets that fill whole regions.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "editor/brushes/combine_mesh_brush.h"
#include "editor/brushes/monster_brush.h"
#include "editor/brushes/stage_item_brush.h"
#include "editor/panels/editor_panels.h"
#include "editor/panels/record_fields.h"
#include "editor/stage/stage_editor.h"
#include "engine/assets/template.h"
#include "engine/panels/gui.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "stage/export/grid_export.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// The index in this list is handed to SetOperType as the operation number, so reordering the names
// changes what a choice does.
const std::vector<std::string> kCombineOperations = {"Add",  "Remove", "Clear", "Onto the ground", "Rebuild",
                                                     "High", "Middle", "Low",   "Replace"};
// Index 0 matches MonsterAdd and index 1 MonsterRemove.
const std::vector<std::string> kMonsterOperations = {"Add", "Remove"};
const std::vector<std::string> kItemOperations = {"Add", "Remove", "Low", "Middle", "High"};

void Operation(BrushBase& brush, const std::vector<std::string>& names) {
  int operation = brush.OperType();
  if (Gui::Choice(operation, names, GuiPlace::Sized(-1))) brush.SetOperType(operation);
}

// The number edited is a copy, and the setter decides what is kept. Typing 0 into a Count of 5
// stores 1, which the field shows when it is next drawn.
void IntField(std::string_view label, int value, const std::function<void(int)>& set) {
  Gui::Row([&] {
    Gui::Label(label, GuiPlace::Sized(110));
    if (Gui::Number(value, GuiPlace::Sized(80))) set(value);
  });
}

void FloatField(std::string_view label, float value, const std::function<void(float)>& set) {
  Gui::Row([&] {
    Gui::Label(label, GuiPlace::Sized(110));
    if (Gui::Number(value, GuiPlace::Sized(80))) set(value);
  });
}

/// The settings that shape every placement pattern.
void Pattern(PlacementBrush& brush, bool count, const std::function<void(int)>& setCount) {
  // The setter comes from the caller because SetRandomCount is protected in PlacementBrush and
  // each brush chooses whether to expose it. With count false, setCount is not used and may be
  // empty.
  if (count) IntField("Count", brush.RandomCount(), setCount);
  IntField("Yaw from", brush.RotMin(), [&](int v) { brush.SetRotMin(v); });
  // The upper yaw is not drawn itself, hence "below": 0 and 360 give whole degrees from 0 to 359.
  IntField("Yaw below", brush.RotMax(), [&](int v) { brush.SetRotMax(v); });
  bool autoRandom = brush.AutoRandom(), align = brush.AlignCell();
  if (Gui::Toggle("New pattern after each stroke", autoRandom)) brush.SetAutoRandom(autoRandom);
  if (Gui::Toggle("Snap to the cell centre", align)) brush.SetAlignCell(align);
  if (Gui::Button("New pattern", GuiPlace::Sized(-1))) {
    // Both calls are needed: RandomDirty changes the seed without redrawing, and a rebuild on the
    // old seed would give the same pattern again.
    brush.RandomDirty();
    brush.RebuildBrush();
  }
}

void Scales(PatternBrush& brush) {
  FloatField("Scale from", brush.ScaleMin(), [&](float v) { brush.SetScaleMin(v); });
  FloatField("Scale to", brush.ScaleMax(), [&](float v) { brush.SetScaleMax(v); });
}

/// One undo step of a panel edit over the stage's small meshes and their brush targets; the group's name has the
/// scene show the restored grass after an undo.
void EditGrass(StageEditor& editor, const std::function<void()>& edit) {
  // An edit may touch two assets, the placed meshes and the brush targets. The second is recorded
  // inside the step and before the edit, so that one undo restores both.
  EditorPanels::UndoStep(StageEditor::STAGE_COMBINE_MESH_UNDO, editor.combine_asset(), [&] {
    EditorAdapter::RecordObject(editor.combine_mesh_brush(), StageEditor::STAGE_COMBINE_MESH_UNDO);
    edit();
    EditorAdapter::SetDirty(editor.combine_mesh_brush());
  });
}

/// A template of one mesh renderer, for the brush targets, that the stage's grass already uses.
Ref<Template> GrassTemplate(const Ref<Mesh>& mesh, const Ref<Material>& material) {
  // The last template is kept between calls, so using the same mesh again returns the same object.
  static Ref<Template> made;
  static Ref<Mesh> madeMesh;
  if (made && madeMesh == mesh) return made;
  // Another mesh gets a new template instead of a change to the old one, which existing targets
  // may still refer to.
  made = MakeRef<Template>(mesh->Name());
  const Handle<MeshRenderer> renderer = made->Root()->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(mesh);
  renderer->SetSharedMaterial(material);
  madeMesh = mesh;
  return made;
}

/// The cells of the patch under the camera, marked with the target's id.
std::vector<int> PatchInView(const StageEditor& editor, int brushId) {
  // Needs a loaded stage, as the scene data is used without a check.
  const SceneData& data = *editor.GetSceneData();
  const AssetDataBase& geometry = data.Data();
  const Vec3 at = EditorPanels::InView(editor);
  // Limits a view past the far edge, so that the lookup stays on the stage on that side.
  const Vec2i cell = data.PosToXZ(std::min(at.x, geometry.RealSize - 1), std::min(at.z, geometry.RealSize - 1));
  // At least 1, since the next line divides by it.
  const int size = std::max(geometry.PatchSize, 1);
  // Integer division finds the patch's first cell: with size 16, cell 37 gives 37 / 16 * 16 = 32,
  // so the patch covers 32 to 47.
  const int x0 = cell.x / size * size, z0 = cell.y / size * size;
  std::vector<int> marks(static_cast<size_t>(geometry.xCount * geometry.zCount), 0);
  // A patch at the border is cut off at the grid's end: one starting at 32 in a grid of 40 stops
  // after cell 39.
  for (int z = z0; z < std::min(z0 + size, geometry.zCount); ++z) {
    for (int x = x0; x < std::min(x0 + size, geometry.xCount); ++x) {
      // Cells are stored row by row along x: with xCount 100, cell (3, 2) is entry 203. Cells
      // outside the patch keep 0.
      marks[static_cast<size_t>(x + z * geometry.xCount)] = brushId;
    }
  }
  return marks;
}

/// One row of the texture table at a time: the texture index, its share and its mesh.
void TextureTable(CombineMeshBrush& brush, StageEditor& editor) {
  const Ref<CombineMeshBrushAsset> targets = editor.combine_mesh_brush();
  // Static, so that the chosen row survives from one drawing of the panel to the next.
  static int texture = 0;
  IntField("Texture", texture,
           [&](int v) { texture = std::clamp(v, 0, static_cast<int>(targets->combine_texture_list.size()) - 1); });
  // A reference into the list, so an entry created below lands in the table itself.
  Ref<CombineTextureData>& slot = targets->combine_texture_list[static_cast<size_t>(texture)];
  const auto edit = [&](const std::function<void()>& apply) {
    EditGrass(editor, [&] {
      // An empty row gets its entry on the first edit, inside the undo step. Merely looking at a
      // row leaves the asset unchanged.
      if (!slot) slot = CombineTextureData::CreateTarget(0, 0);
      apply();
    });
  };
  FloatField("Share", slot ? slot->combine_count : 1,
             [&](float v) { edit([&] { slot->SetData(CombineTextureData::str_COMBINECOUNT, v); }); });
  Gui::Label(slot && slot->combine_trans ? "Mesh: " + slot->combine_trans->Name() : "No mesh", GuiPlace::Sized(-1));
  // The button is tested first so that it is drawn even when the brush has no mesh or material; a
  // click then does nothing.
  if (Gui::Button("Use the brush's mesh", GuiPlace::Sized(-1)) && brush.PaintMesh() && brush.MeshMat()) {
    edit([&] {
      // CreateTarget is not told which row it fills, so the texture index is written along with
      // the mesh.
      slot->SetData(CombineTextureData::str_TEXINDEX, texture);
      slot->SetData(CombineTextureData::str_COMBINETRANS, GrassTemplate(brush.PaintMesh(), brush.MeshMat()));
    });
  }
  if (Gui::Button("Fill by terrain texture", GuiPlace::Sized(-1))) {
    EditGrass(editor, [&] { editor.TextureCombineMesh(); });
  }
}

void CombineTargets(CombineMeshBrush& brush, StageEditor& editor) {
  const Ref<CombineMeshBrushAsset> targets = editor.combine_mesh_brush();
  if (!targets || !editor.combine_asset()) return;
  Gui::Label("Fill targets", GuiPlace::Sized(-1));
  if (Gui::Button("New target", GuiPlace::Sized(-1))) {
    EditGrass(editor, [&] { editor.CreateCombineBrushTarget(); });
  }
  for (const Ref<CombineMeshBrushTarget>& target : targets->combine_brush_list) {
    const bool selected = target == editor.sel_brush_combine_target;
    // The mark is part of the button's label; choosing a target changes the selection only and
    // makes no undo step.
    if (target && Gui::Button((selected ? "> " : "") + target->brush_name, GuiPlace::Sized(-1))) {
      editor.sel_brush_combine_target = target;
    }
  }
  // A copy of the reference, which keeps the target alive for the rest of this function even after
  // the selection is cleared below.
  const Ref<CombineMeshBrushTarget> target = editor.sel_brush_combine_target;
  if (!target) return;
  const auto store = [&](const std::function<void()>& apply) { EditGrass(editor, apply); };
  DrawRecordFields(*target, store);
  // The removal waits until the loop is over, because it changes the combine_list being walked.
  Ref<CombineMeshBrushData> dropped;
  for (const Ref<CombineMeshBrushData>& entry : target->combine_list) {
    if (!entry) continue;
    DrawRecordFields(*entry, store);
    if (Gui::Button("Remove this mesh", GuiPlace::Sized(-1))) dropped = entry;
  }
  if (dropped) EditGrass(editor, [&] { editor.RemoveCombineBrushData(target, dropped); });
  Gui::Row([&] {
    if (Gui::Button("Add the brush's mesh", GuiPlace::Sized(170)) && brush.PaintMesh() && brush.MeshMat()) {
      EditGrass(editor, [&] {
        const Ref<CombineMeshBrushData> entry = editor.AddCombineBrushData(target);
        entry->SetData(CombineMeshBrushData::str_COMBINETRANS, GrassTemplate(brush.PaintMesh(), brush.MeshMat()));
      });
    }
    if (Gui::Button("Remove target", GuiPlace::Sized(120))) {
      EditGrass(editor, [&] {
        editor.RemoveCombineBrushTarget(target);
        // Cleared with the removal, so the panel does not go on editing a target that has left the
        // list.
        editor.sel_brush_combine_target = nullptr;
      });
    }
  });
  if (Gui::Button("Fill the patch in view", GuiPlace::Sized(-1))) {
    // The marks are built inside the edit, so the grid-sized vector is made on a click and not at
    // each drawing. They carry this target's brush_id, which ties the marked cells to the target
    // passed beside them.
    EditGrass(editor, [&] { editor.RandomCombineMesh(PatchInView(editor, target->brush_id), target); });
  }
}

void DrawCombine(CombineMeshBrush& brush, StageEditor& editor) {
  Operation(brush, kCombineOperations);
  // This host keeps no quality table: new placements stay unassigned until a quality pass.
  if (!brush.combine_info_list) brush.combine_info_list = std::make_shared<combine_info_template>();
  Gui::Label(brush.PaintMesh() ? "Mesh: " + brush.PaintMesh()->Name() : "No mesh chosen", GuiPlace::Sized(-1));
  if (Gui::Button("Use the stage's grass", GuiPlace::Sized(-1))) {
    if (const Ref<CombineAsset> asset = editor.combine_asset()) {
      for (const Ref<CombineData>& group : asset->datas) {
        // Groups without a placement or without a mesh on their first one are passed over; the
        // first usable group supplies both mesh and material.
        if (!group || group->posDatas.empty() || !group->posDatas.front().mesh) continue;
        const Ref<Material> material = editor.GetSceneData()->GetCombineMaterial(*group);
        brush.SetMeshAndMat(group->posDatas.front().mesh, material, group->posDatas.front().mesh->Name());
        // A swap from and to the same grass is the neutral start; the host changes one side.
        brush.beforeGoMesh = brush.afterGoMesh = brush.PaintMesh();
        brush.beforeGoMat = brush.afterGoMat = material;
        break;
      }
    }
  }
  Pattern(brush, true, [&](int v) { brush.SetRandomCount(v); });
  bool equiaxed = brush.Equiaxed();
  if (Gui::Toggle("One scale for all axes", equiaxed)) brush.SetEquiaxed(equiaxed);
  // Tests the local value that the toggle has just updated, so the matching fields appear in the
  // same drawing.
  if (equiaxed) {
    FloatField("Scale up to", brush.AxisScale(), [&](float v) { brush.SetAxisScale(v); });
  } else {
    // One number stands for three axes: the field shows x, and an edit writes the value to x, y
    // and z alike.
    FloatField("Scale from", brush.ScaleMin().x, [&](float v) { brush.SetScaleMin(Vec3(v)); });
    FloatField("Scale to", brush.ScaleMax().x, [&](float v) { brush.SetScaleMax(Vec3(v)); });
  }
  CombineTargets(brush, editor);
  // TextureTable uses the target asset without a check, so both assets are tested here.
  if (editor.combine_mesh_brush() && editor.combine_asset()) TextureTable(brush, editor);
}

/// The group that the brush paints into, with its fields; an edit is one undo step over `asset`.
template <class Group>
void GroupFields(const Ref<Group>& group, const Ref<EngineObject>& asset, std::string_view none) {
  // Without a group the text in `none` takes the label's place and no fields follow.
  Gui::Label(group ? fmt::format("Into: {} ({} points)", group->name, group->point_list.size()) : std::string(none),
             GuiPlace::Sized(-1));
  if (!group) return;
  // `asset` has to be the one that holds the group, since it is what the undo step covers: the
  // task asset for task groups, the monster group asset for the others.
  DrawRecordFields(*group, [&](const std::function<void()>& store) {
    EditorPanels::UndoStep(StageEditor::STAGE_MONSTER_UNDO, asset, store);
  });
}

void DrawMonsters(const Ref<BrushBase>& brush, StageEditor& editor) {
  Operation(*brush, kMonsterOperations);
  // The task brush is also a MonsterBrush, so it has to be tested before that case; otherwise it
  // would be shown the ordinary selection and a count field.
  if (const Ref<TaskMonsterBrush> task = brush.As<TaskMonsterBrush>()) {
    GroupFields(editor.sel_task_monster, editor.task_asset(), "No task monster group selected");
    // Offered while no task group is selected, so the button gives way to the removal below once
    // there is one.
    if (!editor.sel_task_monster && editor.task_asset() && Gui::Button("New task group", GuiPlace::Sized(-1))) {
      EditorAdapter::RecordObject(editor.task_asset(), StageEditor::STAGE_MONSTER_UNDO);
      editor.CreateTaskMonsterGroupTarget();
    }
    if (editor.sel_task_monster && Gui::Button("Remove task group", GuiPlace::Sized(-1))) {
      // The exchange empties the selection before the removal runs, while the old reference passed
      // as the argument keeps the group alive during the call.
      EditorPanels::UndoStep(StageEditor::STAGE_MONSTER_UNDO, editor.task_asset(),
                             [&] { editor.RemoveTaskMonster(std::exchange(editor.sel_task_monster, nullptr)); });
    }
    // No count field: TaskMonsterBrush deletes SetRandomCount, so there is no setter to pass.
    Pattern(*task, false, {});
    Scales(*task);
  } else if (const Ref<RareMonsterBrush> rare = brush.As<RareMonsterBrush>()) {
    GroupFields(editor.sel_rare_monster, editor.monster_group_asset(), "No rare monster group selected");
    // Unlike the task group, a further rare group can be made while one is selected.
    if (editor.monster_group_asset() && Gui::Button("New rare group", GuiPlace::Sized(-1))) {
      EditorAdapter::RecordObject(editor.monster_group_asset(), StageEditor::STAGE_MONSTER_UNDO);
      editor.CreateRareMonsterGroupTarget();
    }
    if (editor.sel_rare_monster && Gui::Button("Copy the rare group", GuiPlace::Sized(-1))) {
      EditorPanels::UndoStep(StageEditor::STAGE_MONSTER_UNDO, editor.monster_group_asset(),
                             [&] { editor.CopyRareMonsterGroupTarget(editor.sel_rare_monster); });
    }
    Pattern(*rare, true, [&](int v) { rare->SetRandomCount(v); });
    Scales(*rare);
  } else if (const Ref<MonsterBrush> monster = brush.As<MonsterBrush>()) {
    GroupFields(editor.sel_monster, editor.monster_group_asset(), "Select a monster group first");
    Pattern(*monster, true, [&](int v) { monster->SetRandomCount(v); });
    Scales(*monster);
  }
}

/// The stage's item models to place copies of.
void ItemTemplates(StageItemBrush& brush, StageEditor& editor) {
  const Ref<StageDataItemAsset> items = editor.stageDataItemAsset();
  std::vector<std::string> names;
  std::vector<float> sizes;
  if (items) {
    for (const Ref<StageItemTarget>& item : Items(items->stageItems)) {
      // Several items may share a model; the first one found stands for it. Names and sizes are
      // filled together, so one index fits both.
      if (!item || std::ranges::find(names, item->item_res_name) != names.end()) continue;
      names.push_back(item->item_res_name);
      // Divides the placed item's scale out of its size: size 6 at scale 2 gives 3 for the model.
      // A scale of zero or less leaves the size as it is and avoids dividing by zero.
      sizes.push_back(item->scale().x > 0 ? item->size() / item->scale().x : item->size());
    }
  }
  if (names.empty()) {
    Gui::Label("The stage has no item to copy", GuiPlace::Sized(-1));
    return;
  }
  const auto at = std::ranges::find(names, brush.resName);
  // -1 means that the brush's model is not among the stage's items, as with a brush that has not
  // been given one yet.
  int index = at == names.end() ? -1 : static_cast<int>(at - names.begin());
  int chosen = std::max(index, 0);
  // Choice stands first so that the list is drawn in either case. With no match the first name is
  // loaded without a click: index is -1 and chosen is 0.
  if ((Gui::Choice(chosen, names, GuiPlace::Sized(-1)) || index < 0) && chosen >= 0) {
    const std::string& name = names[static_cast<size_t>(chosen)];
    const Ref<AnyAsset> asset = ResourceManager2::Instance().LoadResourceSync(name);
    const Ref<Template> model = asset ? asset->As<Template>() : nullptr;
    // Name and size are stored even when the load gave no template. The name is then found at the
    // next drawing, so a failed load is not repeated each time; seedObj is left empty.
    brush.resName = name;
    brush.itemSize = sizes[static_cast<size_t>(chosen)];
    brush.seedObj = model ? model->Root() : Handle<SceneObject>();
    // The loaded model stays held for as long as the brush places it.
    static Ref<AnyAsset> held;
    held = asset;
  }
  // This host keeps no level-of-detail table: the item's size decides.
  if (!brush.item_info_list) brush.item_info_list = std::make_shared<item_info_template>();
}

void DrawItems(const Ref<StageItemBrush>& brush, StageEditor& editor) {
  const bool cinema = static_cast<bool>(brush.As<StageCinemaBrush>());
  // The cutscene brush offers the first two operations without the three levels, and their indices
  // stay the same.
  Operation(*brush, cinema ? std::vector<std::string>{"Add", "Remove"} : kItemOperations);
  if (!cinema) ItemTemplates(*brush, editor);
  if (cinema) {
    Gui::Row([&] {
      Gui::Label("Cutscene", GuiPlace::Sized(110));
      // The field edits the brush's resName directly, in place of the list of models that other
      // item brushes get.
      Gui::TextField(brush->resName, GuiPlace::Sized(-1));
    });
    // Without a template of its own a cutscene is placed where the brush points.
    static const Ref<Template> unanchored = MakeRef<Template>("cutscene");
    // One static template serves the cutscene brushes and outlives this call; a seedObj that is
    // already set is left alone.
    if (!brush->seedObj) brush->seedObj = unanchored->Root();
  }
  Pattern(*brush, true, [&](int v) { brush->SetRandomCount(v); });
  Scales(*brush);
}

}  // namespace

// The type of the brush picks the drawer. Task brushes come in through the MonsterBrush test and
// cutscene brushes through the StageItemBrush one, and the drawers then tell them apart.
// RareMonsterBrush needs its own test because it does not derive from MonsterBrush.
void DrawPlacementBrushSettings(const Ref<BrushBase>& brush, StageEditor& editor) {
  if (const Ref<CombineMeshBrush> combine = brush.As<CombineMeshBrush>()) {
    DrawCombine(*combine, editor);
  } else if (brush.As<MonsterBrush>() || brush.As<RareMonsterBrush>()) {
    DrawMonsters(brush, editor);
  } else if (const Ref<StageItemBrush> item = brush.As<StageItemBrush>()) {
    DrawItems(item, editor);
  }
}

}  // namespace quorvel
