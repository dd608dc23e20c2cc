// The host's panel of the copy stages, the task areas, the preview picture and the ocean seed tool.
#include "editor/panels/stage_tools_panel.h"

#include <string>
#include <vector>

#include "editor/editor_host.h"
#include "editor/panels/editor_panels.h"
#include "editor/panels/item_filter_panel.h"
#include "editor/panels/record_fields.h"
#include "editor/stage/stage_editor.h"
#include "editor/view/overlay_helpers.h"
#include "editor/view/seed_helpers.h"
#include "engine/base/math/numeric.h"
#include "engine/panels/gui.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "scene/game_scene.h"
#include "scene/water/water_obj.h"
#include "scene/water/water_util.h"
#include "stage/records/water_records.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

const std::vector<std::string> kCopyTypes = {"Stronghold", "Copy", "Relic"};

struct PanelState {
  int copyType = 1;
  Weak<CopyStageAsset> outlined;
  Handle<OceanSeedHelper> seedTool;
  /// Whether the seed tool's section was drawn in this pass; the tool shows only while it is.
  bool seedShown = false;
  std::string seedStatus;
  /// The water that `seedStatus` tells of: its seed and how many cells it held. An undo that takes the water back
  /// leaves the line telling of nothing, so it goes.
  struct Filled {
    int seedId = -1;
    size_t cells = 0;
  };
  std::optional<Filled> filled;
  /// A fill has just told its result, which the panel scrolls to.
  bool revealSeedStatus = false;
  std::string status;
  std::string taskStatus;
};

PanelState& State() {
  static PanelState state;
  return state;
}

/// The ground below the main camera.
Vec3 CameraGround(const StageEditor& editor) {
  const Vec3 at = EditorPanels::InView(editor);
  return {at.x, editor.GetSceneData()->GetTerrainHeight(at.x, at.z), at.z};
}

/// The ground under the middle of the view, else below the main camera.
Vec3 ViewGround(const StageEditor& editor) {
  if (const Handle<Camera> camera = Camera::Main(); camera && GameScene::HasInstance()) {
    const Ray ray = camera->ScreenRay({Screen::Width() / 2.0f, Screen::Height() / 2.0f});
    if (const std::optional<Vec3> ground = GameScene::Instance().Raycast(ray, 5000, false)) return *ground;
  }
  return CameraGround(editor);
}

/// One undo step of the copy-stage records around `edit`.
void EditCopyStages(StageEditor& editor, std::string_view name, const std::function<void()>& edit) {
  EditorPanels::UndoStep(name, editor.copy_stage_asset(), edit);
}

void DrawCopyStages(StageEditor& editor) {
  const Ref<CopyStageAsset> copies = editor.copy_stage_asset();
  if (!copies) return;
  PanelState& state = State();
  if (state.outlined != copies) {
    editor.InitCopyStage();
    state.outlined = copies;
  }
  // A new copy stage stands for this stage unless the host chose another.
  if (!editor.SelStage) editor.SelStage = editor.GetSceneData()->GetEditorStageAsset();
  Gui::Row([&] {
    Gui::Choice(state.copyType, kCopyTypes, GuiPlace::Sized(110));
    if (Gui::Button("Add at camera", GuiPlace::Sized(120))) {
      EditCopyStages(editor, "Add copy stage", [&] {
        editor.CreateCopyStageTarget(static_cast<CopyStageTarget::CopyStageType>(state.copyType), CameraGround(editor));
      });
    }
  });
  for (const Ref<CopyStageTarget>& copy : copies->copy_stage_list) {
    if (!copy) continue;
    const bool selected = editor.sel_copy_stage && editor.sel_copy_stage->DataID() == copy->DataID();
    if (Gui::Button((selected ? "> " : "") + copy->stronghold_name, GuiPlace::Sized(-1))) {
      editor.sel_copy_stage = copy;
      editor.strongholdHelper()->OnSelectChange(copy);
    }
  }
  const Ref<CopyStageTarget> copy = editor.sel_copy_stage;
  if (!copy) return;
  Gui::Row([&] {
    if (Gui::Button("Remove", GuiPlace::Sized(80))) {
      EditCopyStages(editor, "Remove copy stage", [&] {
        editor.RemoveCopyStage(copy);
        editor.sel_copy_stage = nullptr;
        editor.strongholdHelper()->OnSelectChange(nullptr);
      });
    }
    if (Gui::Button("Clear imports", GuiPlace::Sized(110))) {
      EditCopyStages(editor, "Clear copy stage imports", [&] { StageEditor::RemoveCopyStageInfo(copy); });
    }
  });
  DrawRecordFields(*copy,
                   [&](const std::function<void()>& store) { EditCopyStages(editor, "Edit copy stage", store); });
}

/// One undo step of the quest records around `edit`.
void EditTasks(StageEditor& editor, std::string_view name, const std::function<void()>& edit) {
  EditorPanels::UndoStep(name, editor.task_asset(), edit);
}

