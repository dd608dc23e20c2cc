/*
 * Walks a hero through a fake landscape and checks which sounds and effects each foot event
 * causes. The animator raises the event added to the walk clip, the event component asks the
 * ground hook what lies underfoot, and the answers go out through the walker or the effect hook.
 * Both write into one list of notes, so the order across sounds and effects is checked too.
 */
#include "animation/animator_controller.h"
#include "animation/move_animator_event.h"
#include "animation/register.h"
#include "core/game_hooks.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/script/surface.h"
#include "support/core_test.h"
#include "support/near.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using Depth = WaterFooting::Depth;
using Notes = std::vector<std::string>;

/// Grass up to x = 10, then a ford up to 20, then a lake. All water stands at height 0.
struct Shore : IFootingGround {
  // The last field marks water and begins at x = 10; WaterOf tells just ford from lake, so for a
  // grass cell it still returns the ford.
  Cell CellAt(Vec3 position) const override { return {0, FloorToInt(position.x), 0, position.x >= 10}; }
  std::optional<Surface> SurfaceOf(const Cell&) const override { return Surface{"grass", "dust"}; }
  const WaterFooting* WaterOf(const Cell& cell) const override { return cell.x < 20 ? &ford : &lake; }
  const WaterFooting* WaterOfType(int) const override { return hasTaggedWater ? &ford : nullptr; }
  float HeightAboveWater(Vec3 position) const override { return position.y; }
  std::optional<NearWater> FindNearWater(Vec3) const override { return std::nullopt; }

  WaterFooting ford{"ripple", "splash", "ford", "", "plop", Depth::Lower};
  WaterFooting lake{"wake", "splash", "lake", "", "plop", Depth::Middle};
  bool hasTaggedWater = false;
};

struct NotedWalker : Object, IWalker {
  Handle<Transform> Root() const override { return root; }
  // The surface is kept for the next sound, so a step's note shows that the switch was set before
  // the sound was played.
  void SetModelSwitch(std::string_view, std::string_view state) override { surface = state; }
  void PlayModelSound(std::string_view) override { notes.push_back("step on " + surface); }
  void PlayRootSound(std::string_view event) override { notes.emplace_back(event); }
  void AttachEffect(std::string_view path, std::string_view, float) override {
    notes.push_back("+" + std::string(path));
  }
  void RemoveEffect(std::string_view path, std::string_view) override { notes.push_back("-" + std::string(path)); }
  void MoveEffect(std::string_view, std::string_view, Vec3 position) override { effectHeight = position.y; }

  Handle<Transform> root;
  std::string surface;
  float effectHeight = 0;
  Notes notes;
};

class FootstepsTest : public test::CoreTest {
 protected:
  FootstepsTest() {
    RegisterGameAnimation(reflect::Types());
    FootingHooks& hooks = FootingHooks::Instance();
    hooks.ground = [this]() -> const IFootingGround* { return &shore; };
    hooks.surfaceKey = [](Transform& tagged) { return std::optional(tagged.Name()); };
    hooks.playEffect = [this](std::string_view path, Vec3 position, float) {
      walker->notes.push_back(fmt::format("{} at {:.1f}", path, position.y));
      return true;
    };

    const auto walk = MakeRef<MotionClip>("walk", ClipWrap::Loop);
    walk->SetLength(2);
    AnimatorController::AddAnimationClipEvent(*walk, AnimatorController::MOVETYPE::WALK_FORWARD, "OnWalkForwardEvent");
    const auto graph = MakeRef<StateGraph>();
    graph->AddParameter({"speed", ParameterKind::Float, 0.5f}).AddLayer({"base", {{"move", {{walk}}}}});
    animator->SetGraph(graph);
    walker->root = hero->GetTransform();
    events->SetWalker(walker, true, false);
    // Half a second of lead puts the clip's events, one second apart, in the middle of the 30
    // frames that WalkAt runs, so each call catches exactly one.
    Step(15);
    walker->notes.clear();
  }

  /// What happens in one step of the walk clip at that place.
  Notes WalkAt(float x, float y = 0) {
    walker->root->SetPosition({x, y, 0});
    Step(30);
    return std::exchange(walker->notes, {});
  }

  Shore shore;
  Handle<SceneObject> hero = SceneObject::Create();
  Handle<StateAnimator> animator = hero->AddComponent<StateAnimator>();
  Handle<MoveAnimatorEvent> events = hero->AddComponent<MoveAnimatorEvent>();
  Ref<NotedWalker> walker = MakeRef<NotedWalker>();
};

