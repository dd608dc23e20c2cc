#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <csignal>

#include "engine/base/math/random.h"
#include "engine/base/text/text.h"
#include "launcher_test.h"
#include "support/emulator.h"
#include "support/program.h"

namespace quorvel {
namespace {

/// Runs the real client on a released game. Updates are signed.
class ClientRunTest : public test::ReleasedGameTest {
 public:
  /// Runs the real client and answers its output. It is killed `delay` after the line of that number.
  std::vector<std::string> RunClient(const std::string& home, size_t killAtLine = 0,
                                     std::chrono::microseconds delay = {}) {
    const test::ProgramRun run = test::RunProgram(ClientCommand(home), [&](const std::vector<std::string>& lines) {
      if (lines.size() != killAtLine) return false;
      std::this_thread::sleep_for(delay);
      return true;
    });
    exitCode = run.code;
    return run.lines;
  }

  std::vector<std::string> ClientCommand(const std::string& home) const {
    std::vector<std::string> command{QUORVEL_CLIENT, "--headless",       "--size", "64x64", "--verbose",
                                     "--content",    Folders::Content(), "--home", home};
    if (frames > 0) command.insert(command.end(), {"--frames", std::to_string(frames)});
    command = test::BuiltProgram(command);
    command.insert(command.begin(), runAs.begin(), runAs.end());
    return command;
  }

  /// Runs the real client on a disk that cannot take the disk probe's megabyte: no file may grow beyond 512 KiB.
  std::vector<std::string> RunClientOnAFullDisk(
      const std::string& home, const std::function<bool(const std::vector<std::string>&)>& onLine = {}) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit roomy{};
    getrlimit(RLIMIT_FSIZE, &roomy);
    const rlimit full{512 * 1024, roomy.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    const ScopeExit room([&] { setrlimit(RLIMIT_FSIZE, &roomy); });
    const test::ProgramRun run = test::RunProgram(ClientCommand(home), onLine);
    exitCode = run.code;
    return run.lines;
  }

  /// Counted from 1; 0 when no line contains `piece`.
  static int LineOf(const std::vector<std::string>& lines, std::string_view piece) {
    const auto found =
        std::ranges::find_if(lines, [&](const std::string& line) { return text::Contains(line, piece); });
    return found == lines.end() ? 0 : found - lines.begin() + 1;
  }

