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
constexpr int kTurns = 5;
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

/// Circles the island's middle of a stage of its own. A turn loads the stage and flies a lap to warm it, untimed, then
/// measures the 99th percentile of the next lap.
class Flight {
 public:
  explicit Flight(int cells) : _cells(cells), _frames(kLapFrames) {}

  bench::Side Turn() {
    return bench::Side::Measured([this] { return Lap(); }, [this] { Load(); }, [this] { Leave(); });
  }

  /// How much the heap grew from the end of the first measured lap to the end of the last.
  double HeapGrowth() const { return _lastHeap / _firstHeap; }

 private:
  void Load() {
    StageManager& stages = StageManager::Instance();
    stages.loadStage(_cells);
    while (!stages.tryLoad()) Engine::RunFrame();
    stages.HostPlayerFinish();
    Lap();
  }

  double Lap() {
    Transform& eye = *GameScene::Instance().SceneCamera()->GetTransform();
    for (int frame = 0; frame < kLapFrames; ++frame) {
      const float angle = 360.0f * frame / kLapFrames;
      eye.SetLocalPose(Vec3(_cells, 70, _cells) + AngleAxis(angle, kUp) * kForward * kLapRadius,
                       FromEuler(20, angle + 90, 0));
      _frames[frame] = bench::Seconds(&Engine::RunFrame);
    }
    return bench::Percentile(_frames, 0.99);
  }

  void Leave() {
    _lastHeap = static_cast<double>(bench::HeapInUse());
    if (_firstHeap == 0) _firstHeap = _lastHeap;
    StageManager::Instance().destroy();
  }

  int _cells;
  std::vector<double> _frames;
  double _firstHeap = 0, _lastHeap = 0;
};

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  StartClient();
  Flight small(kSmall), large(kLarge);
  const bench::Bests bests = bench::InTurns(large.Turn(), small.Turn(), kTurns);
  bench::Figure("stream_scale_ratio", bests.Ratio());
  bench::Figure("stream_memory_growth", std::max(small.HeapGrowth(), large.HeapGrowth()));
  bench::Figure("stream_p99_ms", bests.ours * 1000);
}
