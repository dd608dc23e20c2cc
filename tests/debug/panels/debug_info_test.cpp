/*
 * Exercises the on-screen debug panel as a user and a script would: a script creates it, injected
 * mouse input clicks its labels, the game steps, and the drawn text, button list or log is read
 * back. The window flags sit on the shared instance behind DebugInfo::Instance(), while the show
 * flag, the log and the button list are reached statically. Drawing and input take effect as
 * frames pass, so the tests step between a change and a look at the screen. The log text itself
 * can be read straight after a line is added.
 */
#include "debug/panels/debug_info.h"
#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "scene/terrain/terrain_obj.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

class DebugInfoTest : public test::GameTest {
 protected:
  DebugInfoTest() : GameTest({ScreenDevice::OffScreen, 800, 600}) {}
  // Takes the point to press from the drawn label, so the text must already be on screen. The
  // steps after the tap let the panel handle it and draw again before the caller looks.
  void Click(std::string_view text) {
    InputInjector::MoveMouse(Gui::Find(text).value().Center());
    InputInjector::Tap(InputKey::MouseLeft);
    Step(2);
  }
};

TEST_F(DebugInfoTest, TheToggleShowsTheBlockAndThePerformanceMenuKeepsItsOrder) {
  Boot();
  // The second Create must leave a working panel too.
  Lua("DebugInfo.Create() DebugInfo.Create()");
  Step(2);
  EXPECT_TRUE(Gui::Find(">>>"));
  EXPECT_FALSE(Gui::Find("帧率:"));
  Click(">>>");
  ASSERT_TRUE(Gui::Find("帧率:"));
  const Handle<DebugInfo> panel = DebugInfo::Instance();
  EXPECT_TRUE(panel->InfoText().ends_with("\n延迟时间: 0ms"));
  panel->showParticleInfo = true;
  EXPECT_TRUE(text::Contains(panel->InfoText(), "\n粒子数量:0\n粒子系统数量:0"));
  // Each line of the block has its English line beside it.
  Step();
  EXPECT_TRUE(Gui::Find("Frames a second\nParticles\nParticle systems\nDelay"));
  // Equal numbers of line breaks keep each English line level with its Chinese one.
  EXPECT_EQ(std::ranges::count(panel->InfoText(), '\n'), std::ranges::count(panel->EnglishInfoText(), '\n'));

  Click("帧率:");
  Step();
  EXPECT_EQ(DebugInfo::ShownButtons(), std::vector<std::string>{"性能相关"});
  const std::vector<std::string> menu = {"隐藏CombineObj",  "隐藏LodMeshObj",  "隐藏WaterObj", "隐藏TerrainObj",
                                         "隐藏TemplateObj", "隐藏DynamicMesh", "关闭阴影",     "返回主菜单"};
  // The second round proves that going back to the main menu and entering again neither reorders
  // nor doubles the buttons.
  for (int round = 0; round < 2; ++round) {
    Click("性能相关");
    Step();
    EXPECT_EQ(DebugInfo::ShownButtons(), menu);
    EXPECT_TRUE(Gui::Find("Hide TerrainObj"));
    EXPECT_TRUE(Gui::Find("Back to the main menu"));
    Click("隐藏TerrainObj");
    Step();
    std::vector<std::string> toggled = menu;
    // Index 3 is the TerrainObj entry. Its caption flips in place between hide and show, and the
    // other seven stay where they were.
    toggled[3] = "显示TerrainObj";
    EXPECT_EQ(DebugInfo::ShownButtons(), toggled);
    EXPECT_FALSE(TerrainObj::show);
    Click("显示TerrainObj");
    Step();
    EXPECT_EQ(DebugInfo::ShownButtons(), menu);
    Click("返回主菜单");
    Step();
    EXPECT_EQ(DebugInfo::ShownButtons(), std::vector<std::string>{"性能相关"});
  }
}

