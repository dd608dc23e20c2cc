#include "editor_window.h"
#include "content.h"
#include "editor_test.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "stage/stage_path_helper.h"

namespace quorvel {
namespace {

/// The editor's own application over a project whose stage is blank.
class EditorWindowTest : public test::EditorTest {
 public:
  EditorWindowTest() {
    sample::Content content(folder.Path("source"));
    content.Save(*Blank(), StagePathHelper::GetEditorStagePath(1));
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
};

TEST_F(EditorWindowTest, TheEditorOpensTheProjectsStageAndItsPanelsEditItInUndoSteps) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  ASSERT_TRUE(application->Inited());
  Step(3);
  StageEditor& stage = *EditorRoot::GetStageEditor();
  ASSERT_TRUE(stage.GetSceneData());
  EXPECT_TRUE(Gui::Find("Nothing to undo"));
  // The host's tool panels are drawn beside the window's own.
  EXPECT_TRUE(Gui::Find("Walk the stage"));
  EXPECT_TRUE(Gui::Find("New loop"));

  ASSERT_TRUE(Click("Add area"));
  ASSERT_EQ(stage.stage_area_target()->area_list.size(), 1u);
  EXPECT_TRUE(Gui::Find("Undo: Add area"));
  ASSERT_TRUE(Click("Add group"));
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), 1u);
  ASSERT_TRUE(Click("Undo (Ctrl+Z)"));
  EXPECT_TRUE(stage.monster_group_asset()->monster_list.empty());
  EXPECT_TRUE(Gui::Find("Undid Add monster group"));
  EXPECT_TRUE(Gui::Find("Unsaved edits"));

  ASSERT_TRUE(Click("Save (Ctrl+S)"));
  EXPECT_TRUE(Gui::Find("Saved Assets/"));  // only when every file was written
  EXPECT_TRUE(Gui::Find("Saved"));
  application->Release();
}

}  // namespace
}  // namespace quorvel
