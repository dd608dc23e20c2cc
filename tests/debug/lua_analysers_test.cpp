#include "debug/lua_analysers.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>

#include <fmt/ranges.h>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using LuaAnalysersTest = test::GameTest;

// The sample's analyser, which times the running function between calls and returns.
std::string CpuAnalyser() {
  return files::ReadText(QUORVEL_SAMPLE_FOLDER "/scripts/LuaCPUPerformAnalyze/LuaCPUPerformAnalyzer.lua");
}

TEST_F(LuaAnalysersTest, TheReportNamesTheSlowFunctionFirst) {
  Boot({{"scripts/LuaCPUPerformAnalyze/LuaCPUPerformAnalyzer.lua", CpuAnalyser()}});
  Lua("Game.LuaCPUPerformAnalyze() Game.LuaCPUPerformAnalyze()");
  Step();
  const auto windows = EngineObject::AllOf<MBLuaCPUPerformAnalyze>();
  ASSERT_EQ(windows.size(), 1u);
  const Ref<MBLuaCPUPerformAnalyze> window = windows[0];
  window->_extraFileName = "boss/fight";
  window->Start();
  EXPECT_TRUE(window->IsStarted());
  Lua(R"(
    function SlowFunction() local x = 0 for i = 1, 3000000 do x = x + i end return x end
    function QuickFunction() return 1 end
    QuickFunction() SlowFunction() QuickFunction()
  )");
  const std::string path = window->Stop();
  EXPECT_FALSE(window->IsStarted());
  EXPECT_TRUE(path.starts_with(LuaAnalyserWindow::ReportFolder() + "LuaCPUPerformAnalyze-("));
  EXPECT_TRUE(path.ends_with(".txt"));
  EXPECT_TRUE(text::Contains(path, "-(boss_fight)-(0D00H00M"));
  ASSERT_TRUE(files::IsFile(path));
  EXPECT_TRUE(files::ReadText(path).starts_with("SlowFunction\t"));
  // The terminal says where the report went.
  EXPECT_TRUE(log.Contains("Lua CPUPerform Analyze wrote its report to " + path));
}

// The stop call is made in every state, as the close button makes it; the sample's helper writes its report, with no
// lines when nothing was measured, to the path that it is given.
TEST_F(LuaAnalysersTest, EveryStopAsksTheHelperForItsReport) {
  Boot({{"scripts/LuaCPUPerformAnalyze/LuaCPUPerformAnalyzer.lua", CpuAnalyser()}});
  Lua("Game.LuaCPUPerformAnalyze()");
  Step();
  const Ref<MBLuaCPUPerformAnalyze> window = EngineObject::AllOf<MBLuaCPUPerformAnalyze>().at(0);
  const std::time_t opened = window->StartTime();
  ASSERT_FALSE(window->IsStarted());
  const std::string unstarted = window->Stop();
  ASSERT_TRUE(files::IsFile(unstarted));
  EXPECT_EQ(files::ReadText(unstarted), "");
  EXPECT_EQ(window->StartTime(), opened);
  EXPECT_TRUE(log.Contains("Lua CPUPerform Analyze wrote its report to " + unstarted));
  files::Remove(unstarted);
}

class LuaAnalyserWindowTest : public test::GameTest {
 protected:
  LuaAnalyserWindowTest() : GameTest({ScreenDevice::OffScreen, 800, 600}) {}
};

// The close button asks for the report though no analysis ran; a helper that writes none leaves no file, and the
// terminal says where it was asked for one.
TEST_F(LuaAnalyserWindowTest, TheCloseButtonAsksTheHelperForAReportInEveryState) {
  Boot(
      {{"scripts/LuaMemoryAllocCheck/LuaMemoryAllocChecker.lua",
        "return { StartRecordAlloc = function() end, StopRecordAllocAndDumpStat = function(path) Asked = path end }"}});
  Lua("Game.LuaMemoryAllocStat()");
  Step(2);
  ASSERT_EQ(EngineObject::AllOf<MBLuaMemoryAllocCheck>().size(), 1u);
  InputInjector::MoveMouse(Gui::Find("X").value().Center());
  InputInjector::Tap(InputKey::MouseLeft);
  Step(2);
  EXPECT_TRUE(EngineObject::AllOf<MBLuaMemoryAllocCheck>().empty());
  const std::string asked = Lua<std::string>("return Asked or ''");
  EXPECT_TRUE(asked.starts_with(LuaAnalyserWindow::ReportFolder() + "LuaMemoryAllocStat-(")) << asked;
  EXPECT_FALSE(files::IsFile(asked));
  EXPECT_TRUE(log.Contains(LogKind::Warning, asked + ", which it did not write"));
}

