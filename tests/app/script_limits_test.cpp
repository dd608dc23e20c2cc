#include <gmock/gmock.h>
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "support/emulator.h"
#include "support/game/game_test.h"
#include "support/program.h"

namespace quorvel {
namespace {

using testing::Contains;
using testing::HasSubstr;

class ScriptLimitsTest : public test::GameTest {
 public:
  /// Runs the real client, headless, on the installed game with a home of its own; answers its exit code and output.
  std::pair<int, std::vector<std::string>> RunClient(const std::string& home) {
    const test::ProgramRun run =
        test::RunProgram(test::BuiltProgram({QUORVEL_CLIENT, "--verbose", "--headless", "--size", "64x64", "--frames",
                                             "3000", "--content", Folders::Content(), "--home", home}));
    return {run.code, run.lines};
  }
};

// A handler that never returns and one that keeps 4 MiB a frame, under the limits that the launcher's settings give.
TEST_F(ScriptLimitsTest, TheClientEndsARunawayCallAndRefusesTheHeapBeyondItsCeilingAndPlaysOn) {
  Install({{"scripts/Init.lua", R"(
    frames, hog, Main = 0, {}, {}
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 3 then
        Console.Info("looping")
        while true do end
      end
    end)
    UpdateEvent:Add(function()
      if frames > 5 and hog then hog[#hog + 1] = string.rep(tostring(frames), 2 * 2^20) end
    end)
    UpdateEvent:Add(function()
      if frames == 40 then
        hog = nil
        collectgarbage()
        Console.Info("played on")
      end
    end)
    function Main.Update()
      if frames == 41 then Engine.Quit() end
    end)"}});
  const std::string home = folder.Path("client-home");
  // Where the launcher keeps the settings that it has read from the package.
  files::CreateFolder(home + "/productdata");
  files::WriteText(home + "/productdata/launcher_setting.json", R"({"infos": [{"type": "script_limits", "kvs": [
      {"k": "max_call_seconds", "v": "1.5"}, {"k": "max_heap_mib", "v": "48"}]}]})");

  const auto [exitCode, lines] = RunClient(home);
  const auto has = [&](std::string_view piece) {
    return std::ranges::count_if(lines, [&](const std::string& line) { return text::Contains(line, piece); });
  };
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(has("looping"), 1);
  EXPECT_EQ(has("UpdateEvent handler the function at Init.lua:3: Init.lua:7: the call from the engine has run for "
                "more than 1.5 s"),
            1);
  EXPECT_GE(has("UpdateEvent handler the function at Init.lua:10: not enough memory"), 1);
  EXPECT_GE(has("The Lua heap holds"), 1);
  EXPECT_EQ(has("played on"), 1);
}

}  // namespace
}  // namespace quorvel
