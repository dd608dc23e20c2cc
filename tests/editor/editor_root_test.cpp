#include "editor_test.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "core/instance_creator.h"
#include "scene/scene_obj.h"

namespace quorvel {
namespace {

using test::EditorTest;

TEST_F(EditorTest, InTheGamesOwnSceneTheRootStaysIdle) {
  Boot();
  EXPECT_FALSE(EditorRoot::Instance()->RootInited());
  EXPECT_FALSE(SceneObjFactory::allFactorys().Contains(&reflect::TypeOf<AreaPointData>()));
}

TEST_F(EditorTest, TheRootHandsOutOneStageEditor) {
  BootEditor();
  const Handle<EditorRoot> root = EditorRoot::Instance();
  EXPECT_EQ(root->GetSceneObject()->Name(), EditorRoot::ROOT_NAME);
  EXPECT_TRUE(root->RootInited());
  const Handle<StageEditor> editor = EditorRoot::GetStageEditor();
  EXPECT_EQ(EditorRoot::GetStageEditor(), editor);
  EXPECT_EQ(editor->GetSceneObject()->Name(), StageEditor::STAGE_EDITOR);
  EXPECT_EQ(editor->GetTransform()->Parent(), root->GetTransform());
  EXPECT_EQ(root->GetTransform()->ChildCount(), 1);
}

TEST_F(EditorTest, AChildWithoutTheComponentGetsOne) {
  BootEditor();
  const Handle<SceneObject> object = InstanceCreator::New(EditorRoot::ROOT_NAME);
  const Handle<SceneObject> child = InstanceCreator::New(StageEditor::STAGE_EDITOR);
  child->GetTransform()->SetParent(object->GetTransform());
  const Handle<StageEditor> editor = EditorRoot::GetStageEditor();
  EXPECT_EQ(editor->GetSceneObject(), child);
  EXPECT_EQ(object->GetTransform()->ChildCount(), 1);
}

TEST_F(EditorTest, TheHelperAnswersFromTheDataTables) {
  Install({{"scripts/EditorUse/EditorDataHelper.lua",
            "EditorHelper = { GetData = function(t, id, key) if id == '7' then return 'llama', 2 end end }"}});
  StartClient();
  Scene::Open("editor");
  EditorRoot::Instance();
  const std::vector<reflect::Value> found = EditorScriptHelper::GetData("npc_template", "7", "model");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].As<std::string>(), "llama");
  EXPECT_TRUE(EditorScriptHelper::GetData("npc_template", "8", "model").empty());
  EXPECT_EQ(log.TakeErrors("data is nil please check data npc_template,8,model"), 1);
  EXPECT_TRUE(EditorScriptHelper::GetDataRouteIDByMobID("1").empty());
  EXPECT_EQ(log.TakeErrors("data is nil please check data 1"), 1);
}

TEST_F(EditorTest, AFailedStartStillMarksTheRootStarted) {
  Boot();  // the game has no helper script
  Scene::Open("editor");
  const Handle<EditorRoot> root = EditorRoot::Instance();
  EXPECT_EQ(log.TakeErrors("EditorRoot::InitRoot hit Exception"), 1);
  log.TakeErrors("mainCam is null");  // the editor scene has no camera of the game's
  log.TakeErrors("EditorDataHelper");
  EXPECT_TRUE(root->RootInited());
  root->ReleaseRoot();
  Step();
  log.TakeErrors("mainCam is null");  // the game's client makes its graphics again, without a camera here
  EXPECT_FALSE(root->RootInited());
  EXPECT_FALSE(SceneObjFactory::allFactorys().Contains(&reflect::TypeOf<MonsterPointData>()));
  StopEngine();
  log.TakeErrors("mainCam is null");
}

}  // namespace
}  // namespace quorvel
