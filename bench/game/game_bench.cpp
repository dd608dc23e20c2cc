// What a frame of the whole sample costs on the null device: streaming flight, a crowd casting skills, a day with
// changing weather and the HUD, all at once. The game is made for 30 frames a second.
#include "engine/scene/engine.h"
#include "sample_game.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kReadyFrames = 3000;
/// A lap of the flight, so that the camera has seen all it will see.
constexpr int kWarmFrames = 900;
constexpr int kMeasuredFrames = 2700;

struct Frames {
  std::vector<double> seconds;
  int64_t allocations = 0;
};

Frames Measure(const ScriptFunction& step) {
  for (int frame = 0; !step.Call<bool>(); ++frame) {
    if (frame == kReadyFrames) Fail("the scene was not ready in {} frames", kReadyFrames);
    Engine::RunFrame();
  }
  for (int frame = 0; frame < kWarmFrames; ++frame) {
    step.Call<bool>();
    Engine::RunFrame();
  }
  Frames frames;
  frames.seconds.reserve(kMeasuredFrames);
  for (int frame = 0; frame < kMeasuredFrames; ++frame) {
    // The driving script's step, which starts the casts, is part of the frame.
    const auto whole = [&] {
      step.Call<bool>();
      Engine::RunFrame();
    };
    frames.allocations += bench::CountAllocations([&] { frames.seconds.push_back(bench::Seconds(whole)); });
  }
  return frames;
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  bench::SampleGame game;
  Frames frames;
  try {
    game.WaitForClient();
    frames = Measure(game.LoadScript("game_frame.lua").Call<ScriptFunction>(1));
  } catch (const std::exception& failure) {
    fmt::print(stderr, "game: {}\n", failure.what());
    game.Finish("game");
    return EXIT_FAILURE;
  }
  bench::Figure("game_frame_p99_ms", bench::Percentile(frames.seconds, 0.99) * 1000);
  bench::Figure("game_frame_allocs", static_cast<double>(frames.allocations) / kMeasuredFrames);

  return game.Finish("game");
}
