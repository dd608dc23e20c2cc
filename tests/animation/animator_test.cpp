/*
 * Drives an animator controller over a small state graph and checks slot choice, clip replacement,
 * asset reference counts, event times and command recording, then a few smaller animation parts on
 * their own. In the fixture, Step passes engine frames while Tick advances the controller, and the
 * helpers combine the two. Clips are replaced by placeholder name, and Shown tells which clip
 * stands there now. The expected times rest on 30 frames a second and clips of length 1.
 */
#include "animation/animation_controller.h"
#include "animation/animator_controller.h"
#include "animation/clip_components.h"
#include "animation/footing.h"
#include "animation/ik_helper.h"
#include "animation/parameter_names.h"
#include "animation/register.h"
#include "animation/swing_bone.h"
#include "engine/animation/swing_chain.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/persistence/binary_serializer.h"
#include "resources/any_asset.h"
#include "support/near.h"
#include "support/resources/resource_test.h"

namespace quorvel {
namespace {

using test::IsNear;
using testing::ElementsAre;

const std::string kWalk = "empty_base_move_walkforward";
const std::string kJump = "empty_base_jump_start";
// The index follows from the order in which the fixture adds its layers: base 0, upbody 1,
// wholebody 2.
constexpr int kWholeBody = 2;

Ref<MotionClip> Clip(std::string_view name) {
  const auto clip = MakeRef<MotionClip>(name);
  clip->SetLength(1);
  return clip;
}

// Layer and slot are both part of a placeholder's name, as in empty_upbody_skill_0. The leading
// state without a clip is where the layer rests.
GraphLayer SlotLayer(const std::string& name) {
  GraphLayer layer{name, {{"empty"}}};
  for (const std::string slot : {"skill_0", "skill_1", "skill_2", "skill_3", "skill_4", "loop_skill_0"}) {
    layer.states.push_back({slot, {{Clip("empty_" + name + "_" + slot)}}});
  }
  return layer;
}

class AnimatorTest : public test::ResourceTest {
 protected:
  AnimatorTest() {
    RegisterGameAnimation(reflect::Types());
    const auto graph = MakeRef<StateGraph>();
    graph->AddParameter({"speed"})
        .AddParameter({"is_riding", ParameterKind::Bool})
        .AddParameter({"hop", ParameterKind::Trigger})
        .AddLayer({"base", {{"stand"}, {"move", {{Clip(kWalk)}}}, {"jump_start", {{Clip(kJump)}}}, {"ride"}}})
        .AddLayer(SlotLayer("upbody"))
        .AddLayer(SlotLayer("wholebody"));
    animator->SetGraph(graph);
    controller = MakeRef<AnimatorController>(animator);
    controller->SetFunctionToGetClipPath([](const std::string& name) { return "clips/" + name + ".anim"; });
  }

  void Play(const std::string& name, float fade = 0, bool loops = false) {
    controller->SetAnimationClip(Clip(name));
    controller->PlayAnimationClip(name, fade, false, loops, {}, {}, 1);
    Step();
  }

  void Run(int frames) {
    for (; frames > 0; --frames) {
      controller->Tick();
      Step();
    }
  }

  // Reads the list as pairs of placeholder and clip name and ticks until no change is pending. The
  // comma operator makes each poll tick first and ask second. A failed ASSERT leaves just this
  // helper, and the calling test runs on.
  void Change(std::vector<std::string> list) {
    controller->BeginChangeClip(std::move(list));
    ASSERT_TRUE(StepUntil([&] { return controller->Tick(), !controller->IsChangingClip(); }));
  }

  // One file holds text instead of a clip, so loading it fails on its content; the name missing,
  // used later, has no file.
  void InstallClips() {
    for (const std::string name : {"walk", "limp", "leap"}) AddAsset("clips/" + name + ".anim", *Clip(name));
    AddAssetFile("clips/broken.anim", "no clip");
    StartResources();
  }

  std::string Shown(const std::string& placeholder) { return controller->GetStateClip(placeholder)->Name(); }

