/*
 * Checks the two players that put cutscene clips on an actor, one over the legacy clip component
 * and one over a state animator. A clip table goes in through SetAnimClips, keys then ask for
 * clips by name, and the results are read back mostly from the engine component. Both players
 * borrow that component: they change its settings when constructed and undo this in Release, so
 * the tests first give it values that the player will overwrite.
 */
#include "cutscene/plugins/actors/animation/clip_players.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/motion_clip.h"
#include "engine/animation/state_animator.h"
#include "engine/animation/state_graph.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace quorvel::cinema::plugins {

namespace {

class ClipPlayers : public test::EngineTest {
 protected:
  // The arm's x runs from 0 to `to` in `seconds`, so a position tells which clip played and how
  // far: a one-second clip to 8 stands at 4 after 0.5 s.
  static Ref<MotionClip> Slide(std::string_view name, float to, ClipWrap wrap = ClipWrap::Loop, float seconds = 2) {
    const Ref clip = MakeRef<MotionClip>(name, wrap);
    clip->Move("arm", {{0, kRight * 0.0f}, {seconds, kRight * to}});
    return clip;
  }
  static AnimationParams Key(std::string name, float startTime = 0) {
    return {.animClipName = std::move(name), .startTime = startTime};
  }

  Handle<SceneObject> actor = SceneObject::Create("actor");
  // The name must match the path that Slide's clips move and the bone that the upper-body layer
  // includes.
  Handle<Transform> arm = SceneObject::Create("arm", actor->GetTransform())->GetTransform();
};

TEST_F(ClipPlayers, TheLegacyPlayerHoldsTheVariantForItsLooksAndGivesTheClipsBack) {
  const Handle<ClipPlayer> player = actor->AddComponent<ClipPlayer>();
  const Ref idle = Slide("idle", 1);
  player->AddClip(idle);
  // Differs from what the player sets while it holds the component, so a Release that restored
  // nothing would show.
  player->playsAutomatically = false;
  player->culling = PoseCulling::SkipAll;
  AnimationHandler handler(nullptr, player, 2, 4, true, true, PoseCulling::Never, "");
  EXPECT_EQ(player->ClipCount(), 0);
  EXPECT_TRUE(player->playsAutomatically);
  EXPECT_EQ(player->Clock(), PoseClock::FixedStep);

  const auto table = std::make_shared<AnimClipTable>();
  const Ref runWoman = Slide("run_w", 4);
  // A player made with 2 and 4 takes the second of the four variants; the one-entry lists below
  // serve it as well.
  table->Set("run", {Slide("run_m", 2), runWoman, Slide("run_b", 6), Slide("run_g", 8)});
  table->Set("jump", {Slide("jump", 2, ClipWrap::Once)});
  table->Set("blink", {Slide("blink", 0, ClipWrap::Loop, 0)});
  handler.SetAnimClips(table);
  // A woman's state plays the woman's clip.
  EXPECT_EQ(player->FindClip("run"), runWoman);
  EXPECT_EQ(player->defaultClip, runWoman);

  const AnimationParams run = Key("run", 0.5f);
  handler.PlayAnimation(run);
  EXPECT_TRUE(player->IsPlaying("run"));
  EXPECT_FLOAT_EQ(player->FindState("run")->time, 0.5f);
  handler.PlayAnimation(Key("missing"));
  EXPECT_TRUE(player->IsPlaying("run"));

  // The expected time is start plus elapsed time, put through the clip's wrap: run gives 0.5 +
  // 4.75 = 5.25, which is 1.25 into the third round of a 2-second loop, and jump stops at its end,
  // 2. blink lasts 0 seconds, so there is no length to wrap by and its time stays 0.5.
  const std::tuple<std::string, float, float> times[] = {
      {"run", 4.75f, 1.25f}, {"blink", 0.5f, 0.5f}, {"jump", 3, 2}, {"run", 1, 1.5f}};
  for (const auto& [name, elapsed, time] : times) {
    SCOPED_TRACE(name);
    handler.UpdateAnimationElapse(elapsed, Key(name, name == "run" ? 0.5f : 0));
    EXPECT_FLOAT_EQ(player->FindState(name)->time, time);
  }

  AnimationParams queued = Key("jump");
  queued.waitOther = true;
  handler.PlayAnimation(queued);
  AnimationParams playing, next;
  handler.GetPlayingAnimClips(actor, playing, next);
  EXPECT_EQ(playing.animClipName, "run");
  EXPECT_EQ(next.animClipName, "jump");

  handler.Release();
  ASSERT_EQ(player->ClipCount(), 1);
  EXPECT_EQ(player->FindClip("idle"), idle);
  EXPECT_FALSE(player->playsAutomatically);
  EXPECT_EQ(player->culling, PoseCulling::SkipAll);
  EXPECT_EQ(player->Clock(), PoseClock::Frame);
  EXPECT_FALSE(handler.AnimationComponent());
}

TEST_F(ClipPlayers, TheAnimatorPlayerSwapsClipsIntoItsPlaceholdersByTurns) {
  const Ref slot1 = Slide("empty_action_cinema_1", 0);
  const Ref slot2 = Slide("empty_action_cinema_2", 0);
  // Both layers get the same two placeholder clips, so one swap in the override graph reaches
  // both.
  const auto states = [&] {
    return std::vector<GraphState>{{"empty"}, {"cinema_1", {{slot1}}}, {"cinema_2", {{slot2}}}};
  };
  const Ref graph = MakeRef<StateGraph>();
  graph->SetLayers(
      {{"wholebody_action", states()}, {.name = "cinema_upbody", .states = states(), .includedBones = {"arm"}}});
  const Ref overrides = MakeRef<OverrideGraph>(graph);
  const Handle<StateAnimator> animator = actor->AddComponent<StateAnimator>();
  animator->SetGraph(overrides);
  animator->appliesRootMotion = true;
  AnimatorHandler handler(nullptr, animator, 1, 4, HumanoidBodyTypes::WholeBody, false, PoseClock::Frame,
                          PoseCulling::Never, "");
  EXPECT_FALSE(animator->appliesRootMotion);

  const auto table = std::make_shared<AnimClipTable>();
  const Ref wave = Slide("wave_m", 4, ClipWrap::Once, 1);
  const Ref bow = Slide("bow_m", 8, ClipWrap::Once, 1);
  table->Set("wave", {wave});
  table->Set("bow", {bow});
  handler.SetAnimClips(table);
  const int upper = animator->FindLayer("cinema_upbody");

  handler.PlayAnimation(Key("wave"));
  EXPECT_EQ(overrides->Shown("empty_action_cinema_1"), wave);
  // Advancing by 0 lets the animator enter the requested state without moving time.
  animator->Advance(0);
  EXPECT_EQ(animator->CurrentState(0).Name(), "cinema_1");

  AnimationParams upbody = Key("bow");
  upbody.humanoidType = HumanoidBodyTypes::Upbody;
  handler.PlayAnimation(upbody);
  // The second clip takes the other placeholder, so wave keeps its own and the whole-body layer is
  // not disturbed.
  EXPECT_EQ(overrides->Shown("empty_action_cinema_2"), bow);
  EXPECT_EQ(animator->LayerWeight(upper), 1);
  animator->Advance(0);
  EXPECT_EQ(animator->CurrentState(upper).Name(), "cinema_2");

  // A key that waits plays only when the playing clip has ended, and no longer waits.
  AnimationParams waiting = Key("wave");
  waiting.waitOther = true;
  handler.PlayAnimation(waiting);
  EXPECT_EQ(overrides->Shown("empty_action_cinema_1"), wave);
  handler.UpdateAnimationElapse(0.5f, upbody);
  EXPECT_FLOAT_EQ(arm->LocalPosition().x, 4);
  // 1.5 s is past bow's end at 1 s: the upper-body layer gives up its weight and the waiting wave
  // becomes the playing key.
  handler.UpdateAnimationElapse(1.5f, upbody);
  EXPECT_EQ(animator->LayerWeight(upper), 0);
  AnimationParams playing, next;
  handler.GetPlayingAnimClips(actor, playing, next);
  EXPECT_EQ(playing.animClipName, "wave");
  EXPECT_FALSE(playing.waitOther);
  EXPECT_FALSE(next.animClipName);

  handler.Release();
  EXPECT_EQ(animator->Graph(), overrides);
  EXPECT_EQ(overrides->Shown("empty_action_cinema_1"), slot1);
  EXPECT_EQ(overrides->Shown("empty_action_cinema_2"), slot2);
  EXPECT_TRUE(animator->appliesRootMotion);
  EXPECT_FALSE(handler.Animator());
}

TEST_F(ClipPlayers, AnAnimatorWithoutOverridesIsLeftAlone) {
  const Ref graph = MakeRef<StateGraph>();
  graph->SetLayers({{"wholebody_action", {{"empty"}}}});
  const Handle<StateAnimator> animator = actor->AddComponent<StateAnimator>();
  // A plain state graph has no placeholders to override, so playing a key does nothing and the
  // graph stays in place.
  animator->SetGraph(graph);
  AnimatorHandler handler(nullptr, animator, -1, 0, HumanoidBodyTypes::WholeBody, false, PoseClock::Frame,
                          PoseCulling::Never, "");
  const auto table = std::make_shared<AnimClipTable>();
  table->Set("wave", {Slide("wave", 4, ClipWrap::Once, 1)});
  handler.SetAnimClips(table);
  handler.PlayAnimation(Key("wave"));
  AnimationParams playing, next;
  handler.GetPlayingAnimClips(actor, playing, next);
  EXPECT_FALSE(playing.animClipName);
  handler.Release();
  EXPECT_EQ(animator->Graph(), graph);

  // An ending _m or _w is turned to fit gender 1 or 2; with gender -1, or without such an ending,
  // the name comes back unchanged.
  const std::tuple<int, std::string, std::string> names[] = {
      {1, "run_w", "run_m"}, {2, "run_m", "run_w"}, {-1, "run_m", "run_m"}, {2, "run", "run"}};
  for (const auto& [gender, name, fixed] : names)
    EXPECT_EQ(AnimationHandlerBase::FixRealAnimNameWithPlayerGenderAndGrow(gender, 3, name), fixed);
}

}  // namespace

}  // namespace quorvel::cinema::plugins
