/*
 * Measures the heap allocations and the best time of a frame in which 10,000 objects move,
 * arranged as 100 parents with 99 children each.
 */
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "support/figures.h"

namespace quorvel {
namespace {

class Mover : public Component {
  void OnFrame() override {
    const Handle<Transform> transform = GetTransform();
    transform->Translate(kForward * Time::Delta());
    // Asking for the position after the move makes its computation part of the measured frame.
    benchmark::DoNotOptimize(transform->Position());
  }
};

void MeasureSceneFrame() {
  const RunningEngine engine(bench::ScratchEngine());
  for (int group = 0; group < 100; ++group) {
    const Handle<SceneObject> parent = SceneObject::Create("group");
    parent->AddComponent<Mover>();
    for (int i = 0; i < 99; ++i) SceneObject::Create("mover", parent->GetTransform())->AddComponent<Mover>();
  }
  // Warms up the scene, so that the count leaves out what only the first frames allocate.
  for (int frame = 0; frame < 5; ++frame) Engine::RunFrame();
  bench::Figure("scene_frame_allocs", bench::CountAllocations(Engine::RunFrame));
  bench::Figure("scene_frame_ms", bench::BestSeconds(Engine::RunFrame, 30) * 1000);
}

}  // namespace
}  // namespace quorvel

int main() { quorvel::MeasureSceneFrame(); }
