// Plays the sample at random for a long while, through stage changes, cutscenes and returns to the launcher: nothing
// may be logged as an error, and the heap at the end is held against the heap after the first fifth, both taken at
// the same place: on the green, at the end of the walk that opens a client's play after a return to the launcher.
#include <cstdio>
#include <optional>

#include "app/client.h"
#include "engine/scene/engine.h"
#include "sample_game.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kFrames = 50'000;
/// The round whose end is the place where the heap is taken, and the frames that the last one may take to come after
/// the last frame, which asks for a return to the launcher.
constexpr std::string_view kMeasuredRound = "opening";
constexpr int kLastRoundFrames = 10'000;

struct Soak {
  size_t settledHeap = 0;
  size_t endHeap = 0;
  int rounds = 0;
  int launcherReturns = 0;
};

Soak Play(bench::SampleGame& game) {
  Soak soak;
  std::optional<ScriptFunction> step;
  int seed = 1;
  // Garbage that the scripts have yet to collect is not growth.
  const auto heapAtRest = [&] {
    game.CollectScriptGarbage();
    return bench::HeapInUse();
  };
  for (int frame = 0;; ++frame) {
    if (!Client::Instance().Inited()) {
      // Back in the launcher, whose client comes with a new Lua state.
      if (step) ++soak.launcherReturns;
      step.reset();
    } else if (!step) {
      step = game.LoadScript("soak_play.lua").Call<ScriptFunction>(seed++);
    }
    const std::string ended = step ? step->Call<std::string>(frame >= kFrames) : "";
    if (!ended.empty()) ++soak.rounds;
    if (ended == kMeasuredRound) {
      if (!soak.settledHeap && frame >= kFrames / 5) soak.settledHeap = heapAtRest();
      if (frame >= kFrames) {
        soak.endHeap = heapAtRest();
        return soak;
      }
    }
    if (frame == kFrames + kLastRoundFrames) Fail("no client opened its play in {} more frames", kLastRoundFrames);
    Engine::RunFrame();
  }
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  bench::SampleGame game;
  Soak soak;
  try {
    game.WaitForClient();
    soak = Play(game);
  } catch (const std::exception& failure) {
    fmt::print(stderr, "soak: {}\n", failure.what());
    game.Finish("soak");
    return EXIT_FAILURE;
  }
  fmt::print(stderr, "soak: {} rounds, {} returns to the launcher\n", soak.rounds, soak.launcherReturns);
  bench::Figure("soak_memory_growth", static_cast<double>(soak.endHeap) / static_cast<double>(soak.settledHeap));

  return game.Finish("soak");
}
