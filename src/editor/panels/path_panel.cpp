// The host's panel of the stage paths.
#include "editor/panels/path_panel.h"

#include "editor/panels/editor_panels.h"
#include "editor/panels/record_fields.h"
#include "editor/stage/stage_editor.h"
#include "engine/panels/gui.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// One undo step over the stage's paths.
void EditPaths(StageEditor& editor, std::string_view name, const std::function<void()>& edit) {
  EditorPanels::UndoStep(name, editor.stage_path_asset(), edit);
}

constexpr const char* TypeName(StagePathTarget::PathType type) {
  switch (type) {
    case StagePathTarget::PathType::LOOP:
      return "loop";
    case StagePathTarget::PathType::ONEWAY:
      return "one way";
    case StagePathTarget::PathType::RETURN:
      return "return";
  }
  return "";
}

void DrawPaths(StageEditor& editor) {
  const Ref<StagePathTargetAsset> paths = editor.stage_path_asset();
  if (!paths || !editor.GetSceneData()) {
    return EditorPanels::Explain("Patrol and travel routes of the stage, once a stage is open.");
  }
  Gui::Toggle("Show the selected path", editor.DrawStagePath);
  Gui::Row([&] {
    for (const auto type :
         {StagePathTarget::PathType::LOOP, StagePathTarget::PathType::ONEWAY, StagePathTarget::PathType::RETURN}) {
      if (Gui::Button(fmt::format("New {}", TypeName(type)), GuiPlace::Sized(86))) {
        // A path of no group fails the save's check; a new one starts as a group of its own, which its field changes.
        EditPaths(editor, "Add path", [&] {
          const Ref<StagePathTarget> path = editor.CreateStagePathTarget(type);
          path->group_id = path->DataID();
        });
        editor.DrawStagePath = true;
      }
    }
  });
  for (const Ref<StagePathTarget>& path : paths->path_list) {
    const std::string label = fmt::format("{}{} ({}, {} points)", path == editor.sel_stage_path ? "> " : "", path->name,
                                          TypeName(path->path_type), Items(path->points).size());
    if (Gui::Button(label, GuiPlace::Sized(-1)) && path != editor.sel_stage_path) {
      editor.sel_stage_path = path;
      editor.sel_stage_path_point = nullptr;
      editor.DrawStagePath = true;
    }
  }
  if (paths->path_list.empty()) {
    // The buttons that add a path show whole, as those that add a point do once one is selected.
    Gui::MarkFirstLines();
    EditorPanels::Explain(
        "No paths yet. A path is a line of points that monsters patrol or travel: a loop, a one-way route or one "
        "that turns back.");
  }
  const Ref<StagePathTarget> path = editor.sel_stage_path;
  if (!path) return EditorPanels::Say("Add a path, then its points");
  const int index = StageEditor::GetPointIndex(path, editor.sel_stage_path_point);
  const int count = static_cast<int>(Items(path->points).size());
  Gui::Row([&] {
    if (Gui::Button("<", GuiPlace::Sized(24)) && count > 0) {
      editor.sel_stage_path_point = (*path->points)[index <= 0 ? count - 1 : index - 1];
    }
    Gui::Label(index < 0 ? "no point" : fmt::format("point {} of {}", index + 1, count), GuiPlace::Sized(110));
    if (Gui::Button(">", GuiPlace::Sized(24)) && count > 0) {
      editor.sel_stage_path_point = (*path->points)[(index + 1) % count];
    }
  });
  Gui::Row([&] {
    if (Gui::Button("Add point", GuiPlace::Sized(90))) {
      EditPaths(editor, "Add path point", [&] {
        editor.AddPathPoint(path, EditorPanels::InView(editor));
        editor.sel_stage_path_point = path->points->back();
      });
    }
    if (count > 0 && Gui::Button("Insert after", GuiPlace::Sized(100))) {
      EditPaths(editor, "Insert path point",
                [&] { editor.sel_stage_path_point = editor.AddPathPoint(path, editor.sel_stage_path_point); });
    }
  });
  // The selected path and the buttons that add its points show whole; its removals and fields may scroll.
  Gui::MarkFirstLines();
  // The removals on a row of their own, which the panel's width holds whole.
  bool removePath = false;
  Gui::Row([&] {
    if (index >= 0 && Gui::Button("Remove point", GuiPlace::Sized(110))) {
      EditPaths(editor, "Remove path point",
                [&] { editor.RemovePathPoint(path, std::exchange(editor.sel_stage_path_point, nullptr)); });
    }
    removePath = Gui::Button("Remove path", GuiPlace::Sized(110));
  });
  if (removePath) {
    EditPaths(editor, "Remove path", [&] {
      // The path's own removal leaves its points' objects in the scene.
      while (path->points && !path->points->empty()) editor.RemovePathPoint(path, path->points->back());
      editor.RemoveStagePathTarget(std::exchange(editor.sel_stage_path, nullptr));
      editor.sel_stage_path_point = nullptr;
    });
    return;
  }
  DrawRecordFields(*path, [&](const std::function<void()>& store) { EditPaths(editor, "Edit path", store); });
}

}  // namespace

void AddPathPanel() { EditorPanels::Add("Paths", DrawPaths); }

}  // namespace quorvel
