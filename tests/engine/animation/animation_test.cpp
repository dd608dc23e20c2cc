/*
 * Exercises clip sampling, the ClipPlayer, the StateAnimator, bare Rigs and the SwingChain on a
 * small actor whose leg and arm mostly slide along x, so that a pose can be read as one number.
 * The fixture's helpers build the clips and graphs; a test then calls Advance to move one player
 * by an exact time, or Step to run frames, thirty to the second. Clip events and IK goals pass
 * through the Listener on the actor. A state animator's CrossFade takes effect at the next
 * Advance, and Advance(0) lets such a request through without moving time.
 */
#include "engine/animation/clip_player.h"
#include "engine/animation/state_animator.h"
#include "engine/animation/swing_chain.h"
#include "engine/assets/asset_file.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "support/engine_test.h"
#include "support/near.h"

namespace quorvel {
namespace {

using test::IsNear;

// Receives clip events and hands over IK goals. A test fills hand and look beforehand; they are
// copied to the animator anew in every OnAnimatorIK, so clearing them lets the limbs go at the
// next pass.
struct Listener : Component {
  void Note(const std::string& text) {
    heard += text;
    // The text is stored before this, because the call destroys the object that this component
    // sits on while Note is still running.
    if (text == "!") DestroyNow(GetSceneObject());
  }
  void OnAnimatorIK(int) override {
    const auto animator = GetComponent<StateAnimator>();
    animator->Goal(Limb::LeftHand) = hand;
    animator->Look() = look;
  }

  std::string heard;
  LimbGoal hand;
  LookGoal look;
};

/// Counts the moves of its object.
struct MoveWatcher : Component {
  void OnCreate() override { WatchMoves(); }
  void OnMoved() override { ++moves; }

  int moves = 0;
};

class AnimationTest : public test::EngineTest {
 protected:
  // Clip events name their method as text, so Note is registered by name for "Note" to lead to it.
  AnimationTest() { reflect::Types().Class<Listener, Component>("Listener").Method("Note", &Listener::Note); }

  // The position is local to the parent. With a null parent the bone stands at the top of the
  // scene, and the position is its place in the world.
  static Handle<Transform> Bone(std::string_view name, const Handle<Transform>& parent, Vec3 position = {}) {
    const Handle<Transform> bone = SceneObject::Create(name, parent)->GetTransform();
    bone->SetLocalPosition(position);
    return bone;
  }
  /// Slides both bones along x.
  static Ref<MotionClip> Slide(std::string_view name, float from, float to, ClipWrap wrap = ClipWrap::Loop,
                               float seconds = 1) {
    // Two keys give an even slide: at time t the bones stand at from + (to - from) * t / seconds.
    // Slide from 0 to 10 in one second puts them at 5 after half a second.
    const Ref clip = MakeRef<MotionClip>(name, wrap);
    for (const char* path : {"leg", "arm"}) clip->Move(path, {{0, kRight * from}, {seconds, kRight * to}});
    return clip;
  }
  // Holds both bones at x, yet still lasts one second and loops, which matters wherever time is
  // counted in clip lengths.
  static Ref<MotionClip> Still(std::string_view name, float x) { return Slide(name, x, x); }

  // Adds a new animator to the actor with a graph of its own. The reference is good only as long
  // as that component lives.
  StateAnimator& Animate(std::vector<GraphLayer> layers, std::vector<GraphParameter> parameters = {}) {
    const Ref graph = MakeRef<StateGraph>();
    graph->SetLayers(std::move(layers));
    graph->SetParameters(std::move(parameters));
    StateAnimator& animator = *actor->AddComponent<StateAnimator>();
    animator.SetGraph(graph);
    return animator;
  }
  ClipPlayer& PlayerOf(const std::vector<Ref<MotionClip>>& clips) {
    ClipPlayer& player = *actor->AddComponent<ClipPlayer>();
    for (const Ref<MotionClip>& clip : clips) player.AddClip(clip);
    return player;
  }
  float Leg() const { return leg->LocalPosition().x; }
  float Arm() const { return arm->LocalPosition().x; }