void SelectTaskArea(StageEditor& editor, const Ref<StageAreaTarget>& area) {
  editor.sel_task_area = area;
  editor.TaskPointIndex = 0;
  editor.DrawTaskArea = area != nullptr;
}

void DrawTasks(StageEditor& editor) {
  const Ref<TaskAsset> tasks = editor.task_asset();
  if (!tasks) return;
  PanelState& state = State();
  Gui::Row([&] {
    if (Gui::Button("Add task area at camera", GuiPlace::Sized(180))) {
      EditTasks(editor, "Add task area", [&] { SelectTaskArea(editor, editor.CreateTaskArea(CameraGround(editor))); });
    }
    Gui::Toggle("Guide line", editor.DrawTaskTrackLine);
  });
  for (const Ref<StageAreaTarget>& area : tasks->task_area) {
    if (area && Gui::Button((area == editor.sel_task_area ? "> " : "") + area->name, GuiPlace::Sized(-1))) {
      SelectTaskArea(editor, area);
    }
  }
  if (const Ref<StageAreaTarget> area = editor.sel_task_area) {
    Gui::Row([&] {
      if (Gui::Button("Clone", GuiPlace::Sized(70))) {
        EditTasks(editor, "Clone task area", [&] { SelectTaskArea(editor, editor.CloneTaskArea(area)); });
      }
      if (Gui::Button("Remove", GuiPlace::Sized(80))) {
        EditTasks(editor, "Remove task area", [&] {
          editor.RemoveTaskArea(area);
          SelectTaskArea(editor, nullptr);
        });
      }
    });
    DrawRecordFields(*area, [&](const std::function<void()>& store) { EditTasks(editor, "Edit task area", store); });
  }
  if (Gui::Button("Export the tasks", GuiPlace::Sized(160))) {
    const std::string path =
        fmt::format("Assets/tasks/stage_{}.asset", editor.GetSceneData()->GetEditorStageAsset()->id);
    state.taskStatus = editor.SaveTask(path) ? "Exported to " + path : "Not exported";
  }
  if (!state.taskStatus.empty()) Gui::Label(state.taskStatus);
}

void DrawPreview(StageEditor& editor) {
  const Ref<SceneData>& data = editor.GetSceneData();
  PanelState& state = State();
  if (Gui::Button("Write the preview picture", GuiPlace::Sized(200))) {
    // Beside the data folder, so that the installed game is never written.
    const std::string path = fmt::format("preview/stage_{}.png", data->GetEditorStageAsset()->id);
    editor.CreateStagePriveiew(path);
    state.status = "Wrote " + EditorAdapter::FileOfAsset(path);
  }
  if (!state.status.empty()) Gui::Label(state.status);
}

/// The tool's square is drawn 50 units a side before its scale; this keeps it to a few cells.
constexpr float kSeedToolScale = 0.1f;

/// The stored seed whose water holds the cell, else none.
Ref<OceanSeedData> SeedHolding(const WaterAsset& water, int cell) {
  for (const Ref<OceanSeedData>& seed : water.oceanSeeds) {
    if (seed && std::ranges::find(seed->oceanCells, cell) != seed->oceanCells.end()) return seed;
  }
  return nullptr;
}

/// Floods from the tool's cell and stores the water as a seed with its surfaces, one undo step: the seed whose water
/// already holds the cell is filled again, else a new one takes the look of the stage's first seed.
void FillWater(StageEditor& editor, OceanSeedHelper& tool) {
  PanelState& state = State();
  state.revealSeedStatus = true;
  const Ref<SceneData>& data = editor.GetSceneData();
  const Ref<WaterAsset> water = data->GetWaterAsset();
  if (!water) {
    state.seedStatus = "The stage has no water to fill";
    state.filled.reset();
    return;
  }
  tool.Rebuild();
  if (tool.waterCells.Count() == 0) {
    state.seedStatus = "No water: the seed is over a water block or the ground above its height";
    state.filled.reset();
    return;
  }
  EditorPanels::UndoStep(kFillWaterStep, water, [&] {
    const int cell = data->ToCellIndexI(tool.SeedX(), tool.SeedZ());
    Ref<OceanSeedData> seed = SeedHolding(*water, cell);
    if (!seed) {
      const Ref<OceanSeedData> model = water->oceanSeeds.empty() ? nullptr : water->oceanSeeds.front();
      seed = WaterAssetUtil::CreateSeed(water);
      if (model) {
        seed->material = model->material;
        seed->oceanCellType = model->oceanCellType;
        seed->lowerCellType = model->lowerCellType;
        seed->middleCellType = model->middleCellType;
        seed->warningCellType = model->warningCellType;
        seed->warningRange = model->warningRange;
        seed->useMask = model->useMask;
        seed->maxLod = model->maxLod;
      }
      if (tool.OceanMat()) seed->material = tool.OceanMat();
    }
    seed->x = tool.SeedX();
    seed->z = tool.SeedZ();
    seed->height = tool.SeedHeight();
    seed->oceanCells = tool.waterCells.Keys();
    WaterAssetUtil::RemoveMeshData(water, seed->id);
    const OptionalList<Ref<OceanMesh>> pieces = WaterUtil::FillMeshDataNew(*data, seed, nullptr);
    if (pieces) WaterAssetUtil::AddMeshDatas(water, *pieces);
    state.seedStatus = fmt::format("{} water cells from ({}, {}) at height {}", tool.waterCells.Count(), seed->x,
                                   seed->z, seed->height);
    state.filled = PanelState::Filled{seed->id, seed->oceanCells.size()};
  });
  ShowWaterSurfaces(editor);
}