// A game without the helper's script, or with one that fails, still closes the window: the script's error reaches the
// log as the frame's failure, and the window is gone.
TEST_F(LuaAnalyserWindowTest, TheCloseButtonClosesAWindowWhoseHelperCannotBeLoaded) {
  Boot({{"scripts/LuaMemoryAllocCheck/LuaMemoryAllocChecker.lua", "error('the helper is broken')"}});
  Lua("Game.LuaMemoryAllocStat()");
  Step(2);
  ASSERT_EQ(EngineObject::AllOf<MBLuaMemoryAllocCheck>().size(), 1u);
  InputInjector::MoveMouse(Gui::Find("X").value().Center());
  InputInjector::Tap(InputKey::MouseLeft);
  Step(2);
  EXPECT_TRUE(EngineObject::AllOf<MBLuaMemoryAllocCheck>().empty());
  EXPECT_GT(log.TakeErrors("the helper is broken"), 0);
}

// The rest of the frame, between the engine's calls into Lua, goes to no function, however long it takes; a function
// is charged its own time, not its callee's. All that is charged lies inside the engine's calls, on the processor's
// clock that the analyser reads, so the report adds up to no more than they took, however slow the machine; the
// engine's work between them lasts longer than all of them, so that a charge for it would show.
TEST_F(LuaAnalysersTest, TheReportChargesOnlyTheTimeInsideEachFunction) {
  Boot({{"scripts/LuaCPUPerformAnalyze/LuaCPUPerformAnalyzer.lua", CpuAnalyser()}});
  Lua("Game.LuaCPUPerformAnalyze()");
  Step();
  const Ref<MBLuaCPUPerformAnalyze> window = EngineObject::AllOf<MBLuaCPUPerformAnalyze>().at(0);
  const auto processorSeconds = [](const std::function<void()>& work) {
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  };
  Lua(R"(
    function SlowFunction() local x = 0 for i = 1, 3000000 do x = x + i end return x end
    function Caller() return SlowFunction() + SlowFunction() end
    function QuickFunction() return 1 end
  )");
  const double gapSeconds = std::max(0.5, 4 * processorSeconds([&] { Lua("Caller()"); }));

  window->Start();
  double inLua = processorSeconds([&] { Lua("for _ = 1, 3 do QuickFunction() end"); });
  const std::clock_t gapStart = std::clock();
  while (static_cast<double>(std::clock() - gapStart) / CLOCKS_PER_SEC < gapSeconds) {
  }
  inLua += processorSeconds([&] { Lua("Caller()"); });
  std::string report;
  inLua += processorSeconds([&] { report = files::ReadText(window->Stop()); });
  std::map<std::string, double> spent;
  for (const std::string& line : text::Split(report, '\n', text::Empties::Drop)) {
    const std::vector<std::string> fields = text::Split(line, '\t');
    spent[fields.at(0)] = std::stod(fields.at(1));
  }
  double total = 0;
  for (const auto& [name, seconds] : spent) total += seconds;
  // The report's figures are printed by Lua, to 14 digits.
  EXPECT_LE(total, inLua + 1e-6) << fmt::format("{} of {} s in Lua, beside a gap of {} s", spent, inLua, gapSeconds);
  EXPECT_GT(spent["SlowFunction"], 0);
  EXPECT_LT(spent["Caller"], spent["SlowFunction"]);
  EXPECT_LT(spent["QuickFunction"], spent["SlowFunction"]);
}

TEST_F(LuaAnalysersTest, ReportNamesCountDaysAndLeaveOutAnEmptyExtra) {
  const std::time_t start = 1'000'000;
  const std::string path =
      LuaAnalyserWindow::ReportPath(MBLuaMemoryAllocCheck::kKind, "", start, start + 26 * 3600 + 3 * 60 + 9);
  EXPECT_TRUE(path.ends_with(")-(1D02H03M09S).txt")) << path;
  EXPECT_EQ(std::count(path.begin(), path.end(), '('), 2);
  EXPECT_TRUE(text::Contains(path, "/lua_memory_dump/LuaMemoryAllocStat-("));
}

}  // namespace
}  // namespace quorvel
