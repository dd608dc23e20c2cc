/*
 * Checks that a new screen size reaches the script's handler, puts the resolution ratio back to 1
 * and gives the smoothing history the new width.
 */
#include "graphics/cameras/dynamic_resolution.h"
#include "graphics/cameras/temporal_anti_aliasing.h"
#include "graphics/game_quality_setting.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, AResizeReachesTheScriptsAndResetsResolutionAndHistory) {
  Start({{"scripts/GamePlay/GameResolution.lua", "return { onResolutionChange = function(w) heard = w end }"}});
  Main().taaEnable = true;
  GameQualitySetting::DestRenderCost = 21;
  GameQualitySetting::ResolutionDirty = true;
  StepSeconds(1.5f);
  // The ratio must have left 1 here, or the later check would prove nothing.
  EXPECT_FLOAT_EQ(Main().dynamicResolution()->m_ratio, 0.6f);
  Screen::SetResolution(96, 48);
  Step();
  EXPECT_EQ(Lua<int>("return heard"), 96);
  EXPECT_EQ(Main().dynamicResolution()->m_ratio, 1);
  EXPECT_EQ(Main().taa()->History()->Width(), 96);
}

}  // namespace
}  // namespace quorvel