TEST_F(DebugInfoTest, TheLogDropsAThirdPastItsLimit) {
  Boot();
  DebugInfo::AddDebugLog(std::string(8191, 'a'));  // 8192 with its line end
  // The trim looks at the size before the new line goes in. A log of 8192 is still within the
  // limit, so this line brings it to 8194 untrimmed.
  DebugInfo::AddDebugLog("b");
  EXPECT_EQ(DebugInfo::DebugText().size(), 8194u);
  // This call finds 8194 characters, drops 8194 / 3 = 2731 of them from the front and then adds
  // two, which leaves 5465. The newest lines survive.
  DebugInfo::AddDebugLog("c");
  EXPECT_EQ(DebugInfo::DebugText().size(), 8194u - 8194u / 3 + 2);
  EXPECT_TRUE(DebugInfo::DebugText().ends_with("b\nc\n"));
}

TEST_F(DebugInfoTest, TheScriptsOpenTheLogAndMemoryWindowsAndAddLinesAtAnyTime) {
  Boot();
  Lua("DebugInfo.Create()");
  DebugInfo::s_bShowDebugInfo = true;
  const Handle<DebugInfo> panel = DebugInfo::Instance();
  panel->m_bEnableDebugWindow = panel->m_bEnableProfilerWindow = true;
  DebugInfo::AddDebugLog("fog over the hills");
  Step(2);
  EXPECT_TRUE(Gui::Find("fog over the hills"));
  EXPECT_TRUE(Gui::Find("使用堆大小"));
  EXPECT_TRUE(Gui::Find("脚本占用"));
  // A line added outside the panels' pass is measured when the window draws next.
  Lua("DebugInfo.AddDebugLog('rain at dusk')");
  Step(2);
  EXPECT_TRUE(Gui::Find("rain at dusk"));
  // The window's two buttons sit in its title bar, and clicks there reach them.
  Click("Clear");
  Step();
  EXPECT_FALSE(Gui::Find("rain at dusk"));
  DebugInfo::AddDebugLog("rain at dusk");
  Step();
  Click("X");
  EXPECT_FALSE(panel->m_bEnableDebugWindow);
  Step();
  EXPECT_FALSE(Gui::Find("rain at dusk"));
  EXPECT_TRUE(Gui::Find("使用堆大小"));
}

TEST_F(DebugInfoTest, AButtonAddedAgainBeforeItShowsKeepsItsPlace) {
  Boot();
  Lua("DebugInfo.Create()");
  DebugInfo::s_bShowDebugInfo = true;
  DebugInfo::Instance()->m_bShowDebugButtons = true;
  Step(2);
  // The second A arrives before a frame has drawn the first. It must neither add a second button
  // nor move A behind B.
  Lua("DebugInfo.AddCustomButton('A', nil) DebugInfo.AddCustomButton('B', nil) DebugInfo.AddCustomButton('A', nil)");
  Step(2);
  EXPECT_EQ(DebugInfo::ShownButtons(), (std::vector<std::string>{"性能相关", "A", "B"}));
}

TEST_F(DebugInfoTest, TheLogScrollsToItsEndOnlyWhenALineArrives) {
  Boot();
  Lua("DebugInfo.Create()");
  DebugInfo::s_bShowDebugInfo = true;
  const Handle<DebugInfo> panel = DebugInfo::Instance();
  panel->m_bEnableDebugWindow = true;
  // Sixty lines are more than the window can show at once, so the view has somewhere to scroll.
  for (int i = 0; i < 60; ++i) DebugInfo::AddDebugLog(fmt::format("shore {}", i));
  Step(3);
  // The first line's height on screen moves with the scroll position, so it serves as the measure
  // of it.
  const auto labelY = [] { return Gui::Find("shore 0").value().y; };
  const float atEnd = labelY();
  const Rect window = panel->m_debugWindowRect;
  // The window's rectangle counts y downwards from the top and the mouse counts it upwards from
  // the bottom. On the 600 pixel screen a window at y 20 would give 600 - 170 = 430. The pointer
  // must lie over the window for the wheel to scroll it.
  InputInjector::MoveMouse({window.x + 150, Screen::Size().y - (window.y + 150)});
  InputInjector::TurnWheel({0, 5});
  Step(3);
  const float scrolledBack = labelY();
  EXPECT_NE(scrolledBack, atEnd);
  Step(3);
  EXPECT_EQ(labelY(), scrolledBack);  // the reader stays where he scrolled
  DebugInfo::AddDebugLog("shore 60");
  Step(3);
  EXPECT_NE(labelY(), scrolledBack);  // a new line scrolls to the end again
}

}  // namespace
}  // namespace quorvel