  std::vector<float> EventTimes(const std::string& placeholder) {
    std::vector<float> times;
    for (const ClipEvent& event : controller->GetStateClip(placeholder)->Events()) times.push_back(event.time);
    return times;
  }

  Handle<StateAnimator> animator = SceneObject::Create("Hero")->AddComponent<StateAnimator>();
  Ref<AnimatorController> controller;
};

TEST_F(AnimatorTest, FloatsAreSmoothedUntilTheyArriveAndRidingPlaysAtOnce) {
  const int speed = ParameterNames::Instance().RegisterParameter("speed");
  controller->SetFloat(speed, 1);
  EXPECT_EQ(controller->GetFloat(speed), 0);
  Step();
  Run(1);
  EXPECT_THAT(controller->GetFloat(speed), testing::AllOf(testing::Gt(0), testing::Lt(1)));
  Run(90);
  EXPECT_EQ(controller->GetFloat(speed), 1);
  EXPECT_EQ(controller->GetFloat(speed + 1), -kInfinity);

  controller->SetBool("is_riding", true);
  Step();
  EXPECT_EQ(controller->DebugInfo(), "Layer: 0  ride\nLayer: 1  empty\nLayer: 2  empty\n");
  animator->GetSceneObject()->SetActive(false);
  EXPECT_EQ(controller->DebugInfo(), "");
  animator->GetSceneObject()->SetActive(true);
  // Disabling stops the graph: the count drops to 0, yet the report still lists the layers, with
  // the base layer back from ride to stand.
  animator->SetEnabled(false);
  EXPECT_EQ(controller->GetLayerCount(), 0);
  EXPECT_EQ(controller->DebugInfo(), "Layer: 0  stand\nLayer: 1  empty\nLayer: 2  empty\n") << "a stopped animator";
  animator->SetEnabled(true);

  controller->SetPlayActionSpeedRange(0.5f, 2);
  // The ends of the range map to themselves and 1 is raised to 1.5, so the mapping is not linear;
  // 0 lies below the range and stays 0.
  for (const auto& [wanted, value] : {std::pair{0.5f, 0.5f}, {1, 1.5f}, {2, 2}, {0, 0}}) {
    EXPECT_FLOAT_EQ(controller->TweenPlaySpeed(wanted), value);
  }
}

TEST_F(AnimatorTest, ActionsTakeSlotsInTurnAndAReplayStartsOver) {
  // Five numbered slots take a to e, so f wraps round to skill_0 and displaces a, which is why
  // playing a below fails. The looping slot takes no part.
  for (const std::string name : {"a", "b", "c", "d", "e", "f"}) Play(name);
  EXPECT_EQ(Shown("empty_wholebody_skill_0"), "f");
  EXPECT_EQ(Shown("empty_upbody_skill_0"), "empty_upbody_skill_0");
  controller->SetAnimationClip("f", false, false)->PlayAnimationClip("a", {}, {}, 0);
  EXPECT_EQ(log.TakeErrors("Cant find clip in animator. a"), 1);
  EXPECT_EQ(controller->SetAnimationClip("unknown", false, false), nullptr);
  EXPECT_EQ(log.TakeErrors("Failed to get animation:unknown"), 1);

  // By now f has played about 0.7 of its length, so a time under 0.1 shows that the replay began
  // anew, in the slot f already had.
  Step(20);
  Play("f");
  EXPECT_TRUE(animator->CurrentState(kWholeBody).HasName("skill_0"));
  EXPECT_LT(animator->CurrentState(kWholeBody).normalizedTime, 0.1f);

  // The quarter weight given here outlasts the looping dance, which runs at full weight: b names
  // no weight of its own and still gets 0.25.
  controller->PlayAnimationClip("f", 0, false, false, std::array{std::string("wholebody")}, std::array{0.25f}, 1);
  Play("dance", 0, true);
  EXPECT_EQ(animator->LayerWeight(kWholeBody), 1);
  controller->RestorePlayAction();
  Step(10);
  EXPECT_TRUE(animator->CurrentState(kWholeBody).HasName("empty"));
  Play("b");
  EXPECT_EQ(animator->LayerWeight(kWholeBody), 0.25f);
}

TEST_F(AnimatorTest, AClipIsHeldOnceForAsLongAsAPlaceholderShowsIt) {
  InstallClips();
  const Ref<AnyAsset> walk = Load("clips/walk.anim");
  const int unheld = walk->ReferenceCount();
  controller->SetEnableRecord(true);
  // The five entries make two pairs; the last name has no partner and changes nothing. Both
  // placeholders show the same asset, but its count must rise by one, not two.
  Change({kWalk, "walk", kJump, "walk", "odd one out"});
  EXPECT_EQ(Shown(kWalk), "walk");
  EXPECT_EQ(Shown(kJump), "walk");
  const auto recorded = ACRecorder::Instance().GetCommands();
  ASSERT_GE(recorded.size(), 2);
  // A batch is recorded from its last pair to its first.
  EXPECT_EQ(recorded.end()[-2].Cast<ACSetAnimationClip>()->KeyName, kJump);
  EXPECT_EQ(recorded.back().Cast<ACSetAnimationClip>()->KeyName, kWalk);
  controller->SetEnableRecord(false);
  EXPECT_EQ(walk->ReferenceCount(), unheld + 1);

  // Two requests for one clip end in the same tick; the clip that it replaces must be given back only once.
  controller->BeginChangeClipDo({kWalk, "limp", kWalk, "walk", kWalk, "limp"});
  // Frames pass without a Tick here, which lets the loads finish before the controller takes them
  // up together in Change.
  Step(10);
  Change({});
  EXPECT_EQ(walk->ReferenceCount(), unheld + 1);
  EXPECT_THAT(EventTimes(kWalk), ElementsAre(0, 0.5f));

  Change({kJump, "leap"});
  EXPECT_EQ(walk->ReferenceCount(), unheld);
  EXPECT_THAT(EventTimes(kJump), ElementsAre(0));

  controller->BeginChangeClipDo({kWalk, "walk"});
  controller->Release();
  Step(10);
  EXPECT_EQ(walk->ReferenceCount(), unheld) << "a request in flight is disposed";
}

TEST(AnimationClipOverrides, AreReadAndWrittenByTheFirstOriginalOfAName) {
  const auto graph = MakeRef<StateGraph>();
  // Two states have separate clips of the same name, so Fill yields three pairs, two of them for
  // walk.
  graph->AddLayer({"base", {{"a", {{Clip("walk")}}}, {"b", {{Clip("walk")}}}, {"c", {{Clip("jump")}}}}});
  const auto overrides = MakeRef<OverrideGraph>(graph);
  AnimatorController::AnimationClipOverrides pairs(3);
  pairs.Fill(*overrides);
  const Ref<MotionClip> limp = Clip("limp");
  EXPECT_FALSE(pairs.Get("walk"));
  pairs.Set("walk", limp);
  pairs.Set("none", limp);
  EXPECT_EQ(pairs.Get("walk"), limp);
  EXPECT_FALSE(pairs.Get("jump"));
  EXPECT_FALSE(pairs.Get("none"));
  ASSERT_EQ(pairs.Pairs().size(), 3);
  EXPECT_FALSE(pairs.Pairs()[1].replacement) << "only the first pair of a name is written";
}

TEST_F(AnimatorTest, LoadedClipsWaitForATransitionAndAFailedOneShowsThePlaceholder) {
  InstallClips();
  FootingHooks::Instance().actionSoundTimes = [](std::string_view, std::string_view) {
    return std::optional(std::vector{0.2f, 0.7f});
  };
  // A fade of 2 seconds lasts 60 frames. After this call's step and 30 more the transition still
  // runs and the placeholder shows itself; 40 further frames carry it past the end.
  Play("slash", 2);
  controller->BeginChangeClip({kWalk, "walk"});
  Run(30);
  EXPECT_EQ(Shown(kWalk), kWalk);
  Run(40);
  EXPECT_THAT(EventTimes(kWalk), ElementsAre(0.2f, 0.7f));

  controller->SetEnableRecord(true);
  // The walk clip set above must go as well: a failed load brings the placeholder back instead of
  // keeping the previous clip.
  Change({kWalk, "broken", kJump, "missing"});
  EXPECT_EQ(Shown(kWalk), kWalk);
  log.TakeErrors("broken");
}

TEST_F(AnimatorTest, PreloadedClipsApplyAndAnimatorsWithoutAGraphOrGoneAreHarmless) {
  const auto object = SceneObject::CreateDormant("Other");
  object->AddComponent<StateAnimator>()->SetGraph(controller->GetOverrideController()->Base());
  // The same placeholder occurs twice: the later clip wins and the error names both. The empty
  // last entry is passed over.
  object->AddComponent<PreLoadAnimatorClip>()->preClips = {{kWalk, Clip("first")}, {kWalk, Clip("second")}, {}};
  object->Wake();
  EXPECT_EQ(log.TakeErrors("new=second, exist=first"), 1);
  controller = MakeRef<AnimatorController>(object->GetComponent<StateAnimator>());
  EXPECT_EQ(Shown(kWalk), "second");

  DestroyNow(object);
  Play("slash");
  EXPECT_EQ(controller->DebugInfo(), "animator == null");
  controller = MakeRef<AnimatorController>(SceneObject::Create()->AddComponent<StateAnimator>());
  Play("slash");
  Change({kWalk, "walk"});
}

TEST_F(AnimatorTest, ARecordingSurvivesItsFileAndReplays) {
  ACRecorder& recorder = ACRecorder::Instance();
  controller->SetEnableRecord(true);
  // The 14 clips are the two of the base layer and six slots in each of the other layers.
  EXPECT_EQ(recorder.GetCommands().size(), 2 + 14) << "the parameters but the trigger, and every clip";
  recorder.ClearCommands();
  Step(3);
  // Four calls follow, but three commands are expected: this SetFloat is not recorded, so index 0
  // is the layer weight.
  controller->SetFloat("", 1);
  controller->SetLayerWeight("upbody", 0.5f);
  controller->SetClip(kWalk, Clip("walk"));
  controller->CrossFade("move", 0.25f, 0);
  const std::string path = folder.Path("commands.bin");
  recorder.Save(path);
  recorder.ClearCommands();
  recorder.Load(path);

  const auto commands = recorder.GetCommands();
  ASSERT_EQ(commands.size(), 3);
  EXPECT_EQ(commands[1].Cast<ACSetAnimationClip>()->ClipName, "walk");
  EXPECT_EQ(commands[2].Cast<ACCrossFade>()->TransitionDuration, 0.25f);
  EXPECT_EQ(commands[2]->FrameCount, Time::Frame());
  // A different weight is set first, so that 0.5 must come from the replayed command.
  animator->SetLayerWeight(1, 1);
  commands[0]->Execute(*controller);
  EXPECT_EQ(animator->LayerWeight(1), 0.5f);

  // The file can be read but has the wrong content: Load throws, and the three commands from
  // before are gone, not kept.
  BinarySerializer::Serialize(path, Ref<ACCommand::ACDesc>());
  EXPECT_THROW(recorder.Load(path), Failure);
  EXPECT_TRUE(recorder.GetCommands().empty());
  EXPECT_THROW(recorder.Load(folder.Path("missing.bin")), Failure);
}

using AnimationPartsTest = test::CoreTest;

TEST_F(AnimationPartsTest, TheClipControllerIgnoresUnknownNamesAndTakesAnEmptyOneForAll) {
  const auto controller = MakeRef<AnimationController>(SceneObject::Create()->AddComponent<ClipPlayer>());
  EXPECT_EQ(controller->GetAnimationNameList(), std::nullopt);
  controller->AddAnimationClip("open", Clip("raw"));
  controller->AddAnimationClip("none", nullptr);
  EXPECT_EQ(log.TakeErrors("name:none"), 1);
  EXPECT_THAT(*controller->GetAnimationNameList(), ElementsAre("open"));
  EXPECT_FALSE(controller->PlayAnimation("shut") || controller->SetAnimationSpeed("shut", 2));

  EXPECT_TRUE(controller->SetAnimationSpeed("open", 2) && controller->PlayAnimation("open"));
  Step(6);
  // Six frames are 0.2 seconds, and speed 2 doubles that to 0.4.
  EXPECT_NEAR(controller->GetAnimationTime("open"), 0.4f, 1e-3);
  controller->StopAnimation("");
  EXPECT_FALSE(controller->IsPlayingAnimation(""));
}

TEST_F(AnimationPartsTest, TheHandReachesWithinItsConeAndItsWeightFadesInRealTime) {
  const auto body = SceneObject::Create();
  const auto animator = body->AddComponent<StateAnimator>();
  const auto helper = body->AddComponent<IKHelper>();
  const auto arm = SceneObject::Create()->GetTransform();
  arm->SetPosition(kUp);
  helper->Init([&](std::string_view) { return arm; });
  EXPECT_FALSE(helper->GetLeftHandPos());

  helper->SetLeftHandTarget(SceneObject::Create()->GetTransform());
  helper->LeftHandTarget()->SetPosition({0, 1, 9});
  EXPECT_THAT(*helper->GetLeftHandPos(), IsNear({0, 1, 1}));
  // The target lies behind and to the left, so the hand is held 30 degrees left of forward, 1 unit
  // from the arm: sin 30 is 0.5 and cos 30 is 0.866.
  helper->LeftHandTarget()->SetPosition({-1, 1, -9});
  EXPECT_THAT(*helper->GetLeftHandPos(), IsNear({-0.5f, 1, 0.866f}));

  // Game time stands still, so the weight of 0.4 after six frames must come from 0.2 seconds of
  // real time.
  Time::SetScale(0);
  helper->OnAnimatorIK(0);
  helper->leftHandIKEnable = true;
  Step(6);
  helper->OnAnimatorIK(0);
  EXPECT_NEAR(animator->Goal(Limb::LeftHand).positionWeight, 0.4f, 1e-3);

  // With the head switched on, it looks at the hand's target, raised or lowered to its own height.
  const auto head = SceneObject::Create()->GetTransform();
  head->SetPosition({0, 1.7f, 0});
  helper->Init([&](std::string_view bone) { return bone == IKHelper::HEAD_ROOT_NAME ? head : arm; });
  helper->HEAD_IK_ENABLE = true;
  helper->OnAnimatorIK(0);
  EXPECT_THAT(animator->Look().position, IsNear({-1, 1.7f, -9}));
  EXPECT_GT(animator->Look().weight, 0);
  EXPECT_FLOAT_EQ(animator->Look().bodyWeight, 0.25f);
}

TEST_F(AnimationPartsTest, ASwingBoneTrailsAndTakesItsSettingsOnlyOnRefresh) {
  const auto body = SceneObject::Create();
  const auto swing = body->AddComponent<SwingBone>();
  swing->m_Root = SceneObject::Create("tail", body->GetTransform())->GetTransform();
  const auto tip = SceneObject::Create("tip", swing->m_Root)->GetTransform();
  tip->SetLocalPosition(-kUp);
  Step(2);
  body->GetTransform()->SetPosition(kRight);
  Step();
  EXPECT_LT(tip->Position().x, 0.9f);

  swing->m_Colliders = {nullptr, SceneObject::Create()->AddComponent<SwingBoneCollider>()};
  // A step does not pick up the changed list; RefreshSettings does, and drops the null entry,
  // leaving one obstacle of two.
  Step();
  EXPECT_TRUE(swing->internalSwingBone()->obstacles.empty());
  swing->RefreshSettings();
  EXPECT_EQ(swing->internalSwingBone()->obstacles.size(), 1);
}

}  // namespace
}  // namespace quorvel