  /// Of play; the scripts quit long before. None is left out of the command line.
  int frames = 200000;
  /// Of the last run.
  int exitCode = -1;
  /// What the client's command line starts with, to run it as another user.
  std::vector<std::string> runAs;
};

/// The parameter seeds five moments; several cases keep each one short under the sanitizers.
class KillTest : public ClientRunTest, public testing::WithParamInterface<int> {};

TEST_F(ClientRunTest, AFrameLimitCountsFromThePlayAndTheNextRunFindsTheGameInstalled) {
  UsePublisherKey();
  Release(
      "Main = { Init = function() print('playing ' .. version) end, "
      "Update = function() played = (played or 0) + 1 end, "
      "Release = function() print('played ' .. played) end }");
  frames = 5;
  const std::string home = folder.Path("home");
  const std::vector<std::string> first = RunClient(home);
  EXPECT_TRUE(LineOf(first, "Enter State[UnpackState]"));
  EXPECT_TRUE(LineOf(first, "playing 3"));
  EXPECT_TRUE(LineOf(first, "played 5"));

  const std::vector<std::string> second = RunClient(home);
  EXPECT_TRUE(LineOf(second, "played 5"));
  EXPECT_FALSE(LineOf(second, "Enter State[UnpackState]"));
  EXPECT_FALSE(LineOf(second, "Enter State[InstallPatchFilesState]"));
}

// Nobody watches a headless run, so it does not wait out its time limit for a game that cannot start.
TEST_F(ClientRunTest, AHeadlessRunWhoseStartFailsEndsAtOnceWithTheReasonAndTheScriptsTrace) {
  folder.Write("source/scripts/Features/MyGame.lua", "local MyGame = {}\nMyGame.x function() end\nreturn MyGame");
  Release("Main = { Init = function() require('Features.MyGame') end }");
  const std::string home = folder.Path("home");
  const std::vector<std::string> lines = RunClient(home);
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(LineOf(lines, "The game cannot start: Init.lua:1: Features/MyGame:2: '=' expected near 'function'"));
  EXPECT_FALSE(LineOf(lines, "did not start to play"));
  const std::string log = files::ReadText(home + "/logs/quorvel.log");
  const size_t trace = log.find("stack traceback:");
  ASSERT_NE(trace, std::string::npos) << log;
  EXPECT_TRUE(text::Contains(log.substr(trace), "in function 'require'\n\tInit.lua:1: in function")) << log;
}

// The launcher's box that announces the repair has one answer, which a headless run takes by itself.
TEST_F(ClientRunTest, AHeadlessStartMendsADamagedPackAndPlays) {
  UsePublisherKey();
  Release(
      "Main = { Init = function() print('playing ' .. version) end, "
      "Update = function() played = (played or 0) + 1 end, "
      "Release = function() print('played ' .. played) end }");
  frames = 5;
  const std::string home = folder.Path("home");
  EXPECT_TRUE(LineOf(RunClient(home), "played 5"));

  const std::string pack = home + "/gamedata/script64/main.zip";
  Bytes bytes = files::Read(pack);
  bytes.at(40) ^= 0x20;
  files::Write(pack, bytes);
  const std::vector<std::string> lines = RunClient(home);
  EXPECT_EQ(exitCode, 0);
  const int damaged = LineOf(lines, "Some files are damaged. The game will repair itself.");
  EXPECT_GT(damaged, 0);
  EXPECT_GT(LineOf(lines, "played 5"), damaged);
  EXPECT_TRUE(Holds(home + "/gamedata", 3));
}

// What a script does to the home's own files, at the first release, whose server publishes no check list, is mended
// at the next start, which plays.
TEST_F(ClientRunTest, AStartAfterAScriptDamagedTheHomesOwnFilesMendsThemAndPlays) {
  UsePublisherKey();
  Release(R"(
    Main = { Init = function()
      print('playing ' .. version)
      local order = io.open('damage')
      if not order then return end
      local how = order:read('*a')
      order:close()
      os.remove('damage')
      if how == 'removed' then
        os.remove('productdata/cur_version')
      elseif how == 'a folder' then
        os.remove('downloadtemp/tmp.json')
        PathTools.MakeSureDirs('downloadtemp/tmp.json/x')
      else
        local file = io.open('productdata/cur_version', 'w')
        file:write(how)
        file:close()
      end
      print('damaged: ' .. how)
    end })");
  Announce("1.0.1.1", "1.0.1.1", server.Url());
  frames = 5;
  const std::string home = folder.Path("home");
  ASSERT_TRUE(LineOf(RunClient(home), "playing 1"));
  // What the terminal says that the start found and mended, once, in words.
  const std::pair<const char*, std::string> kDamages[] = {
      {"999", "No version file names the installed version 999, so the installed files are held against the latest"},
      {"x!", fmt::format("The installed version in {}/productdata/cur_version cannot be read, so", home)},
      {"removed", fmt::format("The installed version in {}/productdata/cur_version cannot be read, so", home)},
      {"a folder",
       fmt::format("{}/downloadtemp/tmp.json is of the wrong kind for the launcher, so it is removed", home)},
  };
  for (const auto& [how, told] : kDamages) {
    SCOPED_TRACE(how);
    files::WriteText(home + "/damage", how);
    ASSERT_TRUE(LineOf(RunClient(home), fmt::format("damaged: {}", how)));
    const std::vector<std::string> lines = RunClient(home);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(LineOf(lines, "playing 1"));
    EXPECT_EQ(
        std::ranges::count_if(lines, [&said = told](const std::string& line) { return text::Contains(line, said); }), 1)
        << text::Join(lines, "");
    EXPECT_FALSE(LineOf(lines, "exception:"));
    EXPECT_FALSE(LineOf(lines, "The update server does not have the game's updates"));
    EXPECT_FALSE(LineOf(lines, "Network error"));
    EXPECT_EQ(files::ReadText(home + "/productdata/cur_version"), "1");
  }
}

// The home's other files that a start writes are mended as well: the run plays, and keeps its log and preferences.
TEST_F(ClientRunTest, AFolderOrFileInThePlaceOfTheHomesOtherFilesMakesWayAtTheNextStart) {
  Release("Main = { Init = function() print('playing ' .. version) end }");
  frames = 5;
  const std::string home = folder.Path("home");
  ASSERT_TRUE(LineOf(RunClient(home), "playing 3"));
  const auto asFolder = [](std::string path) {
    return [path] {
      files::Remove(path);
      files::CreateFolder(path + "/x");
    };
  };
  const std::pair<const char*, std::function<void()>> kDamages[] = {
      {"the disk probe a folder", asFolder(home + "/check_disk_is_full_file")},
      {"the preferences a folder", asFolder(home + "/preferences.json")},
      {"the log a folder", asFolder(home + "/logs/quorvel.log")},
      {"the last log a folder", asFolder(home + "/logs/last-quorvel.log")},
      {"the logs' folder a file",
       [&] {
         files::RemoveFolder(home + "/logs");
         files::WriteText(home + "/logs", "x");
       }},
  };
  for (const auto& [name, damage] : kDamages) {
    SCOPED_TRACE(name);
    damage();
    const std::vector<std::string> lines = RunClient(home);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(LineOf(lines, "playing 3"));
    EXPECT_FALSE(LineOf(lines, "The disk is full"));
    EXPECT_FALSE(LineOf(lines, "exception:"));
    EXPECT_FALSE(LineOf(lines, "[LogFile."));
    ASSERT_TRUE(files::IsFile(home + "/logs/quorvel.log"));
    EXPECT_TRUE(text::Contains(files::ReadText(home + "/logs/quorvel.log"), "playing 3"));
    EXPECT_TRUE(files::IsFile(home + "/preferences.json"));
  }
}

// A retry that nobody can answer waits longer each time, and the frame limit ends it with the box that held the run.
TEST_F(ClientRunTest, AHeadlessRetryOfARefusedCheckListEndsAtTheFrameLimitWithTheReason) {
  UsePublisherKey();
  Release("Main = {}");
  On("all_files_check_list_3.txt", [](auto&, ServedReply& reply) { reply.body[0] ^= 1; });
  frames = 30;
  const std::vector<std::string> lines = RunClient(folder.Path("home"));
  EXPECT_EQ(exitCode, 1);
  constexpr std::string_view kBox = "The update server sent files that the game's publisher did not sign. Try again?";
  const auto said = std::ranges::count_if(lines, [&](const std::string& line) {
    return text::Contains(line, kBox) && !text::Contains(line, "Nobody answers");
  });
  // The box once as it first shows, and once more as the reason why the run ends; the rest is the log's.
  EXPECT_EQ(said, 2);
  EXPECT_TRUE(
      LineOf(lines, fmt::format("The run ends after 30 frames that waited on a box that nobody answers: {}", kBox)));
  const size_t requests = Requests("all_files_check_list_3.txt").size();
  EXPECT_GE(requests, 2);
  EXPECT_LE(requests, 24);
}

// The same rule holds for every box that retries: here the one of a disk that cannot take the probe's megabyte.
TEST_F(ClientRunTest, AHeadlessRunOnAFullDiskEndsAtTheFrameLimitWithTheReason) {
  Release("Main = {}");
  frames = 30;
  const std::vector<std::string> lines = RunClientOnAFullDisk(folder.Path("home"));
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(LineOf(lines,
                     "The run ends after 30 frames that waited on a box that nobody answers: Error: The disk is "
                     "full. Free some space, then retry."));
  EXPECT_FALSE(LineOf(lines, "Enter State[UnpackState]"));
}

// Without --frames nothing counts the frames that wait on a box, so the time limit ends a start that such a box holds.
TEST_F(ClientRunTest, AHeadlessRunWithoutAFrameLimitEndsAtTheTimeLimitWhileABoxHoldsItsStart) {
  Release("Main = {}");
  frames = 0;
  const auto start = std::chrono::steady_clock::now();
  constexpr std::chrono::seconds kTimeLimit{180};
  // A run that waits for ever is stopped at a line of its retries, well before the test's own time is up.
  const std::vector<std::string> lines = RunClientOnAFullDisk(folder.Path("home"), [&](const auto&) {
    return std::chrono::steady_clock::now() - start > kTimeLimit + std::chrono::seconds(50);
  });
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(LineOf(lines,
                     "The game did not start to play within 180 s: it waits on a box that nobody answers: Error: The "
                     "disk is full. Free some space, then retry."));
  EXPECT_GE(took, kTimeLimit);
}

/// Whether the game's settings leave out the wording of the box that refuses the start.
class RefusedStartTest : public ClientRunTest, public testing::WithParamInterface<bool> {};

// A home where another game has installed a higher signed version refuses this game's replies: the box says so in
// words that say what to do, not as a network's failure, and the terminal says why. The box is the launcher's own, so
// settings written before it, without its wording, still have it speak in words.
TEST_P(RefusedStartTest, AStartRefusedForAnotherGamesNewerVersionSaysSoInItsBox) {
  // Its title and buttons as well, which settings that cannot be read leave out alike.
  if (GetParam()) {
    textsLeftOut = {"I18N_MsgContent_Older_Version_Offered",
                    "I18N_MsgTitle_Error",
                    "I18N_Btn_Yes",
                    "I18N_Btn_No",
                    "I18N_Btn_Retry",
                    "I18N_Btn_Exit"};
  }
  UsePublisherKey();
  Release("Main = { Init = function() Engine.Quit() end }");
  const std::string home = folder.Path("home");
  RunClient(home);
  ASSERT_EQ(exitCode, 0);
  // Another game of the same publisher, given the same home, has installed its newer version.
  const std::vector<std::string> notes = files::ListFiles(home, files::Depth::Top, "signed_version.*");
  ASSERT_EQ(notes.size(), 1u);
  files::WriteText(notes[0], "798717675");
  const std::vector<std::string> lines = RunClient(home);
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(LineOf(lines, "below the signed version 798717675 that is installed"));
  EXPECT_TRUE(LineOf(lines,
                     "Nobody can answer a box with 2 buttons, so the run ends: Error: The update server offers version "
                     "3, older than the version installed in this folder"));
  EXPECT_FALSE(LineOf(lines, "Network error"));
  EXPECT_FALSE(LineOf(lines, "run ends: Error: I18N_"));
}

INSTANTIATE_TEST_SUITE_P(, RefusedStartTest, testing::Bool(), [](const auto& info) {
  return info.param ? "SettingsWithoutItsWording" : "SettingsWithItsWording";
});

// A game that plays and then retries in vain ends at its frame limit with the box that holds it, not as a run that
// played its frames.
TEST_F(ClientRunTest, AFrameLimitThatEndsAHeadlessRetryOfTheGameFailsWithTheReason) {
  Release(
      "local function ask() UIMassageBox.Instance:Show(nil, 'The server is away.', '', 'Retry', ask) end "
      "Main = { Init = function() if not UIMassageBox.Instance then UIMassageBox.Init() end end, "
      "Update = function() played = (played or 0) + 1 if played == 20 then ask() end end }");
  frames = 30;
  const std::vector<std::string> lines = RunClient(folder.Path("home"));
  ASSERT_TRUE(LineOf(lines, "Nobody answers \"The server is away.\" again"));
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(LineOf(lines,
                     "The run ends at its frame limit while it waits on a box that nobody answers: The server "
                     "is away."));
}

// Without --frames nothing counts the frames of play, so the time limit ends a game that boxes hold after it plays.
TEST_F(ClientRunTest, AHeadlessRunWithoutAFrameLimitEndsAtTheTimeLimitWhileBoxesHoldTheGame) {
  Release(
      "local function ask() UIMassageBox.Instance:Show(nil, 'The server is away.', '', 'Retry', ask) end "
      "Main = { Init = function() if not UIMassageBox.Instance then UIMassageBox.Init() end end, "
      "Update = function() played = (played or 0) + 1 if played == 20 then print('asks') ask() end end }");
  frames = 0;
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> asked;
  constexpr std::chrono::seconds kTimeLimit{180};
  // A run that waits for ever is stopped at a line of its retries, well before the test's own time is up.
  const test::ProgramRun run = test::RunProgram(ClientCommand(folder.Path("home")), [&](const auto& lines) {
    if (!asked && LineOf(lines, "asks")) asked = std::chrono::steady_clock::now();
    return std::chrono::steady_clock::now() - start > kTimeLimit * 2;
  });
  ASSERT_TRUE(asked);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(
      LineOf(run.lines, "The run ends after 180 s that waited on a box that nobody answers: The server is away."));
  // The boxes' waits, not the start, make up the time.
  EXPECT_GE(std::chrono::steady_clock::now() - *asked, kTimeLimit);
}

TEST_P(KillTest, TheStartAfterAKillFinishesTheUpdateAndKeepsWhatWasInstalled) {
  UsePublisherKey();
  Release("Main = { Init = function() Console.Info('playing ' .. version) Engine.Quit() end }", 60);
  const std::vector<std::string> whole = RunClient(folder.Path("undisturbed"));
  const int first = LineOf(whole, "Enter State[UnpackState]");
  const int last = LineOf(whole, "Enter State[EnterGameState]");
  ASSERT_LT(first, last);

  RandomSource random(GetParam());
  int interrupted = 0;
  for (int round = 0; round < 5; ++round) {
    const std::string home = folder.Path(fmt::format("home{}", round));
    const int line = random.Range(first, last);
    SCOPED_TRACE(whole[line - 1]);
    interrupted += !LineOf(RunClient(home, line, std::chrono::microseconds(random.Range(0, 3000))), "playing");
    const bool wasUnpacked = files::IsFile(home + "/productdata/base_version");
    const bool wasUpdated = wasUnpacked && files::ReadText(home + "/productdata/cur_version") == "3";

    const std::vector<std::string> next = RunClient(home);
    EXPECT_TRUE(LineOf(next, "playing 3"));
    EXPECT_TRUE(Holds(home + "/gamedata", 3));
    EXPECT_EQ(LineOf(next, "Enter State[UnpackState]") == 0, wasUnpacked);
    EXPECT_EQ(LineOf(next, "Enter State[InstallPatchFilesState]") == 0, wasUpdated);
  }
  EXPECT_GT(interrupted, 0);
}

// The way that the scripting guide gives to keep a value, killed again and again while it saves every frame.
TEST_F(ClientRunTest, AValueKeptByTheGuidesRecipeIsWholeAfterEveryKill) {
  Release(R"(
local function LoadBest()
  local file = io.open("my_game/best.txt", "r")
  if not file then return 0 end
  local best = tonumber(file:read("*a")) or 0
  file:close()
  return best
end

local function SaveBest(best)
  PathTools.MakeSureDirs("my_game")
  local file = assert(io.open("my_game/best.txt", "w"))
  file:write(tostring(best))
  file:close()
end

local count
Main = {
  Init = function() count = LoadBest() print("counting from " .. count) end,
  Update = function()
    count = count + 1
    SaveBest(count)
    if count % 20 == 0 then print("saved " .. count) end
  end,
})");
  const std::string home = folder.Path("home");
  const std::string kept = home + "/my_game/best.txt";
  RandomSource random(63);
  int last = 0;
  for (int round = 0; round < 20; ++round) {
    int savesLeft = random.Range(1, 4), started = -1, saved = 0;
    const std::chrono::microseconds delay(random.Range(0, 4000));
    const test::ProgramRun run = test::RunProgram(ClientCommand(home), [&](const std::vector<std::string>& lines) {
      const std::string& line = lines.back();
      if (const size_t at = line.find("counting from "); at != line.npos) started = std::stoi(line.substr(at + 14));
      const size_t at = line.find("saved ");
      if (at == line.npos) return false;
      saved = std::stoi(line.substr(at + 6));
      if (--savesLeft > 0) return false;
      std::this_thread::sleep_for(delay);
      return true;
    });
    SCOPED_TRACE(fmt::format("round {}, killed {} us after \"saved {}\"", round, delay.count(), saved));
    ASSERT_EQ(run.code, -1) << text::Join(run.lines, "\n");
    EXPECT_EQ(started, last);
    const std::string value = files::ReadText(kept);
    int read = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), read);
    ASSERT_TRUE(error == std::errc() && end == value.data() + value.size()) << "the file holds \"" << value << '"';
    EXPECT_GE(read, saved);
    last = read;
  }
  // A kill leaves no file of the game's beside what it saves; one in the moment between the two renames of a save
  // leaves the empty folder that it renames from, which the next start removes, so only the last one's may remain.
  EXPECT_THAT(files::ListFiles(home + "/my_game", files::Depth::Top, ".*.tmp"), testing::IsEmpty());
  EXPECT_LE(files::ListFolders(home + "/my_game", files::Depth::Top, ".*.tmp").size(), 1u);
}

