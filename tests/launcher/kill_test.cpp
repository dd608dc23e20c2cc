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
    const test::ProgramRun run = test::RunProgram(
        test::BuiltProgram({QUORVEL_CLIENT, "--headless", "--size", "64x64", "--frames", std::to_string(frames),
                            "--verbose", "--content", Folders::Content(), "--home", home}),
        [&](const std::vector<std::string>& lines) {
          if (lines.size() != killAtLine) return false;
          std::this_thread::sleep_for(delay);
          return true;
        });
    exitCode = run.code;
    return run.lines;
  }

  /// Counted from 1; 0 when no line contains `piece`.
  static int LineOf(const std::vector<std::string>& lines, std::string_view piece) {
    const auto found =
        std::ranges::find_if(lines, [&](const std::string& line) { return text::Contains(line, piece); });
    return found == lines.end() ? 0 : found - lines.begin() + 1;
  }

  /// Of play; the scripts quit long before.
  int frames = 200000;
  /// Of the last run.
  int exitCode = -1;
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

INSTANTIATE_TEST_SUITE_P(, KillTest, testing::Range(1, 7));

}  // namespace
}  // namespace quorvel