TEST_F(FootstepsTest, TheWalkClipsStepsChangeFromLandToWaterAndBack) {
  EXPECT_THAT(WalkAt(5, 1), ElementsAre("step on grass", "dust at 1.0"));
  EXPECT_THAT(WalkAt(11, -0.3f), ElementsAre("splash at 0.0", "plop", "step on ford", "ripple at 0.0"));
  EXPECT_THAT(WalkAt(12, -0.3f), ElementsAre("step on ford", "ripple at 0.0"));
  events->effectOffsetEx = 0.25f;
  // Passing from ford to lake brings no second splash. The wake is attached and then moved: the
  // walker is 1 below the water, and the offset of 0.25 puts the effect at 1.25.
  EXPECT_THAT(WalkAt(21, -1), ElementsAre("+wake", "step on lake"));
  EXPECT_EQ(walker->effectHeight, 1.25f);
  EXPECT_THAT(WalkAt(5, 1), ElementsAre("-wake", "step on grass", "dust at 1.0"));

  // With the hook answering no, the sound stays, on a fixed surface, while water and effects are
  // ignored.
  FootingHooks::Instance().moveEventEnable = [] { return false; };
  EXPECT_THAT(WalkAt(11, -0.3f), ElementsAre("step on Ground_Land"));
  EXPECT_THAT(script::ScriptSurface(reflect::Types()), testing::Not(testing::HasSubstr("OnWalkForwardEvent")))
      << "the animator reaches the handlers, and scripts do not";
}

TEST_F(FootstepsTest, TheSpeedDecidesWhichClipIsHeard) {
  // Without the step effect each audible step leaves one note, and the walk into the water first
  // uses up the splash.
  shore.ford.effectPath.clear();
  WalkAt(11);
  // Standing still silences both handlers; 0.51 still counts as walking and 0.52 as running, so no
  // speed here lets both be heard.
  for (const auto& [speed, walks, runs] : {std::tuple{0.0f, 0, 0}, {0.51f, 1, 0}, {0.52f, 0, 1}}) {
    animator->SetFloat("speed", speed);
    events->OnWalkForwardEvent();
    EXPECT_EQ(std::exchange(walker->notes, {}).size(), walks) << speed;
    events->OnRunForwardEvent();
    EXPECT_EQ(std::exchange(walker->notes, {}).size(), runs) << speed;
  }
}

TEST_F(FootstepsTest, TaggedCollidersComeBeforeVolumesAndVolumesBeforeCells) {
  Collider& own = *hero->AddComponent<SphereVolume>();
  GameAdapter& adapter = GameAdapter::Instance();
  adapter.funIntValueTriggerEnter.Raise(own, "wood");
  adapter.funIntValueTriggerEnter.Raise(own, "carpet");
  // A trigger raised for another object's collider must leave the hero's surface alone.
  adapter.funIntValueTriggerEnter.Raise(*SceneObject::Create()->AddComponent<SphereVolume>(), "someone else's");
  EXPECT_THAT(WalkAt(1), ElementsAre("step on carpet"));
  adapter.funIntValueTriggerExit.Raise(own, "carpet");
  EXPECT_THAT(WalkAt(2), ElementsAre("step on wood"));

  // Wood is still entered here, so the named collider underfoot is seen to win over it.
  const auto puddle = SceneObject::Create("Ground_water");
  puddle->SetLayer(LayerUtil::LAYER_SCENE);
  // Its centre is at height 0, so its top is at 0.2, where the ripple is expected.
  puddle->AddComponent<BoxVolume>()->SetSize({20, 0.4f, 20});
  EXPECT_THAT(WalkAt(3), ElementsAre("step on Ground_water")) << "the stage has no record for it";
  shore.hasTaggedWater = true;
  EXPECT_THAT(WalkAt(4), ElementsAre("step on ford", "ripple at 0.2"));
}

TEST_F(FootstepsTest, TriggerHandlersNeitherPileUpNorOutliveTheComponent) {
  const auto handlers = [] {
    return GameAdapter::Instance().funIntValueTriggerEnter.Count() +
           GameAdapter::Instance().funIntValueTriggerExit.Count();
  };
  // Two entries still leave one handler for enter and one for exit.
  events->OnEnterScene();
  events->OnEnterScene();
  EXPECT_EQ(handlers(), 2);
  events->SetEnabled(false);
  // A disabled component must not subscribe again.
  events->OnEnterScene();
  EXPECT_EQ(handlers(), 0);
  events->SetEnabled(true);
  DestroyNow(events);
  EXPECT_EQ(handlers(), 0);
}

}  // namespace
}  // namespace quorvel
