// What playing the sample's skill a second time asks of the resources, once the first cast has loaded everything.

#include "actions/attacks/att_caster_manager.h"
#include "engine/scene/engine.h"
#include "resources/resource_manager.h"
#include "steps.h"
#include "support/figures.h"
#include "support/packed_client.h"
#include "world/actors/actor.h"
#include "world/models/att_on_cast_info.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"
#include "world/world.h"

namespace quorvel {
namespace {

constexpr std::string_view kSkill = "bolt";

void StartClient() {
  bench::StartPackedClient([](sample::Content& content) {
    sample::WriteHero(content);
    sample::WriteSkills(content);
  });
}

Ref<Actor> MakeHero(int id, Vec3 position) {
  const Ref<Actor> actor = World::Current()->CreateEntity(World::ACTOR, id).Cast<Actor>();
  actor->GetMovableObject()->SetPosition(position);
  actor->LoadModel("prefab/character/hero.prefab");
  return actor;
}

/// Casts the skill at `target` and runs until it has ended, its bolt has landed and its effects have gone.
void Cast(Actor& caster, Actor& target) {
  const auto attack = MakeRef<AttOnCastInfo>();
  attack->AddActor(target);
  caster.PlayActionByName(kSkill, 1, 0.1f, 0, true, {}, attack, 1);
  const Ref<Model> model = caster.GetMainModel();
  int frames = 0;
  while (frames < 30 || model->IsPlayingAction(kSkill) || ATTCasterManager::Instance().Count() > 0) {
    Engine::RunFrame();
    if (++frames > 600) Fail("the skill does not end");
  }
  for (int frame = 0; frame < 60; ++frame) Engine::RunFrame();
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  StartClient();

  const Ref<Actor> caster = MakeHero(1, kZero), target = MakeHero(2, {0, 0, 6});
  while (!caster->IsModelLoaded() || !target->IsModelLoaded()) Engine::RunFrame();
  Cast(*caster, *target);

  int loads = 0;
  const auto count = [&loads](const std::string&) { ++loads; };
  auto& resources = ResourceManager2::Instance();
  resources.loadResEvent.Add(count);
  resources.loadResSyncEvent.Add(count);
  Cast(*caster, *target);
  bench::Figure("action_replay_loads", loads);
}
