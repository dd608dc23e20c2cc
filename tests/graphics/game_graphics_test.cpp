/*
 * Reads five singletons and some class constants through scripts, to check the names, instances
 * and release flags that scripts see.
 */
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, TheScriptsReadTheSingletonsState) {
  Start();
  for (const char* name : {"GameGraphics", "RenderTargetManager", "LightManager", "ShadowManager", "GameScene"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Lua<std::string>(fmt::format("return {}.InstanceName", name)), fmt::format("!_{}", name));
    EXPECT_TRUE(Lua<bool>(fmt::format("return {0}.Instance ~= nil and {0}.HasInstance", name)));
    EXPECT_FALSE(Lua<bool>(fmt::format("return {}.Instance.IsRelease", name)));
    // An assignment that raises an error makes pcall return false, so this shows that scripts
    // cannot write the property.
    EXPECT_FALSE(Lua<bool>(fmt::format("return (pcall(function() {}.HasInstance = false end))", name)));
  }
  EXPECT_EQ(Lua<std::string>("return ShadowManager.SHADOW_MESH .. ShadowManager.SHADOW_REAL_TIME"), "ShadowMesh2");
  EXPECT_EQ(Lua<std::string>("return DistortionCamera.SCENE_COPY_RT .. DistortionCamera.PARAM_SCENE_COPY"),
            "@SceneCopy_G_SceneCopy");
}

}  // namespace
}  // namespace quorvel
