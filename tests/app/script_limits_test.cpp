#include <gmock/gmock.h>

#include <algorithm>
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/script/script_state.h"
#include "support/emulator.h"
#include "support/game/game_test.h"
#include "support/program.h"

namespace quorvel {
namespace {

class ScriptLimitsTest : public test::GameTest {
 public:
  /// Runs the real client, headless, on the installed game with a home of its own; answers its exit code, and keeps
  /// its output in `lines`.
  int RunClient(const std::string& home) {
    const test::ProgramRun run =
        test::RunProgram(test::BuiltProgram({QUORVEL_CLIENT, "--verbose", "--headless", "--size", "64x64", "--frames",
                                             "3000", "--content", Folders::Content(), "--home", home}));
    lines = run.lines;
    return run.code;
  }

  /// How many lines of the output hold all of `pieces`.
  int64_t Count(std::initializer_list<std::string_view> pieces) const {
    return std::ranges::count_if(lines, [&](const std::string& line) {
      return std::ranges::all_of(pieces, [&](std::string_view piece) { return text::Contains(line, piece); });
    });
  }
  int64_t Count(std::string_view piece) const { return Count({piece}); }

  std::vector<std::string> lines;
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

  EXPECT_EQ(RunClient(home), 0);
  EXPECT_EQ(Count("looping"), 1);
  EXPECT_EQ(Count("UpdateEvent handler the function at Init.lua:3: Init.lua:7: the call from the engine has run for "
                  "more than 1.5 s"),
            1);
  EXPECT_GE(Count("UpdateEvent handler the function at Init.lua:10: not enough memory"), 1);
  EXPECT_GE(Count("The Lua heap holds"), 1);
  EXPECT_EQ(Count("played on"), 1);
}

// Lua reaching Lua again through C without end, in `Main.Init` and in frame handlers: each way fails with Lua's own
// error, which a pcall catches or the log shows with its line, and the game plays on.
TEST_F(ScriptLimitsTest, NestingThroughCWithoutEndIsAnErrorAndTheClientPlaysOn) {
  Install({{"scripts/Init.lua", R"(
    local function crec() return coroutine.wrap(function() return crec() end)() end
    local function g(s) return (("ab"):gsub(".", g)) end
    LateUpdateEvent:Add(function() if nesting then LateUpdateEvent:Raise() end end)
    frames, Main = 0, {}
    function Main.Init() Console.Info("at start " .. select(2, pcall(crec))) end
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 2 then Console.Info("caught " .. select(2, pcall(g, "x"))) end
      if frames == 3 then crec() end
      nesting = frames == 4
      if nesting then LateUpdateEvent:Raise() end
    end)
    function Main.Update()
      if frames == 6 then
        Console.Info("played on")
        Engine.Quit()
      end
    end
    function Main.Release() Console.Info("released") end)"}});
  EXPECT_EQ(RunClient(folder.Path("client-home")), 0);
  EXPECT_EQ(Count("at start Init.lua:2: C stack overflow"), 1);
  EXPECT_EQ(Count("caught Init.lua:3: C stack overflow"), 1);
  EXPECT_EQ(Count("UpdateEvent handler the function at Init.lua:7: Init.lua:2: C stack overflow"), 1);
  // Through the engine's calls of handlers, each call further out passing the failure on with its line.
  EXPECT_EQ(Count({"UpdateEvent handler the function at Init.lua:7: Init.lua:12: Init.lua:4: Init.lua:4: ",
                   "Init.lua:4: C stack overflow"}),
            1);
  EXPECT_EQ(Count("played on"), 1);
  EXPECT_EQ(Count("released"), 1);
}

// What a script could end the client with, or hang it in for good, is not there; byte code behind a byte order mark or
// a first line is refused under its name, as any is.
TEST_F(ScriptLimitsTest, ScriptsHaveNoHookNoExitAndNoByteCodeBehindAFirstLine) {
  const std::string dump =
      MakeRef<ScriptState>()->DoString("return string.dump(function() ran = true end)").As<std::string>();
  Install({{"scripts/Marked.lua", "\xEF\xBB\xBF#!first line\n" + dump}, {"scripts/Init.lua", R"(
    frames, Main = 0, {}
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 2 then debug.sethook(function() while true do end end, "", 1) end
      if frames == 3 then jit.attach(function() while true do end end, "bc") end
      if frames == 4 then os.exit(3) end
      if frames == 5 then
        local dump = string.dump(function() ran = true end)
        local file = io.open("marked.lua", "wb")
        file:write("#!first line\n", dump)
        file:close()
        Console.Info(table.concat({select(2, load("\239\187\191" .. dump, "=given")), select(2, loadfile("marked.lua")),
                                   select(2, pcall(require, "Marked")), tostring(ran)}, "; "))
      end
    end)
    function Main.Update()
      if frames == 7 then
        Console.Info("played on")
        Engine.Quit()
      end
    end
    function Main.Release() Console.Info("released") end)"}});
  // A hook would outlast this limit.
  const std::string home = folder.Path("client-home");
  files::CreateFolder(home + "/productdata");
  files::WriteText(home + "/productdata/launcher_setting.json", R"({"infos": [{"type": "script_limits", "kvs": [
      {"k": "max_call_seconds", "v": "1.5"}]}]})");
  EXPECT_EQ(RunClient(home), 0);
  EXPECT_EQ(Count("Init.lua:5: attempt to call field 'sethook' (a nil value)"), 1);
  EXPECT_EQ(Count("Init.lua:6: attempt to call field 'attach' (a nil value)"), 1);
  EXPECT_EQ(Count("Init.lua:7: attempt to call field 'exit' (a nil value)"), 1);
  EXPECT_EQ(Count("given: byte code is refused, only source text is loaded; marked.lua: byte code is refused, only "
                  "source text is loaded; Init.lua:14: Marked: byte code is refused, only source text is loaded; nil"),
            1);
  EXPECT_EQ(Count("inside a function that Lua cannot end there"), 0);
  EXPECT_EQ(Count("played on"), 1);
  EXPECT_EQ(Count("released"), 1);
}

}  // namespace
}  // namespace quorvel