/// Whether the stage's water still holds what a fill made: its seed, with as many cells.
bool HoldsFill(const StageEditor& editor, const PanelState::Filled& filled) {
  const Ref<WaterAsset> water = editor.GetSceneData() ? editor.GetSceneData()->GetWaterAsset() : nullptr;
  return water && std::ranges::any_of(water->oceanSeeds, [&](const Ref<OceanSeedData>& seed) {
           return seed && seed->id == filled.seedId && seed->oceanCells.size() == filled.cells;
         });
}

void DrawOceanSeed(StageEditor& editor) {
  PanelState& state = State();
  state.seedShown = true;
  if (Gui::Button(state.seedTool ? "Move to the view's middle" : "Seed in the view's middle", GuiPlace::Sized(200))) {
    if (!state.seedTool) state.seedTool = SceneObject::Create("*OceanSeed")->AddComponent<OceanSeedHelper>();
    const Handle<OceanSeedHelper>& tool = state.seedTool;
    tool->SetStage(editor.GetSceneData());
    tool->GetTransform()->SetLocalScale(Vec3(kSeedToolScale));
    const Vec3 ground = ViewGround(editor);
    tool->GetTransform()->SetPosition(ground);
    // Water starts at the ground's height where the seed lands, moved or new, so that it is one that can fill: a
    // height kept from a raised place would flood all that lies below it.
    const SceneData& data = *editor.GetSceneData();
    const Vec3 cellSize = data.Data().CellSize;
    tool->SetPriviewH(data.GetCellHeight(FloorToInt(ground.x / cellSize.x), FloorToInt(ground.z / cellSize.z)));
    tool->UpdatePosition();
  }
  const Handle<OceanSeedHelper> tool = state.seedTool;
  if (!tool) return;
  tool->GetSceneObject()->SetActive(true);
  Gui::Row([&] {
    Gui::Label("Water height", GuiPlace::Sized(110));
    int height = tool->PriviewH();
    if (Gui::Number(height, GuiPlace::Sized(80))) tool->SetPriviewH(height);
  });
  if (Gui::Button("Fill", GuiPlace::Sized(60))) FillWater(editor, *tool);
  if (state.filled && !HoldsFill(editor, *state.filled)) {
    state.filled.reset();
    state.seedStatus.clear();
  }
  if (state.seedStatus.empty()) return;
  EditorPanels::Explain(state.seedStatus);
  // It comes below the Fill that was clicked, which may have been the last line that the panel showed.
  if (std::exchange(state.revealSeedStatus, false)) Gui::ShowLast();
}

/// The seed tool shows only while its section is open.
void HideSeedTool() {
  PanelState& state = State();
  if (state.seedTool) state.seedTool->GetSceneObject()->SetActive(false);
}

}  // namespace

void AddStageToolsPanel() {
  EditorPanels::Add(
      "Stage tools",
      [](StageEditor& editor) {
        if (!editor.GetSceneData()) return;
        State().seedShown = false;
        const bool copies = Gui::Section("Copy stages");
        // Its first heading shows, so that a short panel still tells what it holds.
        Gui::MarkFirstLines();
        if (copies) DrawCopyStages(editor);
        if (Gui::Section("Tasks", false)) DrawTasks(editor);
        if (Gui::Section("Preview picture", false)) DrawPreview(editor);
        if (Gui::Section("Ocean seed", false)) DrawOceanSeed(editor);
        if (!State().seedShown) HideSeedTool();
        if (Gui::Section("Item filter", false)) DrawItemFilter(editor);
      },
      [](StageEditor&) { HideSeedTool(); });
}

void ShowWaterSurfaces(StageEditor& editor) {
  const Ref<SceneData>& data = editor.GetSceneData();
  const Ref<WaterAsset> water = data ? data->GetWaterAsset() : nullptr;
  if (!water || !GameScene::HasInstance()) return;
  const int visibleLod = GameScene::Instance().VisibleLod();
  std::vector<Ref<EditorData>> pieces;
  for (const Ref<OceanMesh>& piece : Items(water->oceanMeshes)) {
    if (piece && data->Data().Depth - data->GetDepth(piece->nodeID()) < visibleLod) pieces.push_back(piece);
  }
  EditorHost::ReplaceSceneRecords(&reflect::TypeOf<OceanMesh>(), pieces);
}

}  // namespace quorvel
