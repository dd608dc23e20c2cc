// What a frame of the whole sample costs: streaming flight, a crowd casting skills, a day with changing weather and the
// HUD, all at once, on the null device or, built as the GL benchmark, on the off-screen GL device, which draws every
// camera and so writes the particles' quads too. The game is made for 30 frames a second.
#include "driver_time.h"
#include "engine/particles/particle_clock.h"
#include "engine/scene/engine.h"
#include "sample_game.h"
#include "support/figures.h"

namespace quorvel {
namespace {

#ifdef QUORVEL_GAME_ON_GL
const ScreenOptions kScreen{ScreenDevice::OffScreen, 320, 180};
#else
const ScreenOptions kScreen{};
#endif

constexpr int kReadyFrames = 3000;
/// A lap of the flight, so that the camera has seen all it will see.
constexpr int kWarmFrames = 900;
constexpr int kMeasuredFrames = 2700;

struct Frames {
  std::vector<double> seconds;
  int64_t allocations = 0, driverAllocations = 0;
};

/// The driving script's step, which starts the casts, is part of the frame.
void RunFrame(const ScriptFunction& step) {
  step.Call<bool>();
  Engine::RunFrame();
}

void Warm(const ScriptFunction& step) {
  for (int frame = 0; !step.Call<bool>(); ++frame) {
    if (frame == kReadyFrames) Fail("the scene was not ready in {} frames", kReadyFrames);
    Engine::RunFrame();
  }
  for (int frame = 0; frame < kWarmFrames; ++frame) RunFrame(step);
}

Frames Measure(const ScriptFunction& step) {
  Frames frames;
  frames.seconds.reserve(kMeasuredFrames);
  for (int frame = 0; frame < kMeasuredFrames; ++frame) {
    frames.driverAllocations += bench::CountDriverAllocations([&] {
      frames.allocations +=
          bench::CountAllocations([&] { frames.seconds.push_back(bench::Seconds([&] { RunFrame(step); })); });
    });
  }
  return frames;
}

/// The share of the main thread's processor time, in a lap, that the particles' own steps take, and that the driver
/// takes. A lap of its own, as the clocks' readings cost a little. On the GL device, the particles' share is of the
/// time outside the driver, whose work (here a software driver's) is not the game's.
struct Shares {
  double particles = 0, driver = 0;
};

Shares MeasureShares(const ScriptFunction& step) {
  const bool onGl = kScreen.device != ScreenDevice::Null;
  if (onGl) bench::TimeDriverCalls(true);
  ParticleClock::Reset();
  ParticleClock::Watch(true);
  const double start = bench::ThreadSeconds(), startInDriver = bench::DriverSeconds();
  for (int frame = 0; frame < kWarmFrames; ++frame) RunFrame(step);
  const double spent = bench::ThreadSeconds() - start, inDriver = bench::DriverSeconds() - startInDriver;
  ParticleClock::Watch(false);
  if (onGl) bench::TimeDriverCalls(false);
  return {ParticleClock::Seconds() / (spent - inDriver), inDriver / spent};
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  bench::SampleGame game(kScreen);
  Frames frames;
  Shares shares;
  try {
    game.WaitForClient();
    const auto step = game.LoadScript("game_frame.lua").Call<ScriptFunction>(1);
    Warm(step);
    if (kScreen.device != ScreenDevice::Null) bench::SeparateDriverAllocations();
    frames = Measure(step);
    shares = MeasureShares(step);
  } catch (const std::exception& failure) {
    fmt::print(stderr, "game: {}\n", failure.what());
    game.Finish("game");
    return EXIT_FAILURE;
  }
  const double p99 = bench::Percentile(frames.seconds, 0.99) * 1000;
  const double allocations = static_cast<double>(frames.allocations) / kMeasuredFrames;
#ifdef QUORVEL_GAME_ON_GL
  bench::Figure("game_frame_gl_p99_ms", p99);
  bench::Figure("game_frame_gl_allocs", allocations);
  bench::Figure("game_frame_gl_driver_allocs", static_cast<double>(frames.driverAllocations) / kMeasuredFrames);
  bench::Figure("particles_gl_share", shares.particles);
  bench::Figure("game_frame_gl_driver_share", shares.driver);
#else
  bench::Figure("game_frame_p99_ms", p99);
  bench::Figure("game_frame_allocs", allocations);
  bench::Figure("particles_share", shares.particles);
#endif

  return game.Finish("game");
}