// Logs that a script keeps open and flushes as it goes, each in one of the ways that Lua has, killed again and
// again: every line that was flushed is at the log's path, as plain Lua keeps it.
TEST_F(ClientRunTest, WhatAScriptFlushedIsAtItsPathAfterEveryKill) {
  Release(R"(
local logs, count = {}, 0
Main = {
  Init = function()
    PathTools.MakeSureDirs("my_game")
    logs.flush = assert(io.open("my_game/flush.log", "w"))
    logs.line = assert(io.open("my_game/line.log", "w"))
    assert(logs.line:setvbuf("line"))
    logs.no = assert(io.open("my_game/no.log", "w"))
    assert(logs.no:setvbuf("no"))
    io.output("my_game/output.log")
  end,
  Update = function()
    count = count + 1
    for _, log in pairs(logs) do log:write("line ", count, "\n") end
    assert(logs.flush:flush())
    io.write("line ", count, "\n")
    assert(io.flush())
    if count % 10 == 0 then print("flushed " .. count) end
  end,
})");
  const std::string home = folder.Path("home");
  RandomSource random(11);
  for (int round = 0; round < 5; ++round) {
    int flushesLeft = random.Range(1, 4), flushed = 0;
    const std::chrono::microseconds delay(random.Range(0, 4000));
    const test::ProgramRun run = test::RunProgram(ClientCommand(home), [&](const std::vector<std::string>& lines) {
      const size_t at = lines.back().find("flushed ");
      if (at == std::string::npos) return false;
      flushed = std::stoi(lines.back().substr(at + 8));
      if (--flushesLeft > 0) return false;
      std::this_thread::sleep_for(delay);
      return true;
    });
    SCOPED_TRACE(fmt::format("round {}, killed {} us after \"flushed {}\"", round, delay.count(), flushed));
    ASSERT_EQ(run.code, -1) << text::Join(run.lines, "\n");
    for (const char* log : {"flush", "line", "no", "output"}) {
      SCOPED_TRACE(log);
      // A kill in the middle of a write may leave the last line short, as it would with the library alone.
      const std::vector<std::string> lines =
          text::Split(files::ReadText(fmt::format("{}/my_game/{}.log", home, log)), '\n');
      ASSERT_FALSE(lines.empty());
      const size_t whole = lines.size() - 1;
      EXPECT_GE(whole, static_cast<size_t>(flushed));
      for (size_t i = 0; i < whole; ++i) ASSERT_EQ(lines[i], fmt::format("line {}", i + 1));
      EXPECT_TRUE(fmt::format("line {}\n", whole + 1).starts_with(lines.back())) << lines.back();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, KillTest, testing::Range(1, 7));

// A home given from a working folder that is gone cannot be found: the run says so and ends, as for any home that the
// engine cannot start in.
TEST_F(ClientRunTest, AHomeThatCannotBeResolvedIsNamedAndTheRunEnds) {
  const std::string gone = folder.Path("gone");
  files::CreateFolder(gone);
  std::vector<std::string> command = ClientCommand("home");
  command.insert(command.begin(), {"/bin/sh", "-c", "cd \"$0\" && rmdir \"$0\" && exec \"$@\"", gone});
  const test::ProgramRun run = test::RunProgram(command);
  EXPECT_EQ(run.code, 1) << text::Join(run.lines, "");
  EXPECT_TRUE(LineOf(run.lines, "Cannot resolve \"home\"")) << text::Join(run.lines, "");
}

/// Runs the client as an ordinary user who owns its home. Modes hold such a user back where they never hold root back,
/// so a test run as root runs the client as the user "nobody".
class OrdinaryUserRunTest : public ClientRunTest {
 public:
  static constexpr uid_t kPlayer = 65534;

  void SetUp() override {
    if (geteuid() == 0) {
      if (!files::IsFile(kSetpriv))
        GTEST_SKIP() << "Run as root without " << kSetpriv << ", no client runs as a player";
      runAs = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
      // The player reaches the installed game and the home through the test's folder.
      std::filesystem::permissions(folder.Path(),
                                   std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                       std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                       std::filesystem::perms::others_exec);
    }
    files::CreateFolder(home);
    GiveToPlayer(home);
  }

  /// As root, `path` and what it holds become the player's.
  static void GiveToPlayer(const std::string& path) {
    if (geteuid() != 0) return;
    ASSERT_EQ(lchown(path.c_str(), kPlayer, kPlayer), 0) << path;
    if (!files::IsFolder(path)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
      ASSERT_EQ(lchown(entry.path().c_str(), kPlayer, kPlayer), 0) << entry.path();
    }
  }

  static constexpr const char* kSetpriv = "/usr/bin/setpriv";
  const std::string home = folder.Path("home");
};

/// A home whose modes a player cannot use, as after a run with `sudo` or a copy of the home.
struct ModeDamage {
  const char* path;
  std::filesystem::perms mode;
};

// Whatever mode the player has given a folder or file of the home, the next start gives the owner back what the home
// needs, says so once on the terminal, and plays. What the player does not own is named with what to do, and the run
// ends at once.
TEST_F(OrdinaryUserRunTest, AStartGivesTheOwnerBackWhatTheHomeNeedsOrNamesWhatItCannotAndEnds) {
  Release("Main = { Init = function() print('playing ' .. version) end }");
  frames = 5;
  ASSERT_TRUE(LineOf(RunClient(home), "playing 3")) << exitCode;
  using std::filesystem::perms;
  constexpr perms kReadOnly = perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                              perms::others_read | perms::others_exec;
  const ModeDamage kDamages[] = {
      {"productdata", perms::none},
      {"productdata", kReadOnly},
      {"downloadtemp", perms::none},
      {"downloadtemp", kReadOnly},
      {"gamedata", perms::none},
      {"gamedata/script64/main.zip", perms::none},
      {"", kReadOnly},
      {"", perms::none},
      {"productdata/cur_version", perms::none},
      {"logs", perms::none},
      {"launching_audio", perms::none},
  };
  const auto told = [](const std::vector<std::string>& lines) {
    return std::ranges::count_if(lines, [](const std::string& line) {
      return text::Contains(line, "owner out, so the start gave the owner back reading and writing");
    });
  };
  for (const auto& [path, mode] : kDamages) {
    SCOPED_TRACE(fmt::format("{} at {:o}", path, static_cast<int>(mode)));
    std::filesystem::permissions(files::Join(home, path), mode);
    const std::vector<std::string> lines = RunClient(home);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(LineOf(lines, "playing 3"));
    EXPECT_EQ(told(lines), 1) << text::Join(lines, "");
    EXPECT_FALSE(LineOf(lines, "exception:")) << lines[std::max(0, LineOf(lines, "exception:") - 1)];
    EXPECT_TRUE(LineOf(RunClient(home), "playing 3"));
  }

  // A home that is a link is mended where it leads, the folder that the game plays in.
  const std::string linked = folder.Path("linked");
  std::filesystem::create_symlink(home, linked);
  for (const perms mode : {kReadOnly, perms::none}) {
    SCOPED_TRACE(fmt::format("the home at {:o} through a link", static_cast<int>(mode)));
    std::filesystem::permissions(home, mode);
    const std::vector<std::string> lines = RunClient(linked);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(LineOf(lines, "playing 3"));
    EXPECT_EQ(told(lines), 1) << text::Join(lines, "");
    EXPECT_FALSE(LineOf(lines, "exception:")) << lines[std::max(0, LineOf(lines, "exception:") - 1)];
  }

  // What a link leads to is no part of the home, and keeps its mode.
  const std::string outside = folder.Path("outside");
  files::WriteText(outside + "/file", "x");
  GiveToPlayer(outside);
  for (const auto& [link, to] :
       {std::pair{"productdata/folder", outside}, std::pair{"gamedata/file", outside + "/file"}}) {
    std::filesystem::create_symlink(to, files::Join(home, link));
    GiveToPlayer(files::Join(home, link));
  }
  std::filesystem::permissions(outside + "/file", perms::none);
  std::filesystem::permissions(outside, perms::none);
  EXPECT_TRUE(LineOf(RunClient(home), "playing 3"));
  EXPECT_EQ(std::filesystem::status(outside).permissions(), perms::none);
  std::filesystem::permissions(outside, perms::owner_all);
  EXPECT_EQ(std::filesystem::status(outside + "/file").permissions(), perms::none);

  if (geteuid() != 0) GTEST_SKIP() << "Only root can give a folder of the home to another user";
  const std::string data = home + "/productdata";
  ASSERT_EQ(lchown(data.c_str(), 0, 0), 0);
  std::filesystem::permissions(data, perms::owner_all);
  // A start that waited would be stopped long before the time limit of a headless run.
  const auto start = std::chrono::steady_clock::now();
  const test::ProgramRun run = test::RunProgram(ClientCommand(home), [&](const auto&) {
    return std::chrono::steady_clock::now() - start > std::chrono::seconds(120);
  });
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(LineOf(run.lines, fmt::format("The game cannot use {}, which another user owns: give the game's folder "
                                            "back to your user with `sudo chown -R \"$(id -un)\" \"{}\"`",
                                            data, home)))
      << text::Join(run.lines, "");
  EXPECT_TRUE(LineOf(run.lines, fmt::format("Error: The game cannot use {}, which another user owns.", data)))
      << text::Join(run.lines, "");
  EXPECT_FALSE(LineOf(run.lines, "Please install it again"));
}

// A home that the game once made as root, with `sudo`, is the player's no longer. The start names it with what to do
// and ends, and writes nothing there before it does: no failed write shows on the terminal.
TEST_F(OrdinaryUserRunTest, AHomeThatAnotherUserWhollyOwnsIsNamedAndNotWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can give the home to another user";
  Release("Main = { Init = function() print('playing ' .. version) end }");
  frames = 5;
  ASSERT_TRUE(LineOf(RunClient(home), "playing 3")) << exitCode;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
    ASSERT_EQ(lchown(entry.path().c_str(), 0, 0), 0) << entry.path();
  }
  ASSERT_EQ(lchown(home.c_str(), 0, 0), 0);
  const std::vector<std::string> before = files::ListFiles(home, files::Depth::All);

  const std::vector<std::string> lines = RunClient(home);
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(LineOf(lines, fmt::format("The game cannot use {0}, which another user owns: give the game's folder back "
                                        "to your user with `sudo chown -R \"$(id -un)\" \"{0}\"`",
                                        home)))
      << text::Join(lines, "");
  EXPECT_FALSE(LineOf(lines, "exception:")) << text::Join(lines, "");
  EXPECT_EQ(files::ListFiles(home, files::Depth::All), before);

  // Through a link, the command gives back the folder that it leads to, which is what a recursive `chown` changes.
  const std::string linked = folder.Path("linked");
  std::filesystem::create_symlink(home, linked);
  EXPECT_TRUE(LineOf(RunClient(linked), fmt::format("give the game's folder back to your user with `sudo chown -R "
                                                    "\"$(id -un)\" \"{}\"`",
                                                    home)));
  EXPECT_EQ(exitCode, 1);

  // A home that the engine cannot start in is named as well, though no box can show before the engine has started.
  const std::string named = fmt::format("The game cannot use {0}, which another user owns", home);
  std::filesystem::permissions(home, std::filesystem::perms::none);
  EXPECT_TRUE(LineOf(RunClient(home), named));
  EXPECT_EQ(exitCode, 1);
  std::filesystem::remove_all(home);
  files::CreateFolder(home);
  // Only the line that names it, with what to do: the link that the engine makes in a home of its own is not tried.
  const std::vector<std::string> fresh = RunClient(home);
  EXPECT_TRUE(LineOf(fresh, named)) << text::Join(fresh, "");
  EXPECT_FALSE(LineOf(fresh, "Cannot link")) << text::Join(fresh, "");
  EXPECT_EQ(exitCode, 1);
}

// A root run with the player's home leaves files of root's in folders that the player owns. Those that the start
// replaces go as damage goes, each told once, and the game plays; the one that it adds to in place is named, with what
// to do.
TEST_F(OrdinaryUserRunTest, FilesThatARootRunLeftInThePlayersFoldersAreReplacedAndTheGamePlays) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can leave files of root's in the home";
  Release("Main = { Init = function() print('playing ' .. version) end }");
  frames = 5;
  ASSERT_TRUE(LineOf(RunClient(home), "playing 3")) << exitCode;
  const std::string scratch = home + "/downloadtemp/tmp.json";
  files::WriteText(scratch, "{}");
  for (const std::string& path : {scratch, home + "/preferences.json"}) {
    ASSERT_EQ(lchown(path.c_str(), 0, 0), 0) << path;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  }
  std::vector<std::string> lines = RunClient(home);
  EXPECT_EQ(exitCode, 0) << text::Join(lines, "");
  EXPECT_TRUE(LineOf(lines, "playing 3")) << text::Join(lines, "");
  EXPECT_EQ(std::ranges::count_if(lines,
                                  [&](const std::string& line) {
                                    return text::Contains(line, fmt::format("{} is another user's", scratch));
                                  }),
            1)
      << text::Join(lines, "");
  EXPECT_FALSE(LineOf(lines, "exception:")) << text::Join(lines, "");

  const std::string noted = home + "/productdata/installing_files";
  files::WriteText(noted, "");
  ASSERT_EQ(lchown(noted.c_str(), 0, 0), 0);
  lines = RunClient(home);
  EXPECT_EQ(exitCode, 1) << text::Join(lines, "");
  EXPECT_TRUE(LineOf(lines, fmt::format("The game cannot use {}, which another user owns", noted)))
      << text::Join(lines, "");
}

