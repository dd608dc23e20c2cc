/*
 * Plays a two-leg tour for each case and checks its verdict and the notices it logs. A case
 * supplies the game's init script and the body of the leg `probe`; the fixed leg `after` then
 * shows whether the tour went on and whether `probe` cleaned up. The runner and leg scripts are
 * the sample's own, copied in by the fixture.
 */
#include "app/tour.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "app/main.h"
#include "engine/base/files.h"
#include "engine/scene/engine.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

struct TourCase {
  const char* name;
  const char* init;
  // Pasted into the body of a Lua function whose parameter is `leg`.
  const char* leg;
  bool passes;
  // A regular expression to be found somewhere in the joined notices, not the whole of them.
  const char* printed;
};

class TourTest : public test::GameTest, public testing::WithParamInterface<TourCase> {
 public:
  TourTest() {
    const auto scripts = std::filesystem::path(QUORVEL_SAMPLE_FOLDER) / "scripts/Tour";
    for (const char* name : {"Runner.lua", "Leg.lua"}) {
      files::Copy((scripts / name).string(), folder.Path("source/scripts/Tour/") + name);
    }
  }
};

TEST_P(TourTest, ReportsEachLegAndGivesAVerdict) {
  const TourCase& given = GetParam();
  // The list also names `skipped`, which gets no script here; the tour is asked for the other two
  // only.
  Install({{"scripts/Init.lua", given.init},
           {"scripts/Tour/List.lua", "return { 'probe', 'skipped', 'after' }"},
           {"scripts/Tour/Legs/probe.lua", fmt::format("return function(leg) {} end", given.leg)},
           {"scripts/Tour/Legs/after.lua", "return function(leg) leg:Check(not dirty, 'it is clean') end"}});
  const Ref<Tour> tour = Tour::Start({.legs = {"probe", "after"}});
  Main::Start();
  EXPECT_TRUE(StepUntil(&Engine::QuitRequested));
  // The engine stops before the verdict is read, since FailedRelease expects an error raised while
  // the game is released to count against the tour.
  StopEngine();
  EXPECT_EQ(tour.Peek()->Verdict(), given.passes);
  // Joined in the order logged, so "probe ok.*tour: after ok" checks the order of the legs too.
  std::string notices;
  for (const LogEntry& entry : log.Entries()) {
    if (entry.kind == LogKind::Notice) notices += entry.message + '\n';
  }
  EXPECT_THAT(notices, testing::ContainsRegex(given.printed));
  log.TakeErrors();
}

// In FailedCheck, `after` passes only if the `Finally` function has reset `dirty` although the
// check failed. In EndlessWait the condition returns nothing, which Lua takes as false, so only
// the limit can end the wait.
const TourCase kCases[] = {
    {"Input", "Main = { Update = function() jumped = jumped or Input.WasPressed('Space') end }",
     "leg:Tap('Space') leg:Check(jumped, 'the key arrived')", true, "tour: probe ok.*tour: after ok"},
    {"ExpectedError", "Main = {}", "Console.Error('planned') leg:ExpectError('planned')", true, "tour: probe ok"},
    {"FailedCheck", "Main = {}", "dirty = true leg:Finally(function() dirty = false end) leg:CheckEqual(1, 2, 'one')",
     false, "tour: probe FAILED: .*probe:1: one is 1, not 2.*tour: after ok"},
    {"EndlessWait", "Main = {}", "leg:Until('never', function() end, 1)", false, "waited in vain until never"},
    {"LoggedError", "Main = {}", "Console.Error('surprise')", false,
     "tour: probe FAILED: an error was logged.*surprise"},
    {"FailedStart", "error('broken')", "", false, "tour: start FAILED: .*broken"},
    {"EarlyQuit", "Main = {}", "Engine.Quit() leg:Frames(5)", false, "tour: end FAILED"},
    {"FailedRelease", "Main = { Release = function() error('at the end') end }", "", false, "end FAILED.*at the end"},
};

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(, TourTest, testing::ValuesIn(kCases), [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
