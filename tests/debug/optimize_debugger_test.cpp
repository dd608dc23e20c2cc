/*
 * Checks the optimisation panel at three levels. The queue parser runs on a bare panel without a
 * game; the panel in a booted game is opened from Lua, clicked and put through its automatic test;
 * and the static switch functions are compared with the engine flags they set. Those flags are
 * static and outlive a test, so they are put back to false at the end.
 */
#include "debug/optimize_debugger.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/render/quality.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

class OptimizeDebuggerTest : public test::GameTest {
 protected:
  OptimizeDebuggerTest() : GameTest({ScreenDevice::OffScreen, 700, 550}) {}
};

TEST(OptimizeQueuesTest, TypedQueuesBecomeRangesAndARunDescription) {
  OptimizeDebugger panel;
  // Spaces around an entry are ignored, while a word and a range that runs backwards are dropped.
  // Queue 7 lies between 5 and 10, so its check shows that 10-5 is not turned round.
  panel._szBlockedRenderQueue = "2000, 3000-3002 ,x, 10-5";
  panel._BlockRenderQueues();
  EXPECT_EQ(panel._szBlockedRenderQueueDesc, "blocked queues: \n2000,3000-3002");
  EXPECT_TRUE(panel.IsQueueBlocked(3001));
  EXPECT_FALSE(panel.IsQueueBlocked(2999));
  EXPECT_FALSE(panel.IsQueueBlocked(7));

  // Blank input keeps the earlier queues, whereas input without a single valid entry, as in the
  // next case, clears them.
  panel._szBlockedRenderQueue = "   ";
  panel._BlockRenderQueues();
  EXPECT_EQ(panel._szBlockedRenderQueueDesc, "blocked queues: \n2000,3000-3002");
  panel._szBlockedRenderQueue = "x,1-2-3";
  panel._BlockRenderQueues();
  EXPECT_EQ(panel._szBlockedRenderQueueDesc, "blocked queues: \n");
  EXPECT_TRUE(panel._setBlockedRenderQueue.empty());

  panel._szBlockedRenderQueue = "0-2147483647, -5, -4--1, 3";  // the whole range stays one entry
  // The 3 falls inside the range and adds no entry. -5 is blocked though the description omits it,
  // and -4--1 blocks nothing, as -3 shows.
  panel._BlockRenderQueues();
  EXPECT_EQ(panel._szBlockedRenderQueueDesc, "blocked queues: \n0-2147483647");
  // The largest int is the range's inclusive end; a loop counting up to it with an int would
  // overflow.
  EXPECT_TRUE(panel.IsQueueBlocked(2147483647));
  EXPECT_TRUE(panel.IsQueueBlocked(-5));
  EXPECT_FALSE(panel.IsQueueBlocked(-3));
}

TEST_F(OptimizeDebuggerTest, AClickSwitchesTheUICameraOffAndTheAutoTestVisitsEachCondition) {
  Boot();
  if (!SceneObject::Find("Main")) SceneObject::Create("Main");
  const Handle<SceneObject> uiCamera =
      SceneObject::Find("UICamera") ? SceneObject::Find("UICamera") : SceneObject::Create("UICamera");
  Lua("Game.OptimizeDebug(1)");
  Step(3);
  const auto panel = SceneObject::Find("Main")->GetComponent<OptimizeDebugger>();
  ASSERT_TRUE(panel && panel->Enabled());
  EXPECT_EQ(panel->_FpsInfo(), "fps:0");
  InputInjector::MoveMouse(Gui::Find("停止UI绘制").value().Center());
  InputInjector::Tap(InputKey::MouseLeft);
  Step(3);
  EXPECT_FALSE(uiCamera->ActiveSelf());
  EXPECT_TRUE(panel->_conditionActive[2]);
  EXPECT_EQ(panel->_FpsInfo(), "停止UI绘制\nfps:0");
  Lua("Game.OptimizeDebug(0)");
  EXPECT_FALSE(panel->Enabled());
  // Closing the panel does not undo its switches, so the camera stays off until the automatic test
  // resets them.
  EXPECT_FALSE(uiCamera->ActiveSelf());

  panel->_AutoTest();
  // Counts the updates that return false; the one that ends the loop is added below, so 25 + 1 =
  // 26.
  int calls = 0;
  while (!panel->_autoTest->Update(0.5f)) ++calls;
  EXPECT_EQ(calls + 1, 26);
  // Four samples at 0.5 s each make the 2 s that the result names.
  for (const auto& samples : panel->_autoTest->_conditionFps) EXPECT_EQ(samples.size(), 4u);
  EXPECT_TRUE(uiCamera->ActiveSelf());  // every switch is off at the end
  EXPECT_TRUE(panel->_autoTest->Result().starts_with("2s 平均fps:"));
}

TEST_F(OptimizeDebuggerTest, TheSwitchesReachTheEnginesNamedSwitchesAndTheMainCamerasOwn) {
  Boot();
  const Handle<Camera> camera = Camera::Main();
  ASSERT_TRUE(camera);
  const auto engineSwitches = [] {
    return std::array{QualitySwitches::enableSkipAnimationFrame, QualitySwitches::disableParticleSystemRender,
                      QualitySwitches::disableParticleSystemUpdate, QualitySwitches::skipTransparentRender};
  };
  EXPECT_TRUE(OptimizeDebugger::_StopAnimation(true));
  EXPECT_TRUE(OptimizeDebugger::_StopParticle(true));
  EXPECT_TRUE(OptimizeDebugger::_StopTranslucence(true));
  // Three calls set four flags because the particle switch covers both rendering and updating. The
  // extra parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(engineSwitches(), (std::array{true, true, true, true}));
  EXPECT_TRUE(camera->skipTransparentRender);
  Step(2);
  EXPECT_FALSE(OptimizeDebugger::_StopAnimation(false));
  EXPECT_FALSE(OptimizeDebugger::_StopParticle(false));
  EXPECT_FALSE(OptimizeDebugger::_StopTranslucence(false));
  EXPECT_EQ(engineSwitches(), (std::array{false, false, false, false}));
  EXPECT_FALSE(camera->skipTransparentRender);
  EXPECT_EQ(Lua<bool>("QualitySettings.skipTransparentRender = true; return QualitySettings.skipTransparentRender"),
            true);
  // Lua wrote to the engine's static flag, which would otherwise stay on for later tests.
  QualitySwitches::skipTransparentRender = false;
}

}  // namespace
}  // namespace quorvel
