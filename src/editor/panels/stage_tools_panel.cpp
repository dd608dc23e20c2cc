// The host's panel of the copy stages, the task areas, the preview picture and the ocean seed tool.
#include "editor/panels/stage_tools_panel.h"

#include <string>
#include <vector>

#include "editor/panels/editor_panels.h"
#include "editor/panels/item_filter_panel.h"
#include "editor/panels/record_fields.h"
#include "editor/stage/stage_editor.h"
#include "editor/view/overlay_helpers.h"
#include "editor/view/seed_helpers.h"
#include "engine/panels/gui.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

const std::vector<std::string> kCopyTypes = {"Stronghold", "Copy", "Relic"};

struct PanelState {
  int copyType = 1;
  Weak<CopyStageAsset> outlined;
  Handle<OceanSeedHelper> seedTool;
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

void DrawOceanSeed(StageEditor& editor) {
  PanelState& state = State();
  if (Gui::Button(state.seedTool ? "Move to the camera" : "Seed at the camera", GuiPlace::Sized(160))) {
    if (!state.seedTool) state.seedTool = SceneObject::Create("*OceanSeed")->AddComponent<OceanSeedHelper>();
    state.seedTool->SetStage(editor.GetSceneData());
    state.seedTool->GetTransform()->SetPosition(CameraGround(editor));
    state.seedTool->UpdatePosition();
  }
  const Handle<OceanSeedHelper> tool = state.seedTool;
  if (!tool) return;
  Gui::Row([&] {
    Gui::Label("Water height", GuiPlace::Sized(110));
    int height = tool->PriviewH();
    if (Gui::Number(height, GuiPlace::Sized(80))) tool->SetPriviewH(height);
  });
  Gui::Row([&] {
    if (Gui::Button("Fill", GuiPlace::Sized(60))) tool->Rebuild();
    Gui::Label(fmt::format("{} water cells from ({}, {})", tool->waterCells.Count(), tool->SeedX(), tool->SeedZ()));
  });
}

}  // namespace

void AddStageToolsPanel() {
  EditorPanels::Add("Stage tools", [](StageEditor& editor) {
    if (!editor.GetSceneData()) return;
    if (Gui::Section("Copy stages")) DrawCopyStages(editor);
    if (Gui::Section("Tasks", false)) DrawTasks(editor);
    if (Gui::Section("Preview picture", false)) DrawPreview(editor);
    if (Gui::Section("Ocean seed", false)) DrawOceanSeed(editor);
    if (Gui::Section("Item filter", false)) DrawItemFilter(editor);
  });
}

}  // namespace quorvel
