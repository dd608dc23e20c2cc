#include "engine/host/host.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/base/log.h"
#include "engine/host/services.h"
#include "engine/platform/command_line.h"
#include "engine/platform/folders.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

constexpr float kHeadlessFrameSeconds = 1.0f / 30.0f;
constexpr int kFramesWithoutDisplay = 600;
constexpr int kLargestSide = 8192;
// On the wall clock, since a game that prepares waits for real unpacking and downloads however fast the frames run.
constexpr std::chrono::seconds kStartLimit{180};

volatile std::sig_atomic_t interrupted = 0;

void QuitOnSignals() {
  struct sigaction action {};
  action.sa_handler = [](int) { interrupted = 1; };
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

bool HasDisplay() {
  const auto isSet = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

void FallBackToHeadless(HostOptions& options) {
  options.headless = true;
  if (!options.interactive) return Log::Notice("There is no display: running off screen.");
  if (options.frames == 0) options.frames = kFramesWithoutDisplay;
  if (options.screenshot.empty()) options.screenshot = options.home + "/screenshot.png";
  Log::Notice("There is no display: running off screen for {} frames{}, and saving the last as {}", options.frames,
              options.isPlaying ? " once the game plays" : "", options.screenshot);
}

EngineOptions EngineOptionsOf(const HostOptions& options) {
  if (!std::filesystem::is_directory(options.content)) Fail("--content: there is no folder '{}'", options.content);
  if (options.frames < 0) Fail("--frames: {} is negative", options.frames);

  ScreenOptions screen{.device = options.headless ? ScreenDevice::OffScreen : ScreenDevice::Window,
                       .title = options.title};
  char rest = 0;
  if (std::sscanf(options.size.c_str(), "%5dx%5d%c", &screen.width, &screen.height, &rest) != 2 ||
      std::min(screen.width, screen.height) < 1 || std::max(screen.width, screen.height) > kLargestSide) {
    Fail("--size: '{}' is not a size such as 1280x720", options.size);
  }
  return {options.content, options.home, screen, options.headless ? kHeadlessFrameSeconds : 0};
}

/// Sleeps out the rest of each frame; a late frame is not made up for. Driven frames run at once, except while the run
/// waits out a box that nobody answers, which only the wall clock ends.
class FramePacer {
 public:
  void Wait() {
    const int rate = Engine::TargetFrameRate();
    if (rate <= 0 || (Time::IsDriven() && Engine::UnansweredBox().empty())) return;
    _due = std::max(_due + std::chrono::nanoseconds(1'000'000'000 / rate), std::chrono::steady_clock::now());
    std::this_thread::sleep_until(_due);
  }

 private:
  std::chrono::steady_clock::time_point _due;
};

/// Counts a frame limit from the first frame at which the game plays, and ends a run whose game never starts. The
/// frames in which the run waits out a box that nobody answers count too: such a run, a retry that keeps failing, ends
/// with a failing status once they reach the limit, or at the time limit, and says which box held it; so does a run
/// whose frames of play are up while such a box holds it. Without a frame limit the start may take its time, but the
/// time limit still ends a start that such a box holds, and a game that plays ends once such boxes have held it as
/// long.
class FrameLimit {
 public:
  explicit FrameLimit(const HostOptions& options) : _options(options) {}

  /// Whether the frame about to run is the last that the limit allows.
  bool IsLast() {
    const std::string& held = Engine::UnansweredBox();
    if (!_firstPlaying && (!_options.isPlaying || _options.isPlaying())) _firstPlaying = Time::Frame();
    if (_options.frames > 0 && !held.empty() && ++_heldFrames >= _options.frames) {
      return Fails(fmt::format("The run ends after {} frames that waited on a box that nobody answers: {}",
                               _options.frames, held));
    }
    if (_options.frames > 0 && _firstPlaying && Time::Frame() - *_firstPlaying + 1 >= _options.frames) {
      // A game that played and then retries in vain has failed, though its frames are up.
      if (held.empty()) return true;
      return Fails(
          fmt::format("The run ends at its frame limit while it waits on a box that nobody answers: {}", held));
    }
    if (_firstPlaying) return _options.frames == 0 && HeldTooLong(held);
    if (std::chrono::steady_clock::now() < _startDeadline) return false;
    if (_options.frames == 0 && held.empty()) return false;
    const std::string waiting = held.empty() ? "" : ": it waits on a box that nobody answers: " + held;
    return Fails(fmt::format("The game did not start to play within {} s{}", kStartLimit.count(), waiting));
  }

 private:
  /// Adds the time since the last frame while a box holds the run; a retry hides its box between two waits, so the
  /// time is summed over every wait rather than taken from the last.
  bool HeldTooLong(const std::string& held) {
    const auto now = std::chrono::steady_clock::now();
    if (_heldSince && !held.empty()) _held += now - *_heldSince;
    _heldSince = held.empty() ? std::nullopt : std::optional(now);
    if (_held < kStartLimit) return false;
    return Fails(
        fmt::format("The run ends after {} s that waited on a box that nobody answers: {}", kStartLimit.count(), held));
  }

  static bool Fails(const std::string& reason) {
    Log::Error("{}", reason);
    Engine::Quit(EXIT_FAILURE);
    return true;
  }

  const HostOptions& _options;
  const std::chrono::steady_clock::time_point _startDeadline = std::chrono::steady_clock::now() + kStartLimit;
  std::optional<int> _firstPlaying;
  int _heldFrames = 0;
  /// Since the game plays, without a frame limit: how long boxes have held the run, and since when the current one has.
  std::chrono::steady_clock::duration _held{};
  std::optional<std::chrono::steady_clock::time_point> _heldSince;
};

void RunFrames(const HostOptions& options) {
  FramePacer pacer;
  FrameLimit limit(options);
  for (bool last = false; !last; pacer.Wait()) {
    last = limit.IsLast() || interrupted || Engine::QuitRequested();
    if (last && !options.screenshot.empty()) Screen::SaveScreenshot(options.screenshot);
    Engine::RunFrame();
    // A screenshot is worth one more frame.
    if (Engine::QuitRequested() && options.screenshot.empty()) break;
  }
}

}  // namespace

void HostOptions::AddTo(CommandLine& line) {
  line.Add("--content", content, "The installed game; the sample by default")
      .Add("--home", home,
           "The folder for persistent data; by default the game's own, named after it, in the user's data folder")
      .Add("--size", size, "The size of the screen, as WxH")
      .Add("--headless", headless, "Draw off screen, in fixed steps of 1/30 s")
      .Add("--verbose", verbose, "Show every line of the log, not only notices, warnings and errors")
      .Add("--frames", frames,
           isPlaying ? "Quit after this many frames of play, counted once the game has started"
                     : "Quit after this many frames")
      .Add("--screenshot", screenshot, "Save the last frame to this PNG file");
}

int RunHost(HostOptions options, const std::function<void()>& start) {
  try {
    if (options.verbose) Log::SetEcho(Log::Echo::All);
    if (options.home.empty()) options.home = Folders::DefaultHome();
    if (!options.headless && !HasDisplay()) FallBackToHeadless(options);
    const RunningEngine engine(EngineOptionsOf(options));
    QuitOnSignals();
    // Nobody watches a headless run, so only the frames that are saved are drawn, and nobody answers a question.
    if (options.headless) {
      Screen::SetRasterizing(false);
      Engine::SetAttended(false);
    }
    start();
    RunFrames(options);
    return Engine::ExitCode();
  } catch (const std::exception& failure) {
    fmt::print(stderr, "{}\n", failure.what());
    return EXIT_FAILURE;
  }
}

}  // namespace quorvel
