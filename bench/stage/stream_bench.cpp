// What streaming costs in a frame of the whole client, on the null device, and whether the stage's size matters. The
// islands have the sample's trees, rocks, grass, far meshes, sea and lakes.

#include "engine/assets/asset_file.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "island_builder.h"
#include "scene/game_scene.h"
#include "stage/stage_manager.h"
#include "stage/stage_path_helper.h"
#include "steps.h"
#include "support/figures.h"
#include "support/packed_client.h"

namespace quorvel {
namespace {

/// Each stage has its size in cells as its id.
constexpr int kSmall = 512, kLarge = 2048;
/// Long enough for the nodes behind the camera to expire.
constexpr int kLapFrames = 2400;
constexpr int kLaps = 10;
constexpr float kLapRadius = 260;

void StartClient() {
  bench::StartPackedClient([](sample::Content& content) {
    sample::WriteBuildings(content);
    for (const int cells : {kSmall, kLarge}) {
      const Ref<EditorStageAsset> stage = sample::BuildIsland(cells, cells);
      sample::AddIslandContent(content, stage);
      content.Save(*stage, StagePathHelper::GetEditorStagePath(cells));
    }
  });
  GameScene::Instance().SetSceneCamera(SceneObject::Create("Eye")->AddComponent<Camera>());
}

struct Flight {
  double p99Seconds = kInfinity;
  double heapGrowth = 0;
};

/// Circles the island's middle; the time is that of the least disturbed lap.
Flight Fly(int cells) {
  StageManager& stages = StageManager::Instance();
  stages.loadStage(cells);
  while (!stages.tryLoad()) Engine::RunFrame();
  stages.HostPlayerFinish();
  Transform& eye = *GameScene::Instance().SceneCamera()->GetTransform();

  Flight flight;
  std::vector<double> frames(kLapFrames);
  double settledHeap = 0;
  for (int lap = 1; lap <= kLaps; ++lap) {
    for (int frame = 0; frame < kLapFrames; ++frame) {
      const float angle = 360.0f * frame / kLapFrames;
      eye.SetLocalPose(Vec3(cells, 70, cells) + AngleAxis(angle, kUp) * kForward * kLapRadius,
                       FromEuler(20, angle + 90, 0));
      frames[frame] = bench::Seconds(&Engine::RunFrame);
    }
    if (lap >= 2) flight.p99Seconds = std::min(flight.p99Seconds, bench::Percentile(frames, 0.99));
    if (lap == 2) settledHeap = bench::HeapInUse();
  }
  flight.heapGrowth = bench::HeapInUse() / settledHeap;
  stages.destroy();
  return flight;
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  StartClient();
  const Flight small = Fly(kSmall);
  const Flight large = Fly(kLarge);
  bench::Figure("stream_scale_ratio", large.p99Seconds / small.p99Seconds);
  bench::Figure("stream_memory_growth", std::max(small.heapGrowth, large.heapGrowth));
  bench::Figure("stream_p99_ms", large.p99Seconds * 1000);
}
