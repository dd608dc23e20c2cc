// What the running day costs in allocations per frame, with a weather fading over it.
#include "app/register.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "graphics/game_graphics.h"
#include "stage/daytime/day_time_manager.h"
#include "support/figures.h"

namespace quorvel {
namespace {

// The light's yaw and the fog's end follow from each key's progress, so that neighbouring frames
// differ in more than the sky: progress 0.5 gives a yaw of 180 and a fog end of 125.
Ref<DayTimeAsset> Cycle(std::initializer_list<std::pair<float, Color>> keys) {
  auto asset = MakeRef<DayTimeAsset>();
  for (const auto& [progress, sky] : keys) {
    auto frame = MakeRef<DayTimeFrame>(progress);
    frame->ambientSkyColor->color = sky;
    frame->sceneLight->rotation = Vec3(50, progress * 360, 0);
    frame->fog->fogEndDistance = 100 + progress * 50;
    asset->frames.push_back(frame);
  }
  return asset;
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  RegisterGame(reflect::Types());
  GameGraphics::Instance();
  DayTimeManager& clock = DayTimeManager::Instance();
  clock.SetAsset_Editor(Cycle({{0, kBlack}, {0.5f, kWhite}, {0.75f, kRed}}), true);
  clock.editorEnable = false;
  clock.dayTimeLength = 60;
  clock.PlayWeatherAsset(Cycle({{0, kGray}, {0.5f, kBlue}}), 1000);
  // These frames run uncounted, so that what is allocated only at the start stays out of the
  // figure.
  for (int i = 0; i < 30; ++i) Engine::RunFrame();
  const int kFrames = 100;
  const int64_t allocations = bench::CountAllocations([] {
    // Looked up again because the lambda captures nothing; kFrames needs no capture, being a
    // constant.
    DayTimeManager& clock = DayTimeManager::Instance();
    for (int i = 0; i < kFrames; ++i) {
      // Progress climbs from 0 to 0.99 in steps of 0.01, and so passes all three keys of the day.
      clock.UpdateDayTime(static_cast<float>(i) / kFrames);
      clock.TickWeather(1.0f / 30);
    }
  });
  bench::Figure("daytime_frame_allocs", static_cast<double>(allocations) / kFrames);
  clock.Release();
}
