#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/script/script_state.h"
#include "packer/release/patch_version_creater.h"
#include "support/emulator.h"
#include "support/game/game_test.h"
#include "support/program.h"

namespace quorvel {
namespace {

class ScriptLimitsTest : public test::GameTest {
 public:
  /// Runs the real client, headless, on the installed game with a home of its own, reading `input` as its standard
  /// input if it is given; answers its exit code, and keeps its output in `lines`.
  int RunClient(const std::string& home, int input = -1) {
    const test::ProgramRun run =
        test::RunProgram(test::BuiltProgram({QUORVEL_CLIENT, "--verbose", "--headless", "--size", "64x64", "--frames",
                                             "3000", "--content", Folders::Content(), "--home", home}),
                         {}, input);
    lines = run.lines;
    return run.code;
  }

  /// Packs the game with the sample's launcher settings, but for these limits of its scripts, and publishes it as
  /// version 1 in its own deploy folder: the launcher reads the limits from the installed package as it starts it.
  void InstallUpdatable(Files files, std::string_view callSeconds, std::string_view heapMebibytes) {
    std::string settings = files::ReadText(QUORVEL_SAMPLE_FOLDER "/product/launcher_setting.json");
    for (const auto& [key, value] :
         {std::pair("max_call_seconds", callSeconds), std::pair("max_heap_mib", heapMebibytes)}) {
      const size_t start = settings.find(fmt::format(R"("k": "{}", "v": ")", key));
      ASSERT_NE(start, std::string::npos) << key;
      const size_t first = settings.find(R"("v": ")", start) + 6;
      settings.replace(first, settings.find('"', first) - first, value);
    }
    files["product/launcher_setting.json"] = settings;
    files["product/cur_version"] = "1";
    Install(files);
    const std::string deploy = Folders::Content() + "/deploy";
    const PatchVersionCreater creater({deploy}, 1);
    files::Copy(Folders::Package(), creater.GetAppFullPath());
    creater.CreateAppVersionFile("");
    files::WriteText(deploy + "/for_check_network_availability", "ok\n");
    files::WriteText(deploy + "/dirserver.json", R"({"body": {"cdns": {"cdn_root": "local://deploy/", "cdns": []},
        "release": [{"id": "stable", "version": {"max_version": "1.0.1.1", "min_version": "1.0.1.1"}}]}})");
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

// A handler that never returns and one that keeps 4 MiB a frame, under the limits that the package's launcher settings
// give.
TEST_F(ScriptLimitsTest, TheClientEndsARunawayCallAndRefusesTheHeapBeyondItsCeilingAndPlaysOn) {
  InstallUpdatable({{"scripts/Init.lua", R"(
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
    end)"}},
                   "1.5", "48");
  EXPECT_EQ(RunClient(folder.Path("client-home")), 0);
  EXPECT_EQ(Count("looping"), 1);
  EXPECT_EQ(Count("UpdateEvent handler the function at Init.lua:3: Init.lua:7: the call from the engine has run for "
                  "more than 1.5 s"),
            1);
  EXPECT_GE(Count("UpdateEvent handler the function at Init.lua:10: not enough memory"), 1);
  EXPECT_GE(Count("The Lua heap holds"), 1);
  EXPECT_EQ(Count("played on"), 1);
}

// A pattern that backtracks without end, in a frame handler, is ended by the package's limit of a call in the middle
// of the match, from a function and as a method, and the client plays on.
TEST_F(ScriptLimitsTest, AMatchThatBacktracksWithoutEndIsEndedAndTheClientPlaysOn) {
  InstallUpdatable({{"scripts/Init.lua", R"(
    frames, Main = 0, {}
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 2 then
        Console.Info("matching")
        local found = string.find(("a"):rep(40), ("a?"):rep(40) .. ("a"):rep(40))
      end
      if frames == 3 then local found = ("a"):rep(40):gsub(("a?"):rep(40) .. ("a"):rep(40), "") end
    end)
    function Main.Update()
      if frames == 4 then
        Console.Info("played on")
        Engine.Quit()
      end
    end)"}},
                   "0.5", "2048");
  EXPECT_EQ(RunClient(folder.Path("client-home")), 0);
  EXPECT_EQ(Count("matching"), 1);
  for (const int line : {7, 9}) {
    EXPECT_EQ(Count({"UpdateEvent handler the function at Init.lua:3:",
                     fmt::format(" Init.lua:{}: the call from the engine has run for more than 0.5 s", line)}),
              1)
        << line;
  }
  EXPECT_EQ(Count("inside a function that Lua cannot end there"), 0);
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
  // A wrapped coroutine's error is placed at the line that called its function, as Lua's own `wrap` places it.
  EXPECT_EQ(Count("UpdateEvent handler the function at Init.lua:7: Init.lua:10: Init.lua:2: C stack overflow"), 1);
  // Through the engine's calls of handlers, each call further out passing the failure on with its line.
  EXPECT_EQ(Count({"UpdateEvent handler the function at Init.lua:7: Init.lua:12: Init.lua:4: Init.lua:4: ",
                   "Init.lua:4: C stack overflow"}),
            1);
  EXPECT_EQ(Count("played on"), 1);
  EXPECT_EQ(Count("released"), 1);
}

// The handler that makes an error's text, which calls its `__tostring` from C, is not to be had from the stack inside
// that `__tostring`, where nesting it 5,600 deep in each of a chain of coroutines once took the client down before its
// first frame: from `Main.Init` and from a frame handler, the lines end in an error, and the game plays on.
TEST_F(ScriptLimitsTest, TheErrorHandlerNestedInAChainOfCoroutinesIsAnErrorAndTheClientPlaysOn) {
  Install({{"scripts/Init.lua", R"(
    local function attack()
      local mk
      local e = PlainEvent.New()
      e:Add(function() error(setmetatable({}, {__tostring = function() mk = debug.getinfo(2, "f").func return "" end})) end)
      pcall(function() e:Raise() end)
      local function inner(k, rest)
        if k == 0 then return select(2, coroutine.resume(coroutine.create(function() return inner(5600, rest - 1) end))) end
        local r mk(setmetatable({}, {__tostring = function() r = inner(k - 1, rest) return "" end})) return r
      end
      inner(5600, 400)
    end
    frames, Main = 0, {}
    function Main.Init() Console.Info("at start " .. tostring(select(2, pcall(attack)))) end
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 2 then attack() end
    end)
    function Main.Update()
      if frames == 4 then
        Console.Info("played on")
        Engine.Quit()
      end
    end)"}});
  EXPECT_EQ(RunClient(folder.Path("client-home")), 0);
  EXPECT_EQ(Count({"at start Init.lua:9: attempt to call", "mk"}), 1);
  EXPECT_EQ(Count({"UpdateEvent handler the function at Init.lua:15: Init.lua:9: attempt to call", "mk"}), 1);
  EXPECT_EQ(Count("played on"), 1);
}

// What a script could end the client with, or hang it in for good, is not there; byte code behind a byte order mark or
// a first line is refused under its name, as any is.
TEST_F(ScriptLimitsTest, ScriptsHaveNoHookNoExitAndNoByteCodeBehindAFirstLine) {
  const std::string dump =
      MakeRef<ScriptState>()->DoString("return string.dump(function() ran = true end)").As<std::string>();
  InstallUpdatable({{"scripts/Marked.lua", "\xEF\xBB\xBF#!first line\n" + dump}, {"scripts/Init.lua", R"(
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
    function Main.Release() Console.Info("released") end)"}},
                   // A hook would outlast this limit.
                   "1.5", "2048");
  EXPECT_EQ(RunClient(folder.Path("client-home")), 0);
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

// Scripts may write the home, and so its copy of the launcher settings; the limits still come from the package.
TEST_F(ScriptLimitsTest, ScriptsThatLiftTheirLimitsInTheHomesSettingsMeetThePackagesLimitsAtTheNextStart) {
  InstallUpdatable({{"scripts/Init.lua", R"(
    frames, Main = 0, {}
    local settings = "productdata/launcher_setting.json"
    local function read(path)
      local file = io.open(path)
      if not file then return nil end
      local text = file:read("*a")
      file:close()
      return text
    end
    local function write(path, text)
      local file = io.open(path, "w")
      file:write(text)
      file:close()
    end
    function Main.Init()
      if read("lifted") then return end
      local text = read(settings):gsub('"max_call_seconds", "v": "[^"]*"', '"max_call_seconds", "v": "0"')
      write(settings, (text:gsub('"max_heap_mib", "v": "[^"]*"', '"max_heap_mib", "v": "0"')))
      write("lifted", "yes")
      lifted = true
      Console.Info("lifted the limits")
    end
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 3 and not lifted then
        Console.Info("looping")
        while true do end
      end
    end)
    function Main.Update()
      if lifted then Engine.Quit() end
      if frames == 5 then
        Console.Info("played on")
        Engine.Quit()
      end
    end)"}},
                   "1.5", "2048");
  const std::string home = folder.Path("client-home");
  const std::string settings = home + "/productdata/launcher_setting.json";
  files::CreateFolder(home);
  // The first start lifts the limits in the home's copy; the next one loops without end.
  EXPECT_EQ(RunClient(home), 0);
  EXPECT_EQ(Count("lifted the limits"), 1);
  EXPECT_THAT(files::ReadText(settings), testing::HasSubstr(R"("max_call_seconds", "v": "0")"));
  EXPECT_THAT(files::ReadText(settings), testing::HasSubstr(R"("max_heap_mib", "v": "0")"));

  // The limits are the package's, though the home's copy, which is the player's, keeps what the script wrote.
  EXPECT_EQ(RunClient(home), 0);
  EXPECT_EQ(Count("looping"), 1);
  EXPECT_EQ(Count("the call from the engine has run for more than 1.5 s"), 1);
  EXPECT_EQ(Count("played on"), 1);
  EXPECT_THAT(files::ReadText(settings), testing::HasSubstr(R"("max_call_seconds", "v": "0")"));
  EXPECT_THAT(files::ReadText(settings), testing::HasSubstr(R"("max_heap_mib", "v": "0")"));
}

// What a hostile script tried on the client: the library's own `gsub` from the stack inside its callback, counted
// functions nested through a chain of coroutines, a long sleep, an error whose text cannot be made. Each ends in an
// error with its line, and a script's `print` stands in the log, in order with the errors.
TEST_F(ScriptLimitsTest, AHostileScriptMeetsErrorsAndTheClientPlaysOn) {
  InstallUpdatable({{"scripts/Init.lua", R"(
    local socket = require "socket.core"
    frames, Main = 0, {}
    local function g(s)
      return (("ab"):gsub(".", function() return (debug.getinfo(2, "f").func or string.gsub)("ab", ".", g) end))
    end
    local function chain()
      local ok, r = coroutine.resume(coroutine.create(function() local r = ("x"):gsub("x", chain) return r end))
      if not ok then error(r, 0) end
      return r
    end
    function Main.Init()
      print("before", debug.getupvalue, module, debug.debug)
      Console.Info("stack " .. select(2, pcall(g, "x")))
      Console.Info("chain " .. select(2, pcall(chain)))
    end
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 3 then
        socket.sleep(1e6)
        while true do end
      end
      if frames == 4 then error(setmetatable({}, {__tostring = function() error("no text", 0) end})) end
      if frames == 5 then print("after") end
    end)
    function Main.Update()
      if frames == 6 then
        Console.Info("played on")
        Engine.Quit()
      end
    end)"}},
                   "1.5", "2048");
  const std::string home = folder.Path("client-home");
  EXPECT_EQ(RunClient(home), 0);
  EXPECT_EQ(Count("stack Init.lua:5: C stack overflow"), 1);
  EXPECT_EQ(Count("chain Init.lua:8: C stack overflow"), 1);
  EXPECT_EQ(Count({"UpdateEvent handler the function at Init.lua:",
                   " Init.lua:21: the call from the engine has run for more than"}),
            1);
  EXPECT_EQ(Count("Init.lua:23: an error whose text cannot be made (its __tostring: no text)"), 1);
  EXPECT_EQ(Count("played on"), 1);
  const auto at = [&](std::string_view piece) {
    return std::ranges::find_if(lines, [&](const std::string& line) { return text::Contains(line, piece); }) -
           lines.begin();
  };
  EXPECT_LT(at("before\tnil\tnil\tnil"), at("an error whose text cannot be made"));
  EXPECT_LT(at("an error whose text cannot be made"), at("after"));
  EXPECT_TRUE(text::Contains(files::ReadText(home + "/logs/quorvel.log"), "before\tnil\tnil\tnil"));
}

// A script that waits for ever on sockets of its own on the loopback, for a peer that never comes, data that is never
// sent, is ended at each by the package's limit of a call, and the client plays on.
TEST_F(ScriptLimitsTest, AScriptWaitingOnASocketForEverIsEndedAndTheClientPlaysOn) {
  InstallUpdatable({{"scripts/Init.lua", R"(
    local socket = require "socket.core"
    frames, Main = 0, {}
    local server = assert(socket.tcp())
    assert(server:bind("127.0.0.1", 0))
    assert(server:listen(1))
    local host, port = server:getsockname()
    local peer = assert(socket.connect(host, port))
    local udp = assert(socket.udp())
    assert(udp:setsockname("127.0.0.1", 0))
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 2 then while true do server:accept() end end
      if frames == 3 then while true do peer:receive() end end
      if frames == 4 then while true do udp:receivefrom() end end
    end)
    function Main.Update()
      if frames == 5 then
        Console.Info("played on")
        Engine.Quit()
      end
    end)"}},
                   "0.5", "2048");
  EXPECT_EQ(RunClient(folder.Path("client-home")), 0);
  for (const int line : {13, 14, 15}) {
    EXPECT_EQ(Count({"UpdateEvent handler the function at Init.lua:",
                     fmt::format(" Init.lua:{}: the call from the engine has run for more than 0.5 s", line)}),
              1)
        << line;
  }
  EXPECT_EQ(Count("inside a function that Lua cannot end there"), 0);
  EXPECT_EQ(Count("played on"), 1);
}

// Started from a terminal that nobody types in, a script that reads its standard input in each way that Lua has is
// ended at each by the package's limit of a call, and the client plays on; a line typed before is read as it was
// typed.
TEST_F(ScriptLimitsTest, AScriptReadingATerminalThatNobodyTypesInIsEndedAndTheClientPlaysOn) {
  InstallUpdatable({{"scripts/Init.lua", R"(
    frames, Main = 0, {}
    UpdateEvent:Add(function()
      frames = frames + 1
      if frames == 2 then Console.Info("typed: " .. io.read()) end
      if frames == 3 then local line = io.read() Console.Info("went on") end
      if frames == 4 then for line in io.lines() do end Console.Info("went on") end
      if frames == 5 then local all = io.stdin:read("*a") Console.Info("went on") end
    end)
    function Main.Update()
      if frames == 6 then
        Console.Info("played on")
        Engine.Quit()
      end
    end)"}},
                   "0.5", "2048");
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const int typedIn = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(typedIn, 0);
  ASSERT_EQ(::write(terminal, "hello\n", 6), 6);
  EXPECT_EQ(RunClient(folder.Path("client-home"), typedIn), 0);
  ::close(typedIn);
  ::close(terminal);
  EXPECT_EQ(Count("typed: hello"), 1);
  for (const int line : {6, 7, 8}) {
    EXPECT_EQ(Count({"UpdateEvent handler the function at Init.lua:",
                     fmt::format(" Init.lua:{}: the call from the engine has run for more than 0.5 s", line)}),
              1)
        << line;
  }
  EXPECT_EQ(Count("went on"), 0) << text::Join(lines, "");
  EXPECT_EQ(Count("inside a function that Lua cannot end there"), 0);
  EXPECT_EQ(Count("played on"), 1);
}

}  // namespace
}  // namespace quorvel
