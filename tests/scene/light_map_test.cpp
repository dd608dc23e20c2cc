#include "engine/assets/asset_file.h"
#include "engine/render/scene/light.h"
#include "engine/scene/scene_object.h"
#include "graphics/game_graphics.h"
#include "scene/light_map_scenes.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using LightMapTest = test::GameTest;

TEST_F(LightMapTest, ScenesLoadAtOnceAndTheMainLightFollowsTheLastCall) {
  for (const char* name : {"a", "b"}) {
    const Handle<SceneObject> root = SceneObject::CreateDormant(name);
    SceneObject::Create("Baked", root->GetTransform());
    SaveTemplate(*root, AssetFolder(), fmt::format("scenes/{}.prefab", name));
    DestroyNow(root);
  }
  Boot();
  Lua(R"(SceneManager.Instance:LoadSceneForLightMap("scenes/a.prefab", true, 1)
         SceneManager.Instance:LoadSceneForLightMap("scenes/b.prefab", false, 1))");
  SceneManager& scenes = SceneManager::Instance();
  EXPECT_TRUE(scenes.IsLoaded("scenes/a.prefab") && scenes.IsLoaded("scenes/b.prefab"));
  const Handle<Light> sun = GameGraphics::Instance().SceneLight();
  EXPECT_FALSE(sun->Enabled());
  Lua(R"(SceneManager.Instance:UnLoadSceneForLightMap("scenes/a.prefab"))");
  EXPECT_TRUE(sun->Enabled());
  EXPECT_TRUE(scenes.IsLoaded("scenes/b.prefab"));
  // Mode 0 replaces what was loaded.
  scenes.LoadSceneForLightMap("scenes/a.prefab", false, 0);
  EXPECT_FALSE(scenes.IsLoaded("scenes/b.prefab"));
  scenes.LoadSceneForLightMap("scenes/missing.prefab", false, 1);
  EXPECT_EQ(log.TakeErrors("missing"), 1);
  EXPECT_EQ(NodeIDComparer().Compare(3, 5), 1);
}

}  // namespace
}  // namespace quorvel
