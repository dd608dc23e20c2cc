/*
 * Checks that a shader list with one missing entry still loads the next one, and that the quality
 * settings reject or clamp values out of range when scripts set them.
 */
#include "graphics/shader_manager.h"
#include "graphics/game_quality_setting.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, AnUnknownShaderLineIsSkippedAndSettingsKeepTheirBounds) {
  Start({{"files/asset/shaders.txt", "missing.shader\nshaders/post/glow.shader\n"}});
  EXPECT_EQ(log.TakeErrors("missing.shader"), 1);
  EXPECT_TRUE(ShaderManager::Instance().Find("Post/Glow"));
  EXPECT_EQ(GameQualitySetting::ScreenScale(), 1);
  // The call raises a script error, which pcall turns into false.
  EXPECT_FALSE(Lua<bool>("return (pcall(GameQualitySetting.SetLayerDis, 32, 5))"));
  EXPECT_EQ(Lua<float>("GameQualitySetting.MaxResolution = 0.5 return GameQualitySetting.MaxResolution"), 0.7f);
}

}  // namespace
}  // namespace quorvel
