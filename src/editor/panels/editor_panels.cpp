/*
 * Keeps the editor's panels in one shared list and offers small helpers that panels call while
 * drawing. Add and Remove change the list by title, and All hands out the list itself, not a copy.
 * The other helpers wrap text to the panel, bracket an edit as one undo step and find the ground
 * point in view.
 */
#include "editor/panels/editor_panels.h"

#include <algorithm>

#include "editor/stage/stage_editor.h"
#include "engine/base/lifetime/global.h"
#include "engine/panels/gui.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

std::vector<EditorPanels::Panel>& List() { return Global<std::vector<EditorPanels::Panel>>(); }

}  // namespace

void EditorPanels::Explain(std::string_view text) {
  GuiStyle wrapping;
  wrapping.wraps = true;
  wrapping.textColor = {0.75f, 0.8f, 0.85f, 1};
  Gui::Label(text, GuiPlace::Sized(-1), wrapping);
}

void EditorPanels::Say(std::string_view text) {
  GuiStyle wrapping;
  wrapping.wraps = true;
  Gui::Label(text, GuiPlace::Sized(-1), wrapping);
}

void EditorPanels::Add(std::string title, Draw draw, Draw folded) {
  const auto found = std::ranges::find(List(), title, &Panel::title);
  if (found != List().end()) {
    found->draw = std::move(draw);
    found->folded = std::move(folded);
    return;
  }
  List().push_back({std::move(title), std::move(draw), std::move(folded)});
}

void EditorPanels::Remove(const std::string& title) {
  std::erase_if(List(), [&](const Panel& p) { return p.title == title; });
}

// This refers to the live list, so an Add or Remove can invalidate references and iterators taken
// from it.
const std::vector<EditorPanels::Panel>& EditorPanels::All() { return List(); }

void EditorPanels::UndoStep(std::string_view name, const Ref<EngineObject>& asset, const std::function<void()>& edit) {
  EditorAdapter::IncrementCurrentGroup();
  EditorAdapter::SetCurrentGroupName(name);
  // Read after the increment, so that the collapse below is given this step's own group.
  const int group = EditorAdapter::GetCurrentGroup();
  EditorAdapter::RecordObject(asset, name);
  edit();
  EditorAdapter::SetDirty(asset);
  EditorAdapter::CollapseUndoOperations(group);
}

Vec3 EditorPanels::InView(const StageEditor& editor) {
  const float size = editor.GetSceneData()->Data().RealSize;
  Vec3 at{size / 2, 0, size / 2};
  if (const Handle<Camera> camera = Camera::Main()) at = camera->GetTransform()->Position();
  // On a stage of size 500, a camera at (620, 80, -15) gives (500, 0, 0).
  return {std::clamp(at.x, 0.0f, size), 0, std::clamp(at.z, 0.0f, size)};
}

}  // namespace quorvel
