#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/host/services.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel::test {

/// Runs each test inside an engine with a temporary home and a driven clock. An error that is logged and not taken
/// from `log` fails the test.
class EngineTest : public testing::Test {
 public:
  static constexpr float kFrameSeconds = 1.0f / 30.0f;

  /// On the null device unless `screen` says otherwise.
  explicit EngineTest(const ScreenOptions& screen = {});

  void Step(int frames = 1);
  void StepSeconds(float seconds);
  /// False when `done` is still false after `maxFrames`.
  [[nodiscard]] bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
  /// Shuts the engine down before the test ends, to look at what that leaves.
  void StopEngine() { _engine.reset(); }
  /// After `StopEngine`, starts a fresh engine over the same folders, as a second run of a program would. The
  /// classes above the engine's must be described again.
  void StartEngine() { _engine.emplace(_options); }

  LogCapture log;
  /// Holds "content" and "home"; the rest of it is free for the test.
  TempFolder folder;

 private:
  EngineOptions _options;
  std::optional<RunningEngine> _engine;
};

/// For tests that look at pixels: a small off-screen picture.
class PixelTest : public EngineTest {
 public:
  explicit PixelTest(int width = 128, int height = 128) : EngineTest({ScreenDevice::OffScreen, width, height}) {}
};

}  // namespace quorvel::test
