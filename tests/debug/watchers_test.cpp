/*
 * Tests two overlays kept as single instances: a frame rate display switched by a drawn gesture,
 * and a debug text that can also be written to a log file. The gesture is fed in as touch input
 * spread over many frames, as a finger would draw it. Both watchers are used from C++ and the
 * debug one from scripts as well, where the place of its log is restricted.
 */
#include "debug/watchers.h"
#include "engine/base/files.h"
#include "engine/base/math/numeric.h"
#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/widgets/text/label.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

class WatchersTest : public test::GameTest {
 protected:
  /// Strokes of 150 pixels at each heading, in degrees clockwise from up.
  void Draw(const std::vector<float>& headings) {
    // Each stroke is 15 moves of 10 pixels, one a frame, so the watcher sees a moving finger and
    // not a jump. Heading 0 goes up and 90 goes right.
    Vec2 pen{640, 360};
    InputInjector::BeginTouch(0, pen);
    Step();
    for (const float heading : headings) {
      for (int step = 0; step < 15; ++step) {
        pen += Vec2(std::sin(heading * kDegToRad), std::cos(heading * kDegToRad)) * 10.0f;
        InputInjector::MoveTouch(0, pen);
        Step();
      }
    }
    InputInjector::EndTouch(0);
    Step();
  }
};

TEST_F(WatchersTest, AClockwiseSquareFlipsTheFrameRateOverlay) {
  Boot();
  FPSWatcher& watcher = FPSWatcher::Instance();
  EXPECT_FALSE(watcher.IsShown());
  // Up, left, down, right is the same square drawn anticlockwise, and it must not count.
  Draw({0, 270, 180, 90});
  EXPECT_FALSE(watcher.IsShown());
  Draw({0, 90, 180, 270});
  EXPECT_TRUE(watcher.IsShown());

  watcher.SetEnable(true);
  while (Time::Frame() % 100 != 1) Step();
  // The loop above stops just past a multiple of 100 frames. Fifty frames on, still within the
  // same hundred, the reading must not have changed.
  const float first = watcher.FPS();
  EXPECT_GT(first, 0);
  Step(50);
  EXPECT_EQ(watcher.FPS(), first);
  EXPECT_TRUE(watcher.Text()->Text().starts_with("FPS : "));
  EXPECT_TRUE(text::Contains(watcher.Text()->Text(), "alloc\t\t\t\t: "));
  EXPECT_GT(watcher.Memory(), 0);

  Draw({0, 90, 180, 270});
  EXPECT_FALSE(watcher.IsShown());
}

TEST_F(WatchersTest, TheDebugTextGoesToTheLogOnlyWhenAsked) {
  Boot();
  DebugWatcher& watcher = DebugWatcher::Instance();
  watcher.debugLogPath = folder.Path("home/debug_log.txt");
  // The old line shows that beginning leaves the file alone and that later lines are added after
  // it.
  files::WriteText(watcher.debugLogPath, "old\r\n");
  EXPECT_FALSE(watcher.Root()->ActiveSelf());
  watcher.DebugBegin();
  EXPECT_TRUE(watcher.Root()->ActiveSelf());
  EXPECT_EQ(watcher.Text()->Text(), "Please SetDebugText");
  EXPECT_EQ(files::ReadText(watcher.debugLogPath), "old\r\n");
  // With false as its second argument the text is shown but not logged, while SaveDebugLog writes
  // without changing what is shown.
  Lua("Framework.DebugWatcher.Instance:SetDebugText('one') Framework.DebugWatcher.Instance:SetDebugText('shown', false)"
      " Framework.DebugWatcher.Instance:SaveDebugLog('two')");
  EXPECT_EQ(watcher.Text()->Text(), "shown");
  const std::vector<std::string> lines = text::Split(files::ReadText(watcher.debugLogPath), "\r\n");
  // The four parts are the old line, one, two and the empty rest after the last line end.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[1].ends_with(":one"));
  EXPECT_TRUE(lines[2].ends_with(":two"));

  // A script may point the log elsewhere only inside the game's folders.
  const std::string outside = folder.Path("debug_log.txt");
  Lua(fmt::format("Framework.DebugWatcher.Instance.debugLogPath = '{}'", outside));
  // The script may set the path, but the save that would use it throws and creates no file.
  EXPECT_THROW(Lua("Framework.DebugWatcher.Instance:SaveDebugLog('three')"), std::exception);
  EXPECT_FALSE(files::IsFile(outside));
  EXPECT_GE(log.TakeErrors("is refused"), 1);
  log.TakeErrors();
  watcher.DebugEnd();
  EXPECT_FALSE(watcher.Root()->ActiveSelf());
}

}  // namespace
}  // namespace quorvel
