/*
 * Flies attacks along their trails and checks where they are, what they hit and whom they ask
 * about the hit. With the fixture's speed of 10 and a target 10 units off, an undisturbed flight
 * takes 1 second, and the times in the tests are chosen around that.
 */
#include "actions/action_test.h"
#include "engine/script/script_state.h"
#include "world/world_hooks.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, TrailsHaveTheirShapes) {
  using enum AttFlyTrailType;
  // After 0.25 seconds a flight is 2.5 units along, a quarter of the way. The parabola is then 4 *
  // 2 * 0.25 * 0.75 = 1.5 high. The arc's height of 9 is held to half the distance, 5, which gives
  // sqrt(25 - 6.25) = 4.3301.
  const std::tuple<AttFlyTrailType, float, Vec3> cases[] = {{Line, 2, {0, 0, 2.5f}},
                                                            {Parabola, 2, {0, 1.5f, 2.5f}},
                                                            {Arc, 9, {0, 4.3301f, 2.5f}},
                                                            {Arc, 0, {0, 0, 2.5f}},
                                                            {Sin, 2, {0, 2, 2.5f}},
                                                            {Cos, 2, {0, -2, 2.5f}},
                                                            {ArchimedesSpiral, 2, {-0.625f, 0, 0}},
                                                            {None, 2, kZero}};
  for (const auto& [trail, height, expected] : cases) {
    const auto caster = Launch(trail, [height = height](ATTKeyFrame& key) { key.FlyArgB = height; });
    caster->Tick(0.25f);
    EXPECT_LT(Distance(caster->GetPosition(), expected), 1e-3f) << static_cast<int>(trail);
  }
}

TEST_F(ActionTest, AChainWithoutAFirstCasterHitsAMovingTargetAndLeavesNoCaster) {
  Launch(AttFlyTrailType::Parabola, [](ATTKeyFrame& key) { key.ChainRelayATT = true; });
  Advance(0.5f);
  // Half way there, the target moves. From (0, 0, 5) about 5.83 units remain, so the flight still
  // arrives well within the next 1.2 seconds.
  victim->GetNode()->SetPosition({3, 0, 10});
  Advance(1.2f);
  EXPECT_EQ(casters.Count(), 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Approximately(Shown()[0]->GetSceneObject()->GetTransform()->Position(), Vec3(3, 0, 10)));
}

TEST_F(ActionTest, AnAnswerOfNoEntitiesHitsQuietlyAndARelayWithoutItsFirstCasterAsksNoOne) {
  WorldHooks::Instance().qualityProfileLevel = [] { return 2; };
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("hero", hero);
  scripts->Globals().Set("victim", victim);
  scripts->DoString("asked = 0; hero.AttOnCastInfo.OnHitDelegate = function() asked = asked + 1; return {victim} end");
  // Captures the flag by value, because the inner function is used after this one has returned.
  const auto withDamageEffect = [](bool relayed) {
    return [relayed](ATTKeyFrame& key) {
      key.ChainRelayATT = relayed;
      key.AttHitEffects.push_back(std::make_shared<AttHitEffect>(AttHitType::DamageEffect));
      key.AttHitEffects.back()->HitGFXPath = kSpark;
    };
  };
  Launch(AttFlyTrailType::Line, withDamageEffect(false));
  Advance(1.5f);
  EXPECT_EQ(scripts->Globals().Get<int>("asked"), 1);
  EXPECT_EQ(Shown().size(), 1u) << "a model is no entity, so only the generic effect shows";
  Launch(AttFlyTrailType::Line, withDamageEffect(true));
  Advance(1.5f);
  // Still 1 after the second flight: the relayed hit did not call the delegate.
  EXPECT_EQ(scripts->Globals().Get<int>("asked"), 1);
  scripts->Close();
}

TEST_F(ActionTest, ATargetDestroyedInFlightIsNotHit) {
  Launch(AttFlyTrailType::Line);
  Advance(0.5f);
  Model::DestroyModel(victim);
  // In all 0.8 seconds, less than the flight needs, so the caster ended because its target was
  // gone and not by arriving.
  Advance(0.3f);
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace quorvel::test