/// What another hand may leave at a path of the home: a script, a run as another user, a copy, a damaged disk.
enum class Harm {
  Removed,
  Truncated,
  Junk,
  BitFlipped,
  FolderForFile,
  FileForFolder,
  NoMode,
  ReadOnly,
  Fifo,
  LinkToAnotherFile,
  LinkToItself,
  LinkToDot,
  Sparse,
  DeepFolders,
  LongNames,
  AnotherUsers,
};
constexpr std::string_view kHarmNames[] = {"removed",
                                           "truncated",
                                           "junk",
                                           "a bit flipped",
                                           "a folder for a file",
                                           "a file for a folder",
                                           "mode 0",
                                           "read-only",
                                           "a FIFO",
                                           "a link to another file",
                                           "a link to itself",
                                           "a link to .",
                                           "a sparse 2 GiB file",
                                           "deep folders",
                                           "long names",
                                           "another user's"};

/// Starts of the released game, each after one to three random harms at paths of its home, from a fixed seed so that
/// a failure replays. `player` owns the home and runs the client; `other` is another user.
class DamagedHomeTest : public OrdinaryUserRunTest {
 public:
  void Harm(enum Harm harm, const std::string& path, RandomSource& random) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const bool isFile = files::IsFile(path);
    // The path's own place is cleared, and its folders made, whatever stands on their way.
    const auto replace = [&] {
      for (size_t slash = path.find('/', home.size() + 1); slash != std::string::npos;
           slash = path.find('/', slash + 1)) {
        const std::string step = path.substr(0, slash);
        if (!fs::is_directory(fs::symlink_status(step, ignored))) fs::remove_all(step, ignored);
      }
      fs::remove_all(path, ignored);
      files::CreateFolder(files::Parent(path));
    };
    const bool isFolder = fs::is_directory(fs::symlink_status(path, ignored));
    switch (harm) {
      case Harm::Removed:
        fs::remove_all(path, ignored);
        return;
      case Harm::Truncated:
        if (isFile) return fs::resize_file(path, files::Size(path) / 2);
        replace();
        return files::WriteText(path, "");
      case Harm::Junk:
        replace();
        return files::WriteText(path, "\x01junk\xff{[");
      case Harm::BitFlipped: {
        if (!isFile || files::Size(path) == 0) return;
        Bytes bytes = files::Read(path);
        bytes[random.Range(0, std::ssize(bytes))] ^= 1 << random.Range(0, 8);
        return files::Write(path, bytes);
      }
      case Harm::FolderForFile:
        replace();
        return files::CreateFolder(path + "/x");
      case Harm::FileForFolder:
        replace();
        return files::WriteText(path, "x");
      case Harm::NoMode:
        return fs::permissions(path, fs::perms::none, ignored);
      case Harm::ReadOnly:
        return fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec, ignored);
      case Harm::Fifo:
        replace();
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
        return;
      case Harm::LinkToAnotherFile:
        replace();
        return fs::create_symlink(home + "/productdata/cur_version", path);
      case Harm::LinkToItself:
        replace();
        return fs::create_symlink(files::Name(path), path);
      case Harm::LinkToDot:
        replace();
        return fs::create_symlink(".", path);
      case Harm::Sparse:
        replace();
        files::WriteText(path, "1");
        return fs::resize_file(path, int64_t{2} << 30);
      case Harm::DeepFolders: {
        if (!isFolder) replace();
        std::string deep = path;
        for (int i = 0; i < 40; ++i) deep += "/deep";
        return files::CreateFolder(deep);
      }
      case Harm::LongNames:
        if (!isFolder) replace();
        files::CreateFolder(path);
        files::WriteText(files::Join(path, std::string(255, 'n')), "x");
        return files::CreateFolder(files::Join(path, std::string(200, 'f')) + "/" + std::string(255, 'g'));
      case Harm::AnotherUsers:
        if (geteuid() != 0 || (!files::IsFile(path) && !files::IsFolder(path))) return;
        ASSERT_EQ(lchown(path.c_str(), OtherUser(), OtherUser()), 0) << path;
        others.insert(path);
        return;
    }
  }

  /// As root, what the test has made below the home becomes the player's, but for what it gave another user.
  void GiveTheRestToPlayer() {
    if (geteuid() != 0 || runAs.empty()) return;
    const auto mine = [&](const std::string& path) {
      struct stat status {};
      if (others.contains(path) || lstat(path.c_str(), &status) != 0 || status.st_uid == kPlayer) return;
      ASSERT_EQ(lchown(path.c_str(), kPlayer, kPlayer), 0) << path;
    };
    mine(home);
    std::error_code failed;
    for (auto entry = std::filesystem::recursive_directory_iterator(home, failed);
         !failed && entry != std::filesystem::recursive_directory_iterator(); entry.increment(failed)) {
      mine(entry->path().string());
    }
  }

  /// Another user than the player: root for an ordinary player, else "nobody".
  uid_t OtherUser() const { return runAs.empty() ? kPlayer : 0; }

  /// The paths of the home that a start reads or makes, as they are now and as they always are.
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const char* path :
         {"productdata", "productdata/cur_version", "productdata/base_version", "productdata/launcher_setting.json",
          "productdata/installing_files", "productdata/installing_version", "gamedata", "gamedata/script64",
          "gamedata/script64/main.zip", "downloadtemp", "downloadtemp/tmp.json", "preferences.json", "logs",
          "logs/quorvel.log", "storage", "check_disk_is_full_file", "launching_audio"}) {
      targets.push_back(files::Join(home, path));
    }
    const bool listed = files::IsFolder(home + "/productdata");
    for (const std::string& file : listed ? files::ListFiles(home + "/productdata") : std::vector<std::string>{}) {
      if (std::ranges::find(targets, file) == targets.end()) targets.push_back(file);
    }
    for (const std::string& note : files::ListFiles(home, files::Depth::Top, "signed_version.*"))
      targets.push_back(note);
    return targets;
  }

  /// `starts` starts, each after a few harms: each ends within its time, and plays or ends at a box that names the
  /// path and what to do, which is then done.
  void StartAfterHarms(uint64_t seed, int starts) {
    UsePublisherKey();
    Release("Main = { Init = function() print('playing ' .. version) end }");
    frames = 5;
    ASSERT_TRUE(LineOf(RunClient(home), "playing 3")) << exitCode;
    RandomSource random(seed);
    std::vector<std::string> command = ClientCommand(home);
    // A start that waited for good is ended long after any start's own limits.
    const std::vector<std::string> limit{"/usr/bin/timeout", "-s", "KILL", test::UnderEmulation() ? "400" : "100"};
    command.insert(command.begin(), limit.begin(), limit.end());
    for (int start = 0; start < starts; ++start) {
      std::string done;
      for (int count = random.Range(1, 4); count > 0; --count) {
        const std::vector<std::string> targets = Targets();
        const std::string& path = targets[random.Range(0, std::ssize(targets))];
        const auto harm = static_cast<enum Harm>(random.Range(0, std::ssize(kHarmNames)));
        Harm(harm, path, random);
        done += fmt::format("{} at {}; ", kHarmNames[static_cast<int>(harm)], path.substr(home.size() + 1));
      }
      GiveTheRestToPlayer();
      SCOPED_TRACE(fmt::format("start {}: {}", start, done));
      const test::ProgramRun run = test::RunProgram(command);
      const std::string said = text::Join(run.lines, "");
      ASSERT_TRUE(run.code == 0 || run.code == 1) << run.code << "\n" << said;
      // What a start finds it says in words; no raw failure line shows, the game's own read of its damaged data
      // included.
      EXPECT_FALSE(LineOf(run.lines, "exception:")) << said;
      EXPECT_FALSE(LineOf(run.lines, "LaucherError")) << said;
      EXPECT_FALSE(LineOf(run.lines, "Cannot link")) << said;
      EXPECT_FALSE(LineOf(run.lines, "Please install it again")) << said;
      if (run.code == 0) {
        EXPECT_TRUE(LineOf(run.lines, "playing 3")) << said;
        continue;
      }
      // A higher signed version than any published, as a flipped bit or another game leaves it, refuses the replies
      // that would lower it: the box says what to do, which is done.
      if (LineOf(run.lines,
                 "older than the version installed in this folder, which another game may have left there. "
                 "Start the game in a folder of its own")) {
        for (const std::string& note : files::ListFiles(home, files::Depth::Top, "signed_version.*"))
          files::Remove(note);
        continue;
      }
      // Data unpacked afresh need the expansion files, which the unpack has used up: the box asks to fetch them, and
      // nobody answers it in a headless run.
      if (LineOf(run.lines, "so the run ends: The game's data must be fetched before it can start")) continue;
      // Only what the player cannot mend ends the start, and the box says which path and what to do.
      ASSERT_FALSE(runAs.empty()) << said;
      const int named = LineOf(run.lines, fmt::format("The game cannot use {}", home));
      ASSERT_TRUE(named) << said;
      EXPECT_TRUE(text::Contains(run.lines[named - 1], "sudo chown -R")) << said;
      EXPECT_TRUE(LineOf(run.lines, fmt::format("Error: The game cannot use {}", home))) << said;
      GiveToPlayer(home);
      others.clear();
    }
  }

  /// What the test has given another user since the player last took the home back.
  std::set<std::string> others;
};

