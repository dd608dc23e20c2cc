// What a frame of the whole client costs with a crowd of the sample's heroes, on the null device.

#include "core/game_hooks.h"
#include "core/ticking/lod_runners.h"
#include "core/ticking/transform_lod.h"
#include "engine/scene/engine.h"
#include "sdk/services/zolby_agent.h"
#include "steps.h"
#include "support/figures.h"
#include "support/packed_client.h"
#include "world/actors/actor.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/res_behavior.h"
#include "world/world.h"

namespace quorvel {
namespace {

/// Every tier of ticks comes round once in this many frames.
constexpr int kCycle = TickableWorker::FPSBase;
constexpr float kCrowdRadius = 100;
/// A frame is timed as the best of this many cycles, each crowd's in turn with the other's: a shared machine seldom
/// leaves a whole cycle of a large crowd alone.
constexpr int kRuns = 12;

void RunCycle() {
  for (int frame = 0; frame < kCycle; ++frame) Engine::RunFrame();
}

void StartClient() {
  bench::StartPackedClient([](sample::Content& content) { sample::WriteHero(content); });
}

/// Whatever their number, they are spread evenly over the same distances.
void MakeCrowd(int count) {
  World::Current()->DestroyAllEntities();
  std::vector<Ref<Actor>> crowd;
  for (int id = 0; id < count; ++id) {
    const Ref<Actor> actor = crowd.emplace_back(World::Current()->CreateEntity(World::ACTOR, id).Cast<Actor>());
    actor->GetMovableObject()->SetPosition(AngleAxis(id * 137.5f, kUp) * kForward * (kCrowdRadius * (id + 1) / count));
    actor->SetHeightType(EHeightType::OnTerrain);
    actor->LoadModel("prefab/character/hero.prefab");
  }
  while (!std::ranges::all_of(crowd, [](const auto& actor) { return actor->IsModelLoaded(); })) RunCycle();
  // Long enough for the group's budget to settle.
  for (int cycle = 0; cycle <= Actor::DefaultVisibleLod + 2; ++cycle) RunCycle();
}

/// A turn makes its crowd, untimed, then times a cycle.
bench::Side CrowdOf(int actors) {
  return {&RunCycle, [actors] { MakeCrowd(actors); }};
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  ResBehavior::FRAME_LOAD = 500;
  // The SDK's memory report, every 108th frame, goes through the platform stand-in, which logs the call; that is not
  // the world's cost.
  ZolbyAgent::UpdateReservedMemoryFreq = 0;
  StartClient();

  const Handle<Transform> host = SceneObject::Create("host")->GetTransform();
  GameQuery::Instance().funGetHostPlayer = [host] { return host; };
  TransformLod::SetTickLODCentral(host, LodFlexibleWorker::LodDistanceInterval, LodFlexibleWorker::LodChangeThreshold);
  TransformLod::SetRenderLODCentral(host, LodFlexibleWorker::LodDistanceInterval,
                                    LodFlexibleWorker::LodChangeThreshold);

  // The crowds' cost per actor should not grow with their number.
  constexpr std::array kCrowds{200, 2000, 4000};
  const std::vector<double> bests =
      bench::InTurns(std::array{CrowdOf(kCrowds[0]), CrowdOf(kCrowds[1]), CrowdOf(kCrowds[2])}, kRuns);
  const auto perActor = [&](size_t i) { return bests[i] / kCycle / kCrowds[i]; };
  bench::Figure("actor_scale_ratio", bests[1] / bests[0]);
  bench::Figure("world_frame_ms", bests[1] * 1000 / kCycle);
  bench::Figure("actor_unit_us_200", perActor(0) * 1e6);
  bench::Figure("actor_unit_us_2000", perActor(1) * 1e6);
  bench::Figure("actor_unit_us_4000", perActor(2) * 1e6);
  bench::Figure("actor_unit_cost_ratio", perActor(2) / perActor(0));
  MakeCrowd(2000);
  bench::Figure("world_frame_allocs", static_cast<double>(bench::CountAllocations(&RunCycle)) / kCycle);
}
