#include "editor_window.h"
#include "content.h"
#include "editor_test.h"
#include "engine/base/files.h"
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
  // Empty panels say what they are for.
  for (const char* hint : {"No areas yet", "No monster groups yet", "No paths yet", "Brushes paint"}) {
    EXPECT_TRUE(Gui::Find(hint)) << hint;
  }
  // The window's own panels stand in the left column, the tools' in the right; the middle is the stage's.
  const float width = static_cast<float>(Screen::Width());
  for (const char* control : {"Save (Ctrl+S)", "Add area", "Add group"}) {
    ASSERT_TRUE(Gui::Find(control)) << control;
    EXPECT_LT(Gui::Find(control)->XMax(), width / 4) << control;
  }
  for (const char* control : {"Walk the stage", "New loop", "Brushing"}) {
    ASSERT_TRUE(Gui::Find(control)) << control;
    EXPECT_GT(Gui::Find(control)->x, width * 3 / 4) << control;
  }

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

TEST_F(EditorWindowTest, ASaveThatFailsSaysWhyInTheWindowAndKeepsTheEdits) {
  BootEditor();
  EditorApplication::project = {AssetFolder(), 1};
  const Ref<IApplication> application = EditorApplication::Make();
  application->Init();
  Step(3);
  ASSERT_TRUE(Click("Add area"));
  // A folder where the stage's file should go cannot be replaced.
  const std::string stage = AssetFolder() + "/" + StagePathHelper::GetEditorStagePath(1);
  files::Remove(stage);
  files::CreateFolder(stage);
  ASSERT_TRUE(Click("Save (Ctrl+S)"));
  EXPECT_TRUE(Gui::Find("Saving failed"));
  EXPECT_TRUE(Gui::Find(StagePathHelper::GetEditorStagePath(1) + ": "));
  EXPECT_TRUE(Gui::Find("Unsaved edits"));
  EXPECT_EQ(log.TakeErrors("Saving prefab/stage/stage_1/stage_1.asset failed"), 1);
  application->Release();
}

}  // namespace
}  // namespace quorvel
