/*
 * Loads small scene templates through the script interface and checks which of them are present
 * and whether the main light is on. A second test reads the singleton's members from a script and
 * releases it.
 */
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
  // Each template gets a child with a name of its own, by which the scene can be searched for it
  // later.
  for (const char* name : {"a", "b"}) {
    const Handle<SceneObject> root = SceneObject::CreateDormant(name);
    SceneObject::Create(fmt::format("Baked_{}", name), root->GetTransform());
    SaveTemplate(*root, AssetFolder(), fmt::format("scenes/{}.prefab", name));
    DestroyNow(root);
  }
  Boot();
  Lua(R"(SceneManager.Instance:LoadSceneForLightMap("scenes/a.prefab", true, 1)
         SceneManager.Instance:LoadSceneForLightMap("scenes/b.prefab", false, 1))");
  SceneManager& scenes = SceneManager::Instance();
  EXPECT_TRUE(scenes.IsLoaded("scenes/a.prefab") && scenes.IsLoaded("scenes/b.prefab"));
  const Handle<Light> sun = GameGraphics::Instance().SceneLight();
  // The second call passed false, and that decides, although the first passed true. Unloading a
  // scene turns the light on again even while the other one stays loaded.
  EXPECT_FALSE(sun->Enabled());
  Lua(R"(SceneManager.Instance:UnLoadSceneForLightMap("scenes/a.prefab"))");
  EXPECT_TRUE(sun->Enabled());
  EXPECT_TRUE(scenes.IsLoaded("scenes/b.prefab"));
  // The unload has only started.
  EXPECT_TRUE(SceneObject::Find("Baked_a"));
  Step(1);
  EXPECT_FALSE(SceneObject::Find("Baked_a"));
  EXPECT_TRUE(SceneObject::Find("Baked_b"));
  // Mode 0 replaces what was loaded.
  scenes.LoadSceneForLightMap("scenes/a.prefab", false, 0);
  EXPECT_FALSE(scenes.IsLoaded("scenes/b.prefab"));
  scenes.LoadSceneForLightMap("scenes/missing.prefab", false, 1);
  EXPECT_EQ(log.TakeErrors("missing"), 1);
  // A positive result for 3 against 5 means that the larger id sorts first.
  EXPECT_EQ(NodeIDComparer().Compare(3, 5), 1);
}

TEST_F(LightMapTest, TheScriptsReachTheSingletonsMembers) {
  Boot();
  EXPECT_EQ(Lua<std::string>("return SceneManager.InstanceName"), "!_SceneManager");
  EXPECT_TRUE(Lua<bool>("return SceneManager.Instance ~= nil and SceneManager.HasInstance"));
  EXPECT_FALSE(Lua<bool>("return SceneManager.Instance.IsRelease"));
  Lua("SceneManager.Instance:Release()");
  EXPECT_FALSE(Lua<bool>("return SceneManager.HasInstance"));
}

}  // namespace
}  // namespace quorvel
