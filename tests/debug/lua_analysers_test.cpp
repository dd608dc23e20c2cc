#include "debug/lua_analysers.h"

#include <ctime>
#include <map>

#include <fmt/ranges.h>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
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

// A report is written only for an analysis that ran and measured something; else the terminal says why there is none.
TEST_F(LuaAnalysersTest, NoEmptyReportIsWrittenAndTheTerminalSaysWhy) {
  // A helper that measures nothing, and so writes nothing.
  Boot({{"scripts/LuaCPUPerformAnalyze/LuaCPUPerformAnalyzer.lua",
         "return { StartAnalyze = function() end, StopAnalyze = function() end }"}});
  Lua("Game.LuaCPUPerformAnalyze()");
  Step();
  const Ref<MBLuaCPUPerformAnalyze> window = EngineObject::AllOf<MBLuaCPUPerformAnalyze>().at(0);
  EXPECT_EQ(window->Stop(), "");
  EXPECT_TRUE(log.Contains("Lua CPUPerform Analyze was not started, so it wrote no report"));
  window->Start();
  EXPECT_EQ(window->Stop(), "");
  EXPECT_TRUE(log.Contains("Lua CPUPerform Analyze measured nothing, so it wrote no report"));
  EXPECT_FALSE(window->IsStarted());
  EXPECT_TRUE(files::ListFiles(LuaAnalyserWindow::ReportFolder()).empty());
}

// The rest of the frame, between the engine's calls into Lua, goes to no function, however long it takes; a function
// is charged its own time, not its callee's.
TEST_F(LuaAnalysersTest, TheReportChargesOnlyTheTimeInsideEachFunction) {
  Boot({{"scripts/LuaCPUPerformAnalyze/LuaCPUPerformAnalyzer.lua", CpuAnalyser()}});
  Lua("Game.LuaCPUPerformAnalyze()");
  Step();
  const Ref<MBLuaCPUPerformAnalyze> window = EngineObject::AllOf<MBLuaCPUPerformAnalyze>().at(0);
  window->Start();
  Lua(R"(
    function SlowFunction() local x = 0 for i = 1, 3000000 do x = x + i end return x end
    function Caller() return SlowFunction() + SlowFunction() end
    function QuickFunction() return 1 end
    for _ = 1, 3 do QuickFunction() end
  )");
  // The engine's own work, on the processor's clock that the analyser reads.
  const std::clock_t gapStart = std::clock();
  constexpr double kGapSeconds = 0.5;
  while (static_cast<double>(std::clock() - gapStart) / CLOCKS_PER_SEC < kGapSeconds) {
  }
  Lua("Caller()");
  std::map<std::string, double> spent;
  for (const std::string& line : text::Split(files::ReadText(window->Stop()), '\n', text::Empties::Drop)) {
    const std::vector<std::string> fields = text::Split(line, '\t');
    spent[fields.at(0)] = std::stod(fields.at(1));
  }
  double total = 0;
  for (const auto& [name, seconds] : spent) total += seconds;
  EXPECT_LT(total, kGapSeconds / 2) << fmt::format("{}", spent);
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
