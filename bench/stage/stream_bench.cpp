// What streaming costs in a frame of the whole client, on the null device, and whether the stage's size matters. The
// islands have the sample's trees, rocks, grass, far meshes, sea and lakes.

#include "engine/assets/asset_file.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "island_builder.h"
#include "scene/game_scene.h"
#include "scene/scene_node.h"
#include "scene/scene_obj.h"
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

/// Puts the camera where it is after `share` of a lap round the middle of the island of `cells`; answers its place.
Vec3 Place(float share, int cells) {
  const float angle = 360.0f * share;
  const Vec3 place = Vec3(cells, 70, cells) + AngleAxis(angle, kUp) * kForward * kLapRadius;
  GameScene::Instance().SceneCamera()->GetTransform()->SetLocalPose(place, FromEuler(20, angle + 90, 0));
  return place;
}

/// Whether what the camera stands over has not arrived yet: the finest visible node that holds the point below it has
/// a record whose object is not built or not loaded, or no visible node holds it.
bool IsBehind(Vec3 eye) {
  SceneNode* finest = nullptr;
  for (const Handle<SceneNode>& node : GameScene::Instance().VisibleList()) {
    if (node && node->GetRect().Contains({eye.x, eye.z}) && (!finest || node->Depth() > finest->Depth())) {
      finest = node.Get();
    }
  }
  if (!finest) return true;
  return std::ranges::any_of(finest->SceneObjs(), [](const auto& entry) {
    const Handle<SceneObj>& object = entry.second;
    return !object || !object->IsLoaded();
  });
}

/// Circles the island's middle of a stage of its own. A turn loads the stage and flies a lap to warm it, untimed, then
/// measures the 99th percentile of the next lap.
class Flight {
 public:
  explicit Flight(int cells) : _cells(cells), _frames(kLapFrames) {}

  bench::Side Turn() {
    return bench::Side::Measured([this] { return Lap(); }, [this] { Load(); }, [this] { Leave(); });
  }

  /// The share of the frames of a lap, `speed` times as fast, in which the camera was ahead of the streaming, from the
  /// stage's load on.
  double BehindFraction(int speed) {
    Place(0, _cells);
    StageManager& stages = StageManager::Instance();
    stages.loadStage(_cells);
    while (!stages.tryLoad()) Engine::RunFrame();
    stages.HostPlayerFinish();
    const int frames = kLapFrames / speed;
    int behind = 0;
    for (int frame = 0; frame < frames; ++frame) {
      const Vec3 eye = Place(static_cast<float>(frame) / frames, _cells);
      Engine::RunFrame();
      behind += IsBehind(eye) ? 1 : 0;
    }
    StageManager::Instance().destroy();
    return static_cast<double>(behind) / frames;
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
    for (int frame = 0; frame < kLapFrames; ++frame) {
      Place(static_cast<float>(frame) / kLapFrames, _cells);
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
  // From a load of the large island on, at one, two and four times the speed of the laps above.
  const std::array behind{large.BehindFraction(1), large.BehindFraction(2), large.BehindFraction(4)};
  bench::Figure("stream_behind_fraction_1x", behind[0]);
  bench::Figure("stream_behind_fraction_2x", behind[1]);
  bench::Figure("stream_behind_fraction_4x", behind[2]);
  const double worst = std::ranges::max(behind);
  bench::Figure("stream_behind_fraction", worst);
}