  // The order of these fields matters: members are initialised from the top down, and the bones
  // and the listener are all made on actor.
  Handle<SceneObject> actor = SceneObject::Create("actor");
  Handle<Transform> leg = Bone("leg", actor->GetTransform());
  Handle<Transform> arm = Bone("arm", actor->GetTransform());
  Handle<Listener> listener = actor->AddComponent<Listener>();
};

TEST_F(AnimationTest, ClipsWrapAndTurnEvenly) {
  // All three sample a one-second slide from 0 to 8 at 1.25. Once stays at the end, 8; Loop is
  // 0.25 into its second pass, 2; PingPong is on its way back at 0.75, 6.
  const std::pair<ClipWrap, float> cases[] = {{ClipWrap::Once, 8}, {ClipWrap::Loop, 2}, {ClipWrap::PingPong, 6}};
  for (const auto& [wrap, x] : cases) {
    Slide("slide", 0, 8, wrap)->SampleOnto(*actor, 1.25f);
    EXPECT_FLOAT_EQ(Leg(), x);
  }
  const Ref turn = MakeRef<MotionClip>();
  // A negated quaternion is the same rotation, so the turn has to take the short way: a quarter of
  // 160 degrees is 40, while the long way round would give -50. The track for "missing" finds no
  // bone and must not disturb the one for "arm".
  turn->Turn("arm", {{0, kNoRotation}, {1, -FromEuler(0, 160, 0)}}).Move("missing", {{0, kOne}});
  turn->SampleOnto(*actor, 0.25f);
  EXPECT_NEAR(arm->LocalEulerAngles().y, 40, 0.01);
  // Keys have to come in order of time, so a key at 1 followed by one at 0 is refused.
  EXPECT_THROW(turn->Move("arm", {{1, kZero}, {0, kOne}}), FormatFailure);
}

TEST_F(AnimationTest, EventsAreSentOnceForEachPass) {
  // Events sit at 0, 0.5 and 1, and each case runs to 2.25. Loop makes two full passes and the
  // start of a third, "abcabca", whether in nine steps or in one. PingPong meets b and a again on
  // its way back, and sends c once at the turn.
  const struct {
    ClipWrap wrap;
    float step;
    const char* heard;
  } cases[] = {{ClipWrap::Once, 0.25f, "abc"},
               {ClipWrap::Hold, 0.25f, "abc"},
               {ClipWrap::Loop, 0.25f, "abcabca"},
               {ClipWrap::Loop, 2.25f, "abcabca"},
               {ClipWrap::PingPong, 0.25f, "abcba"}};
  ClipPlayer& player = PlayerOf({});
  for (const auto& [wrap, step, heard] : cases) {
    const Ref clip = Slide("clip", 0, 1, wrap);
    // Added out of order on purpose: they have to be heard by their time and not by the order of
    // the calls.
    clip->AddEvent({1, "Note", "c"}).AddEvent({0, "Note", "a"}).AddEvent({0.5f, "Note", "b"});
    // Every round adds a clip of the same name, which has to take the place of the one before, or
    // the new wrap and events would not be used.
    player.AddClip(clip);
    player.Play("clip");
    for (float time = 0; time < 2.25f; time += step) player.Advance(step);
    // The exchange empties heard, so that the next case starts from nothing.
    EXPECT_EQ(std::exchange(listener->heard, ""), heard);
  }
}

TEST_F(AnimationTest, AnEventMayDestroyItsActor) {
  const Ref clip = Still("clip", 1);
  // Both events are due at the same moment. The first destroys the actor, so the second must no
  // longer be sent.
  clip->AddEvent({0, "Note", "!"}).AddEvent({0, "Note", "?"});
  Animate({{"base", {{"only", {{clip}}}}}});
  // Holds on to the component, so that what it heard can still be read once its object is
  // destroyed.
  const Ref<Listener> kept = listener.Lock();
  Step(2);
  EXPECT_FALSE(actor);
  EXPECT_EQ(kept.Peek()->heard, "!");
}

TEST_F(AnimationTest, ThePlayerFadesLayersAndMasks) {
  ClipPlayer& player = PlayerOf({Still("idle", 2), Still("run", 10), Slide("wave", 20, 30, ClipWrap::Once)});
  player.CrossFade("idle", 1);
  player.Advance(0.1f);
  EXPECT_FLOAT_EQ(Leg(), 2) << "a lone clip shows in full while it fades in";
  player.Advance(1);
  player.CrossFade("run", 1);
  player.Advance(0.25f);
  // A quarter of the way through the fade: 2 * 0.75 + 10 * 0.25 = 4.
  EXPECT_FLOAT_EQ(Leg(), 4);
  player.Advance(1);
  EXPECT_FALSE(player.IsPlaying("idle"));

  // On a higher layer, and mixed into the arm alone, the wave lies over run without touching the
  // leg.
  player.FindState("wave")->layer = 1;
  player.FindState("wave")->AddMixingBone(*arm);
  player.Blend("wave", 0.5f, 0);
  player.Advance(0.4f);
  EXPECT_FLOAT_EQ(Leg(), 10);
  // After 0.4 seconds the wave stands at 24, and at weight 0.5 over run's 10 it gives 17.
  EXPECT_FLOAT_EQ(Arm(), 17);
  // StopScope::All also ends run on the layer below; with the default scope something would still
  // be playing after the wave runs out.
  player.Play("wave", StopScope::All);
  player.Advance(5);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FLOAT_EQ(Arm(), 30) << "the last frame stays";
  EXPECT_FALSE(player.Play("unknown"));
}

TEST_F(AnimationTest, AQueuedFadeWaitsForTheOthersToEnd) {
  ClipPlayer& player = PlayerOf({Slide("bow", 0, 1, ClipWrap::Once), Still("idle", 5)});
  player.Play("bow");
  // The queued fade starts early enough to be done when bow ends: bow lasts 1 second and the fade
  // 0.2, so idle comes in at about 0.8. That is why it is absent at 0.7 and both play at 0.9.
  player.QueueCrossFade("idle", 0.2f, StopScope::All);
  StepSeconds(0.7f);
  EXPECT_FALSE(player.IsPlaying("idle"));
  StepSeconds(0.2f);
  EXPECT_TRUE(player.IsPlaying("idle") && player.IsPlaying("bow"));
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(Leg(), 5);

  // The quality switch holds every pose where it is.
  player.Play("bow", StopScope::All);
  QualitySwitches::enableSkipAnimationFrame = true;
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(Leg(), 5);
  // The switch belongs to no object of this test, so it is turned off again here, both for the
  // steps below and for whatever runs later.
  QualitySwitches::enableSkipAnimationFrame = false;
  StepSeconds(0.5f);
  // Idle would hold the leg at 5, so a value below 1 shows that bow has taken over.
  EXPECT_LT(Leg(), 1);
}

TEST_F(AnimationTest, ParametersSteerTransitionsAndBlends) {
  // Here move blends by the parameter "speed", with its motions listed out of threshold order. The
  // last entry belongs to the layer and not to a state, so "hop" leads to jump even from move,
  // which has no transitions of its own.
  StateAnimator& animator = Animate(
      {{"base",
        {{"stand", {{Still("stand", 1)}}, {{"move", {{"speed", ConditionTest::Greater, 0.1f}}, 0}}},
         {.name = "move", .motions = {{Still("run", 8), 1}, {Still("walk", 4), 0.5f}}, .blendParameter = "speed"},
         {"jump", {{Slide("jump", 20, 30, ClipWrap::Once)}}, {{.target = "stand", .seconds = 0, .exitTime = 1}}}},
        {{"jump", {{"hop"}}, 0}}}},
      {{"speed"}, {"hop", ParameterKind::Trigger}});
  Step();
  EXPECT_FLOAT_EQ(Leg(), 1);
  animator.SetFloat("speed", 0.75f);
  animator.Advance(0);
  // 0.75 lies halfway between walk at 0.5 and run at 1, so the leg stands halfway between 4 and 8.
  EXPECT_FLOAT_EQ(Leg(), 6);
  EXPECT_EQ(animator.CurrentClips(0).size(), 2u);

  // Back to zero first, or stand would pass straight on to move once the jump is over.
  animator.SetFloat("speed", 0);
  animator.SetTrigger("hop");
  animator.Advance(0);
  // The transition uses up its trigger; left set, it would start the jump again.
  EXPECT_FALSE(animator.GetBool("hop"));
  // This is the animator's rate of play, not the graph parameter of the same name. At rate 2, 0.25
  // seconds bring the jump to its middle, 25, and 0.3 more carry it past its exit time of 1.
  animator.speed = 2;
  animator.Advance(0.25f);
  EXPECT_FLOAT_EQ(Leg(), 25);
  animator.Advance(0.3f);
  EXPECT_TRUE(animator.CurrentState(0).HasName("base.stand"));

  animator.DampFloat("speed", 0.7f, 0.1f, kFrameSeconds);
  EXPECT_LT(animator.GetFloat("speed"), 0.35f);
  for (int i = 0; i < 30; ++i) animator.DampFloat("speed", 0.7f, 0.1f, kFrameSeconds);
  // Compared exactly: damping has to arrive at its target in the end, not just come ever closer.
  EXPECT_EQ(animator.GetFloat("speed"), 0.7f);
}

// A fade's duration counts in lengths of the current state. State a lasts 4 seconds, so 0.5 means
// a fade of 2 seconds, and Advance(1) brings it halfway: 4 between 0 and 8.
TEST_F(AnimationTest, CrossFadesLastInLengthsAndSurviveInterruption) {
  StateAnimator& animator = Animate(
      {{"base",
        {{"a", {{Slide("a", 0, 0, ClipWrap::Loop, 4)}}}, {"b", {{Still("b", 8)}}}, {"c", {{Still("c", 20)}}}}}});
  animator.CrossFade("b", 0.5f);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_EQ(animator.TransitionProgress(0), 0);
  animator.Advance(1);
  EXPECT_FLOAT_EQ(Leg(), 4);
  EXPECT_FLOAT_EQ(animator.TransitionProgress(0), 0.5f);
  // Asking about a layer that the graph does not have gives 0.
  EXPECT_EQ(animator.TransitionProgress(3), 0);
  EXPECT_EQ(animator.CurrentState(0).Name(), "a");
  EXPECT_EQ(animator.NextState(0).Name(), "b");
  // An interrupting fade starts from the mixed pose on show, 4, and not from a or b. It still
  // counts in lengths of a, so 0.25 is one second, and half of that gives 4 + (20 - 4) * 0.5 = 12.
  animator.CrossFade("c", 0.25f);
  animator.Advance(0);
  EXPECT_FLOAT_EQ(Leg(), 4);
  animator.Advance(0.5f);
  EXPECT_FLOAT_EQ(Leg(), 12);
  animator.Advance(1);
  animator.Play("c");
  animator.Advance(0);
  // Playing the state that is already current does not restart it: c keeps the 0.5 from the fade
  // and the 1 after it.
  EXPECT_FLOAT_EQ(animator.CurrentState(0).normalizedTime, 1.5f);

  animator.SetEnabled(false);
  animator.SetEnabled(true);
  // Enabling starts the graph afresh in its first state.
  EXPECT_EQ(animator.CurrentState(0).Name(), "a");
}

TEST_F(AnimationTest, LayersCoverTheirMaskAndOverridesLeaveStatesAlone) {
  StateAnimator& animator =
      Animate({{"base", {{"stand", {{Still("stand", 2)}}}}},
               {.name = "upper", .states = {{"empty"}, {"skill", {{Still("slot", 10)}}}}, .includedBones = {"arm"}}});
  animator.Advance(0);
  // The upper layer is in a state with no motion, so the base shows through on the arm.
  EXPECT_FLOAT_EQ(Arm(), 2);
  animator.SetLayerWeight(animator.FindLayer("upper"), 0.5f);
  animator.Play("skill");
  animator.Advance(0.5f);
  EXPECT_FLOAT_EQ(Arm(), 6);
  EXPECT_FLOAT_EQ(Leg(), 2);

  const Ref overrides = MakeRef<OverrideGraph>(animator.Graph());
  animator.SetGraph(overrides);
  overrides->Replace("slot", Slide("slash", 0, 40));
  animator.Advance(0);
  // The new clip goes on from the state's own time, 0.5, where slash stands at 20; at layer weight
  // 0.5 over the base's 2 that makes 11. A restarted state would give 1.
  EXPECT_FLOAT_EQ(Arm(), 11);
  std::vector<ClipOverride> batch = overrides->Overrides();
  // Entries follow the graph's clips, stand and then slot. A null replacement brings back the
  // graph's own clip, so the arm becomes 4 * 0.5 + 10 * 0.5 = 7.
  batch[0].replacement = Still("crouch", 4);
  batch[1].replacement = nullptr;
  overrides->ApplyOverrides(batch);
  animator.Advance(0);
  EXPECT_FLOAT_EQ(Arm(), 7);
  EXPECT_EQ(overrides->Shown("slot")->Name(), "slot");
}

TEST_F(AnimationTest, RootMotionCarriesTheActorOnAcrossLoops) {
  const Ref walk = MakeRef<MotionClip>("walk", ClipWrap::Loop);
  // The empty path is the actor itself. It covers 1.4 in 0.7 seconds, 2 a second, so 90 frames
  // make 6. Turned by 90 degrees its forward is x, and the height of 1 has to stay. The end falls
  // inside the fifth pass, so each loop must add to the last.
  walk->Move("", {{0, kZero}, {0.7f, kForward * 1.4f}});
  Animate({{"base", {{"walk", {{walk}}}}}}).appliesRootMotion = true;
  actor->GetTransform()->SetLocalPose(kUp, FromEuler(0, 90, 0));
  Step(90);
  EXPECT_THAT(actor->GetTransform()->Position(), IsNear({6, 1, 0}, 0.01f));
}

// Bones take their pose only when they or what lies below them are read or set.
TEST_F(AnimationTest, WhatHangsBelowBonesFollowsTheirHeldPose) {
  const Handle<Transform> foot = Bone("foot", leg, kUp);
  EXPECT_THAT(foot->Position(), IsNear(kUp));
  StateAnimator& animator = Animate({{"base", {{"slide", {{Slide("slide", 0, 10)}}}}}});
  animator.Advance(0.5f);
  EXPECT_THAT(foot->Position(), IsNear({5, 1, 0})) << "a transform below a bone, read before the bone";

  const Handle<Transform> sword = Bone("sword", SceneObject::Create("hand")->GetTransform(), kForward);
  // False keeps the local position, which places the sword one forward of the foot. Taking it off
  // again without that argument keeps its place in the world, and later poses no longer move it.
  sword->SetParent(foot, false);
  animator.Advance(0.1f);
  EXPECT_THAT(sword->Position(), IsNear({6, 1, 1})) << "one hung below the bone after it was bound";
  sword->SetParent(nullptr);
  animator.Advance(0.1f);
  EXPECT_THAT(sword->Position(), IsNear({6, 1, 1})) << "and taken off again";

  leg->SetLocalPosition(kRight * 3.0f);
  EXPECT_FLOAT_EQ(Leg(), 3) << "a pose set by hand is not undone by the one held back";
  EXPECT_THAT(foot->Position(), IsNear({3, 1, 0}));

  animator.Advance(0.1f);
  // Nothing has read the leg since the last Advance, so its pose is still held back and has to be
  // written before the animator goes.
  DestroyNow(Handle<EngineObject>(&animator));
  Step();
  EXPECT_FLOAT_EQ(Leg(), 8) << "the last pose stays when the animator goes";
}

// A read below a bone writes the bones above it first, and the next read of another writes the rest.
TEST_F(AnimationTest, AReadBelowABoneWritesItsWayUpFirst) {
  const Handle<Transform> foot = Bone("foot", leg, kUp);
  StateAnimator& animator = Animate({{"base", {{"slide", {{Slide("slide", 0, 10)}}}}}});
  animator.Advance(0.5f);
  EXPECT_THAT(foot->Position(), IsNear({5, 1, 0}));
  EXPECT_THAT(foot->Position(), IsNear({5, 1, 0})) << "read again";
  EXPECT_FLOAT_EQ(Arm(), 5) << "another bone, read next";
  animator.Advance(0.1f);
  EXPECT_THAT(foot->Position(), IsNear({6, 1, 0})) << "the next pose, for the same read";
  // Only the foot was read since the last Advance, so the arm's 6 has not been written yet when it
  // becomes the parent.
  foot->SetParent(arm, false);
  EXPECT_THAT(foot->Position(), IsNear({6, 1, 0})) << "hung on a bone that was still held back";
  animator.Advance(0.1f);
  EXPECT_THAT(foot->Position(), IsNear({7, 1, 0}));
  EXPECT_FLOAT_EQ(Leg(), 7);
}

TEST_F(AnimationTest, NestedRigsAndWatchersSeeEveryMove) {
  const auto animate = [](const Handle<Transform>& root) {
    const Ref graph = MakeRef<StateGraph>();
    graph->SetLayers({{"base", {{"slide", {{Slide("slide", 0, 10)}}}}}});
    StateAnimator& animator = *root->GetSceneObject()->AddComponent<StateAnimator>();
    animator.SetGraph(graph);
    return &animator;
  };
  // A rig below another's bones: the world pose of its bones takes in the moves of both.
  StateAnimator* outer = animate(actor->GetTransform());
  outer->Advance(0.5f);
  const Handle<Transform> tail = Bone("tail", leg);
  // Named "arm" so that the inner rig finds it under tail. The inner clip then sets its whole
  // local position, which is why the height given here is gone from the results.
  const Handle<Transform> tip = Bone("arm", tail, kUp);
  StateAnimator* inner = animate(tail);
  inner->Advance(0.1f);
  // The outer leg at 5 plus the inner arm at 1; the next outer Advance adds one more.
  EXPECT_THAT(tip->Position(), IsNear({6, 0, 0}));
  outer->Advance(0.1f);
  EXPECT_THAT(tip->Position(), IsNear({7, 0, 0}));

  // Whatever watches its moves below a bone hears each of them in the frame it is made.
  const Handle<Transform> other = Bone("other", nullptr);
  const Handle<Transform> otherLeg = Bone("leg", other);
  const Handle<MoveWatcher> watcher = SceneObject::Create("watcher", otherLeg)->AddComponent<MoveWatcher>();
  StateAnimator* watched = animate(other);
  watched->Advance(0.1f);
  watcher->GetTransform()->Position();
  watched->Advance(0.1f);
  EXPECT_EQ(watcher->moves, 1);
}

TEST_F(AnimationTest, RigsMixedInTurnKeepTheirOwnSums) {
  // Rigs mix one after another in the engine; one that mixes while another is half way must change neither.
  const Handle<SceneObject> other = SceneObject::Create("other");
  const Handle<Transform> otherLeg = Bone("leg", other->GetTransform());
  const Handle<Listener> otherListener = other->AddComponent<Listener>();
  const Ref<MotionClip> legOnly = MakeRef<MotionClip>("legOnly", ClipWrap::Loop);
  legOnly->Move("leg", {{0, kRight * 4.0f}, {1, kRight * 4.0f}});
  BoneMask none;
  Rig first;
  Rig second;
  // Each rig gathers weighted sums until EndLayer, then Apply writes them. The first gets 4 * 0.5
  // + 2 * 0.5 = 3 on the leg. Its arm has only half the weight, and RestPose fills the rest from
  // the bone's place at 0.
  first.Mix(*listener, *legOnly, 0, 0.5f, none);
  second.Mix(*otherListener, *Still("still", 8), 0, 1, none);
  // The first rig's second clip drives a bone that it had no channel for.
  first.Mix(*listener, *Still("still", 2), 0, 0.5f, none);
  first.EndLayer(1);
  second.EndLayer(1);
  second.Apply(Rig::Remainder::RestPose);
  first.Apply(Rig::Remainder::RestPose);
  EXPECT_FLOAT_EQ(Leg(), 3);
  EXPECT_FLOAT_EQ(Arm(), 1) << "half of 2, the rest at rest";
  EXPECT_FLOAT_EQ(otherLeg->LocalPosition().x, 8);

  // Sums start again from nothing.
  first.Mix(*listener, *Still("still", 2), 0, 1, none);
  first.EndLayer(1);
  first.Apply(Rig::Remainder::RestPose);
  EXPECT_FLOAT_EQ(Leg(), 2);
  EXPECT_FLOAT_EQ(Arm(), 2);
}

TEST_F(AnimationTest, UnseenActorsKeepTimeButNotTheirBones) {
  const auto camera = SceneObject::Create()->AddComponent<Camera>()->GetTransform();
  // The camera looks along +z, so from here the actor at the origin is behind it. The cube gives
  // the actor something that can be seen at all.
  camera->SetPosition({0, 0, 5});
  CreatePrimitive(Primitive::Cube)->GetTransform()->SetParent(actor->GetTransform());
  StateAnimator& animator = Animate({{"base", {{"slide", {{Slide("slide", 0, 10, ClipWrap::Loop, 10)}}}}}});
  Step(30);
  EXPECT_LT(Leg(), 0.1f);
  EXPECT_NEAR(animator.CurrentState(0).normalizedTime, 0.1f, 1e-4);
  camera->SetPosition({0, 0, -5});
  Step(30);
  // The unseen second counted too: two seconds at one unit each make 2, though the bones were not
  // moved during the first.
  EXPECT_NEAR(Leg(), 2, 1e-3);
}

TEST_F(AnimationTest, APlayerKeepsToTheStepsOfItsClock) {
  StateAnimator& animator = Animate({{"base", {{"slide", {{Slide("slide", 0, 10, ClipWrap::Loop, 10)}}}}}});
  // There is no camera in this test, and without this the bones might stay where they are as
  // unseen.
  animator.culling = PoseCulling::Never;
  // The slide covers one unit a second, so the result is the time stepped in 30 frames. A player
  // listed twice, or under both clocks, would give about 2, and one listed nowhere 0.
  const auto secondStepped = [&](PoseClock clock) {
    animator.SetClock(clock);
    const float start = Leg();
    Step(30);
    return Leg() - start;
  };
  EXPECT_NEAR(secondStepped(PoseClock::Frame), 1, 0.05f);
  EXPECT_NEAR(secondStepped(PoseClock::FixedStep), 1, 0.05f);
  // There and back within a frame, it is stepped once a frame all the same.
  animator.SetClock(PoseClock::Frame);
  EXPECT_NEAR(secondStepped(PoseClock::FixedStep), 1, 0.05f);
  animator.SetClock(PoseClock::FixedStep);
  EXPECT_NEAR(secondStepped(PoseClock::Frame), 1, 0.05f);
  // A clock set while disabled counts once it is enabled again, which starts it afresh.
  animator.SetEnabled(false);
  animator.SetClock(PoseClock::FixedStep);
  Step(30);
  animator.SetEnabled(true);
  Step(30);
  // One second of ten. Had it gone on from before, the four earlier seconds would count as well.
  EXPECT_NEAR(animator.CurrentState(0).normalizedTime, 0.1f, 0.005f);
}

TEST_F(AnimationTest, AHumanoidReachesAndLooksWithoutDrifting) {
  // The arm starts at the spine with two parts of length 1, so it reaches 2 from (0, 1, 0). No
  // clip plays that would reset the bones; a turn added to the last frame's result would therefore
  // grow over the five steps.
  const auto spine = Bone("Bip001 Spine", actor->GetTransform(), kUp);
  const auto head = Bone("Bip001 Head", spine, kUp);
  const auto hand = Bone("Bip001 L Hand", Bone("forearm", Bone("upper", spine), -kRight), -kRight);
  Animate({{.name = "base", .states = {{"empty"}}, .hasIkPass = true}}).isHumanoid = true;

  listener->hand = {.position = {0, 1.5f, 1}, .positionWeight = 1};
  listener->look = {.position = {5, 2, 5}, .weight = 1, .bodyWeight = 0.25f};
  Step(5);
  EXPECT_THAT(hand->Position(), IsNear({0, 1.5f, 1}));
  EXPECT_NEAR(head->EulerAngles().y, 45, 0.1);
  // A body weight of 0.25 gives the spine a quarter of the head's 45 degrees. The hand hangs below
  // the spine and must meet its goal all the same.
  EXPECT_NEAR(spine->EulerAngles().y, 11.25, 0.1);
  listener->hand.position = {0, 1, 50};
  Step();
  // The goal is out of reach, so the arm points straight at it, at its full length of 2.
  EXPECT_THAT(hand->Position(), IsNear({0, 1, 2}));
  listener->hand = {};
  listener->look = {};
  Step();
  EXPECT_THAT(hand->Position(), IsNear({-2, 1, 0}));
}

TEST_F(AnimationTest, ATailTrailsSettlesAndKeepsOutOfObstacles) {
  const auto root = Bone("tail", actor->GetTransform()), middle = Bone("middle", root, -kUp),
             tip = Bone("tip", middle, -kUp);
  const auto chain = actor->AddComponent<SwingChain>();
  chain->root = root;
  Step();
  actor->GetTransform()->SetPosition(kRight);
  Step();
  // Hung stiffly, the tip would already stand at 1. It has to lag behind while its distance to
  // middle stays 1.
  EXPECT_LT(tip->Position().x, 0.7f);
  EXPECT_NEAR(Distance(tip->Position(), middle->Position()), 1, 1e-3);
  StepSeconds(8);
  EXPECT_THAT(tip->Position(), IsNear({1, -2, 0}, 0.01f));

  // The ball sits 0.2 from where the tip hangs at rest, so the chain has to be pushed aside to
  // clear it.
  const auto obstacle = Bone("ball", nullptr, {1.2f, -2, 0})->GetSceneObject()->AddComponent<SwingObstacle>();
  chain->obstacles = {obstacle};
  StepSeconds(2);
  EXPECT_GT(Distance(tip->Position(), Vec3(1.2f, -2, 0)), 0.48f);
  chain->restsWhenFar = true;
  chain->viewer = Bone("eye", nullptr, kForward * 30.0f);
  Step();
  // With the viewer 30 away the chain goes back to its rest pose at once, even with the ball in
  // the way.
  EXPECT_THAT(tip->Position(), IsNear({1, -2, 0}));
}

TEST_F(AnimationTest, ScriptsDriveAnAnimator) {
  Animate({{"base", {{"stand"}, {"slide", {{Slide("slide", 0, 8)}}}}}});
  const Ref scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  // The wrapped graph has no replacements, so slide plays as it is: a quarter of 0 to 8 is 2.
  const reflect::Value name = scripts->DoString(R"(
      local animator = SceneObject.Find("actor"):GetComponent(StateAnimator)
      animator.Graph = OverrideGraph(animator.Graph)
      animator:Play("slide")
      animator:Advance(0.25)
      return animator:CurrentState(0).Name)");
  EXPECT_EQ(name.As<std::string>(), "slide");
  EXPECT_FLOAT_EQ(Leg(), 2);
}

TEST_F(AnimationTest, ClipsGraphsAndPlayersComeBackFromFiles) {
  const Ref slot = Still("slot", 1), slash = Slide("slash", 0, 8, ClipWrap::Once);
  slash->AddEvent({0.25f, "Note", "swish"});
  // The parameter "go" starts out true, so the loaded animator reaches skill at Advance(0) with
  // nobody setting it. The next half second plays slash in place of slot: 4 on the arm, passing
  // the event at 0.25.
  const StateAnimator& animator = Animate({{"base", {{"empty", {}, {{"skill", {{"go"}}, 0}}}, {"skill", {{slot}}}}}},
                                          {{"go", ParameterKind::Bool, 1}});
  SaveAsset(*slash, folder.Path(), "slash.anim");
  SaveAsset(*animator.Graph(), folder.Path(), "hero.controller");
  const Ref overrides = MakeRef<OverrideGraph>(animator.Graph());
  overrides->Replace("slot", slash);
  SaveAsset(*overrides, folder.Path(), "hero.overrides");
  actor->GetComponent<StateAnimator>()->SetGraph(overrides);
  PlayerOf({slash}).SetClock(PoseClock::Unscaled);
  SaveTemplate(*actor, folder.Path(), "hero.prefab");

  const Ref store = MakeRef<FolderStore>(folder.Path());
  const Handle<SceneObject> hero = store->Load<Template>("hero.prefab")->Spawn();
  for (float seconds : {0.0f, 0.5f}) hero->GetComponent<StateAnimator>()->Advance(seconds);
  EXPECT_FLOAT_EQ(hero->GetTransform()->Find("arm")->LocalPosition().x, 4);
  EXPECT_EQ(hero->GetComponent<Listener>()->heard, "swish");
  // The same object and not just an equal one: the prefab's clip and a direct load have to share
  // what the store holds.
  EXPECT_EQ(hero->GetComponent<ClipPlayer>()->FindClip("slash"), store->Load("slash.anim"));
  EXPECT_EQ(hero->GetComponent<ClipPlayer>()->Clock(), PoseClock::Unscaled);
}

}  // namespace
}  // namespace quorvel
