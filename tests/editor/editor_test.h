#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/brushes/brush_settings.h"
#include "editor/editor_root.h"
#include "editor/play_mode.h"
#include "editor/register.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"
#include "support/game/game_test.h"

namespace quorvel::test {

/// A booted game with the editor's classes, and a stage editor over a blank stage.
class EditorTest : public GameTest {
 public:
  /// What the cutscene manager reads when the editor starts it.
  inline static const Files kNoCutscenes = {
      {"data/cinema/cinema_list.json", R"({"cinema_list":[]})"},
      {"data/cinema/cinema_quality_list.json", R"({"quality_list":[]})"},
      {"scripts/GamePlay/Cinema/CinemaManager.lua", "return {}"},
      {"scripts/GamePlay/Cinema/ClientActorController.lua", "return {}"},
      {"scripts/GamePlay/Cinema/CinemaTimeIntervalConfigTool.lua",
       "return { GetAnimTimeIntervalReferenceTable = function() return {} end,"
       "         GetAnimTimeIntervalTable = function() return {} end }"},
  };

  explicit EditorTest(const ScreenOptions& screen = {}) : GameTest(screen) {
    RegisterEditor(reflect::Types());
    FreshBrushes();
  }

  /// The brushes live as long as the process and keep their settings, as they do through the one run of the editor's
  /// program: each test starts with them as a run starts, not as the tests before it left them. Only what changed is
  /// set back, since setting a size gives it at least one cell, where some brushes start at none.
  static void FreshBrushes() {
    static const std::vector<std::string> fresh = text::Split(BrushSettings::BrushesToText(), '\n');
    const std::vector<std::string> now = text::Split(BrushSettings::BrushesToText(), '\n');
    std::string changed;
    for (size_t i = 0; i < fresh.size(); ++i) {
      if (i >= now.size() || now[i] != fresh[i]) changed += fresh[i] + "\n";
    }
    BrushSettings::BrushesFromText(changed);
  }

  static Ref<EditorStageAsset> Blank(int cells = 32, Vec3 cellSize = {2, 1, 2}) {
    StageSettings settings;
    settings.id = 1;
    settings.xCount = settings.zCount = cells;
    settings.patchSize = 16;
    settings.cellSize = cellSize;
    return EditorStageAsset::CreateBlank(settings);
  }

  /// Boots the game and opens an editor scene, since the root stays idle in the game's own, and leaves play mode as
  /// the editor does. The game gets an empty data helper unless `files` has one, and no cutscenes.
  void BootEditor(Files files = {}) {
    files.emplace("scripts/EditorUse/EditorDataHelper.lua", "EditorHelper = { GetData = function() end }");
    files.insert(kNoCutscenes.begin(), kNoCutscenes.end());
    Boot(files);
    Scene::Open("editor");
    PlayMode::BeginEditing();
  }

  StageEditor& LoadBlank(int cells = 32, Vec3 cellSize = {2, 1, 2}) {
    BootEditor();
    editor = EditorRoot::GetStageEditor();
    editor->LoadStage(Blank(cells, cellSize), nullptr);
    return *editor;
  }

  /// Clicks the first control showing `text`; false when no control shows it.
  bool Click(std::string_view text) {
    const std::optional<Rect> at = Gui::Find(text);
    if (!at) return false;
    InputInjector::MoveMouse(at->Center());
    InputInjector::Tap(InputKey::MouseLeft);
    Step(3);
    return true;
  }

  Handle<StageEditor> editor;
};

}  // namespace quorvel::test