// A FIFO, a link to itself and a link to its folder at each of the home's files and folders that a start reads or
// makes: every start ends in its time, says what it found in words, and plays.
TEST_F(DamagedHomeTest, AFifoOrALinkLoopAtAnyFileOfTheHomeNeitherHoldsNorEndsAStart) {
  UsePublisherKey();
  Release("Main = { Init = function() print('playing ' .. version) end }");
  frames = 5;
  ASSERT_TRUE(LineOf(RunClient(home), "playing 3")) << exitCode;
  std::vector<std::string> command = ClientCommand(home);
  const std::vector<std::string> limit{"/usr/bin/timeout", "-s", "KILL", test::UnderEmulation() ? "400" : "100"};
  command.insert(command.begin(), limit.begin(), limit.end());
  RandomSource random(1);
  const std::string notes = files::ListFiles(home, files::Depth::Top, "signed_version.*").at(0);
  for (const char* path : {"productdata/cur_version", "productdata/base_version", "productdata/launcher_setting.json",
                           "productdata/installing_files", "productdata/all_files_check_list_3.txt",
                           "downloadtemp/tmp.json", "preferences.json", "logs/quorvel.log", "check_disk_is_full_file",
                           "signed_version", "launching_audio", "gamedata/PackageFile.txt"}) {
    for (const enum Harm harm : {Harm::Fifo, Harm::LinkToItself, Harm::LinkToDot}) {
      const std::string at = std::string_view(path) == "signed_version" ? notes : files::Join(home, path);
      SCOPED_TRACE(fmt::format("{} at {}", kHarmNames[static_cast<int>(harm)], at));
      Harm(harm, at, random);
      GiveTheRestToPlayer();
      const test::ProgramRun run = test::RunProgram(command);
      const std::string said = text::Join(run.lines, "");
      EXPECT_EQ(run.code, 0) << said;
      EXPECT_TRUE(LineOf(run.lines, "playing 3")) << said;
      EXPECT_FALSE(LineOf(run.lines, "exception:")) << said;
      EXPECT_FALSE(LineOf(run.lines, "LaucherError")) << said;
      // What the start does about it is told once: a file that was found unreadable goes without a second word.
      EXPECT_LE(std::ranges::count_if(
                    run.lines,
                    [&](const std::string& line) { return text::Contains(line, at) && text::Contains(line, ", so "); }),
                1)
          << said;
    }
  }
}

// Root meets no mode and no owner that it cannot mend, so every start plays.
TEST_F(DamagedHomeTest, EveryStartOfRootAfterRandomHarmsToItsHomeEndsInTimeAndPlays) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root runs as root";
  runAs.clear();
  StartAfterHarms(76, 30);
}

TEST_F(DamagedHomeTest, EveryStartOfAPlayerAfterRandomHarmsToItsHomeEndsInTimeAndPlaysOrNamesWhatToDo) {
  if (runAs.empty() && geteuid() == 0) GTEST_SKIP() << "No client runs as a player";
  StartAfterHarms(2076, 30);
}

}  // namespace
}  // namespace quorvel
