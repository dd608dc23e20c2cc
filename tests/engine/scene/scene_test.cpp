/*
 * Exercises scene objects, components, transforms, messages and the engine's frame loop, and the
 * maths under them. Most lifecycle tests attach probes that append callback names to one string; a
 * test moves the engine on, then takes the string and compares it, which also empties it for the
 * next stage. Failures inside callbacks are expected in the log and have to be taken from it by
 * their text and count. The maths tests at the end need no engine and use no fixture.
 */
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

#include "engine/base/text/text.h"

#include "engine/reflect/registry.h"
#include "engine/render/quality.h"
#include "engine/scene/engine.h"
#include "engine/scene/messages.h"
#include "engine/scene/probe.h"
#include "engine/scene/time.h"
#include "support/engine_test.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

using test::Probe;

class SceneTest : public test::EngineTest {
 protected:
  // Stopping the engine calls the probes' last callbacks, which append to _calls. It happens in
  // this destructor's body because members are still alive there and are gone by the time the base
  // destructor runs.
  ~SceneTest() override { StopEngine(); }

  // The report captures this fixture, so a probe made here must not be called after the fixture
  // has ended.
  Handle<Probe> AddProbe(const Handle<SceneObject>& object) {
    return object->AddComponent<Probe>([this](Probe&, std::string_view callback) { (_calls += callback) += ' '; });
  }
  std::string TakeCalls() { return std::exchange(_calls, {}); }

 private:
  std::string _calls;
};

// The distance is compared instead of the components, as rotations leave small rounding errors.
// The vector is printed when the check fails.
void ExpectNear(Vec3 actual, Vec3 expected) { EXPECT_LT(Distance(actual, expected), 1e-3f) << ToString(actual); }

TEST_F(SceneTest, CallbacksRunInOrderAndDestructionWaitsForTheEndOfTheFrame) {
  const Handle<SceneObject> object = SceneObject::Create();
  AddProbe(object);
  EXPECT_EQ(TakeCalls(), "create enable ");
  Step();
  EXPECT_EQ(TakeCalls(), "first fixed frame late ");

  Engine::SetPaused(true);
  Engine::SetFocus(true);
  // Pausing takes the focus away first, and regaining the focus ends the pause first, so the pairs
  // nest.
  EXPECT_EQ(TakeCalls(), "blur pause resume focus ");

  // With time standing still no fixed step falls due, which is why "fixed" is absent from the next
  // frame's calls while "frame" and "late" still come.
  Time::SetScale(0);
  Destroy(object);
  // In play mode Destroy only marks the object for the end of the frame, so the handle holds until
  // the Step below.
  EXPECT_TRUE(object);
  Step();
  EXPECT_EQ(TakeCalls(), "frame late disable destroy ");
  EXPECT_FALSE(object);
}

TEST_F(SceneTest, OutsidePlayModeDestructionActsAtOnceAndAFinishedRunPlaysAgain) {
  Engine::SetPlaying(false);
  const Handle<SceneObject> object = SceneObject::Create();
  AddProbe(object);
  TakeCalls();
  Destroy(object);
  EXPECT_EQ(TakeCalls(), "disable destroy ");
  EXPECT_FALSE(object);
  StopEngine();
  EXPECT_TRUE(Engine::IsPlaying());
}

TEST_F(SceneTest, NothingRunsBelowAnInactiveOrDormantRoot) {
  const Handle<SceneObject> root = SceneObject::CreateDormant("root");
  AddProbe(SceneObject::Create("child", root->GetTransform()));
  // Made inactive before it is woken, so that waking alone cannot start the child's probe.
  // Activating the root later brings "create" and "enable" together.
  root->SetActive(false);
  root->Wake();
  Step();
  EXPECT_EQ(TakeCalls(), "");
  EXPECT_FALSE(SceneObject::Find("child"));

  root->SetActive(true);
  EXPECT_EQ(TakeCalls(), "create enable ");
  EXPECT_EQ(SceneObject::Find("/root/child"), SceneObject::Find("child"));
  StopEngine();
  EXPECT_EQ(TakeCalls(), "quit disable destroy ");
}

// Tries 8 callbacks with 3 victims each, 24 cases in all, where the victim is destroyed while the
// engine is still inside its callback.
TEST_F(SceneTest, AnyCallbackMayDestroyItsComponentItsObjectOrItsParent) {
  for (const std::string_view when : {"create", "enable", "first", "fixed", "frame", "late", "disable", "destroy"}) {
    for (size_t victim = 0; victim < 3; ++victim) {
      SCOPED_TRACE(fmt::format("{} {}", when, victim));
      const Handle<SceneObject> parent = SceneObject::Create();
      // Kept inactive while the objects and probes are added, so that no callback runs until the
      // whole family is in place and SetActive starts them together.
      parent->SetActive(false);
      const Handle<SceneObject> object = SceneObject::Create("", parent->GetTransform());
      int created = 0;
      int destroyed = 0;
      const Probe::Report report = [&](Probe& self, std::string_view callback) {
        created += callback == "create";
        destroyed += callback == "destroy";
        // Victim 0 is the component that is reporting, 1 the object that holds the first two
        // probes, 2 the parent of everything.
        if (callback == when) DestroyNow(std::array<Handle<EngineObject>, 3>{&self, object, parent}[victim]);
      };
      const Handle<Probe> probe = object->AddComponent<Probe>(report);
      // A second probe beside the first and a third on a sibling object show whether the engine's
      // walk over components and children survives losing entries midway.
      object->AddComponent<Probe>(report);
      SceneObject::Create("", parent->GetTransform())->AddComponent<Probe>(report);

      parent->SetActive(true);
      Step(2);
      DestroyNow(probe);
      DestroyNow(parent);
      EXPECT_FALSE(object);
      // A probe destroyed before its "create" must not report "destroy", and one that was created
      // must report it exactly once; the totals agree only if both hold across the three probes.
      EXPECT_EQ(destroyed, created);
    }
  }
}

TEST_F(SceneTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
  SceneObject::Create()->AddComponent<Probe>([](Probe&, std::string_view callback) {
    if (callback == "frame") Fail("broken");
  });
  AddProbe(SceneObject::Create());
  Step();
  EXPECT_EQ(log.TakeErrors("broken"), 1);
  // Only the end is compared, as the calls before it include those of creation and the first
  // frame.
  EXPECT_TRUE(TakeCalls().ends_with("frame late "));
}

// The clock is driven at 30 frames a second: a failure of every frame is logged whole each time, while the terminal
// shows it in the first and then counts it until its while of 10 s ends; a failure that stopped coming back is
// forgotten, so that the terminal shows it again.
TEST_F(SceneTest, ACallbackFailingEveryFrameIsLoggedEachTimeAndCountedOnTheTerminal) {
  bool broken = true;
  SceneObject::Create()->AddComponent<Probe>([&](Probe&, std::string_view callback) {
    if (broken && callback == "frame") Fail("broken");
  });
  test::TerminalCapture terminal;
  // At 30 frames a second 310 frames last about 10.3 s, so the first while ends and a second one
  // starts with the last few failures.
  Step(310);
  EXPECT_EQ(log.TakeErrors("broken"), 310);
  broken = false;
  // Each 330 frames last 11 s, longer than a while. The first lot ends the while that still held
  // repeats; the second passes with no failure at all, after which the message counts as new.
  Step(330);
  Step(330);
  broken = true;
  Step(2);
  EXPECT_EQ(log.TakeErrors("broken"), 2);
  // What the last while counted is still said when the engine stops.
  StopEngine();
  EXPECT_EQ(log.TakeErrors(), 0) << "the counts are the terminal's alone";
  const std::vector<std::string> shown = text::Split(terminal.Take(), '\n', text::Empties::Drop);
  ASSERT_EQ(shown.size(), 5u) << text::Join(shown, "\n");
  // The two lines of counts, after the first full message and before the message shown anew.
  const std::vector<std::string> counted(shown.begin() + 1, shown.begin() + 3);
  EXPECT_EQ(shown[0], "exception: broken");
  EXPECT_THAT(counted[0], testing::AnyOf("exception: broken (and 299 times more in 10 s)",
                                         "exception: broken (and 300 times more in 10 s)"));
  EXPECT_THAT(counted[1], testing::EndsWith(" times more in 10 s)")) << "the repeats of the last while, once it ends";
  EXPECT_EQ(shown[3], "exception: broken");
  // Two failing frames: the first is shown, the second is the one repeat, and stopping the engine
  // ends the while early.
  EXPECT_EQ(shown[4], "exception: broken (and 1 time more in 1 s)");
}

TEST_F(SceneTest, ReparentingKeepsTheWorldOrTheLocalPoseAndRefusesCycles) {
  const Handle<Transform> parent = SceneObject::Create()->GetTransform();
  const Handle<Transform> child = SceneObject::Create()->GetTransform();
  // The child lies (2, 0, 0) from the parent. Undoing the turn of 90 degrees gives (0, 0, 2), and
  // halving for the scale gives (0, 0, 1). Its unturned world rotation is -90 degrees locally,
  // read back as 270.
  parent->SetLocalPose({10, 0, 0}, FromEuler(0, 90, 0), kOne * 2.0f);
  child->SetPosition({12, 0, 0});

  child->SetParent(parent);
  ExpectNear(child->LocalPosition(), {0, 0, 1});
  ExpectNear(child->LocalEulerAngles(), {0, 270, 0});
  ExpectNear(child->LossyScale(), kOne);

  parent->Translate(kUp, Space::World);
  ExpectNear(child->Position(), {12, 1, 0});
  parent->SetParent(child);
  EXPECT_EQ(log.TakeErrors("cannot become the parent"), 1);
  // With false the local pose is kept instead of the world one, so (0, 0, 1) becomes the world
  // position.
  child->SetParent(nullptr, false);
  ExpectNear(child->Position(), {0, 0, 1});
}

TEST_F(SceneTest, AnotherKindOfTransformTakesOverThePoseAndTheChildren) {
  struct Hinge : Transform {};
  const Handle<SceneObject> object = SceneObject::Create();
  const Handle<Transform> plain = object->GetTransform();
  const Handle<Transform> child = SceneObject::Create("", plain)->GetTransform();
  plain->SetPosition(kUp);

  const Handle<Hinge> hinge = object->AddComponent<Hinge>();
  EXPECT_FALSE(plain);
  EXPECT_EQ(child->Parent(), hinge);
  ExpectNear(child->Position(), kUp);
}

TEST_F(SceneTest, TransformsHaveWholeCacheLinesOfTheirOwn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "each transform is allocated alone, so that a use after free is found";
#else
  // More than a block's worth, freed and made again in between.
  std::vector<Handle<SceneObject>> objects;
  for (int i = 0; i < 600; ++i) objects.push_back(SceneObject::Create());
  // Frees indices 0, 3, up to 597, which are 200 of the 600. With the 300 made afterwards, 700
  // objects remain.
  for (size_t i = 0; i < objects.size(); i += 3) DestroyNow(objects[i]);
  Engine::RunFrame();
  for (int i = 0; i < 300; ++i) objects.push_back(SceneObject::Create());

  std::vector<uintptr_t> addresses;
  for (const Handle<SceneObject>& object : objects) {
    if (object) addresses.push_back(reinterpret_cast<uintptr_t>(object->GetTransform().Get()));
  }
  std::ranges::sort(addresses);
  EXPECT_EQ(addresses.size(), 700u);
  for (size_t i = 0; i < addresses.size(); ++i) {
    EXPECT_EQ(addresses[i] % 64, 0u);
    if (i > 0) {
      // Sorted neighbours at least one Transform apart cannot overlap.
      EXPECT_GE(addresses[i] - addresses[i - 1], sizeof(Transform));
    }
  }
#endif
}

TEST_F(SceneTest, OpeningASceneKeepsOnlyTheSurvivors) {
  const Handle<SceneObject> kept = SceneObject::Create();
  const Handle<SceneObject> dropped = SceneObject::Create();
  kept->SurviveSceneLoads();
  Scene::Open("next");
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
}

TEST_F(SceneTest, ARunThatEndsTurnsTheQualitySwitchesBackOn) {
  QualitySwitches::enableSkipAnimationFrame = QualitySwitches::skipTransparentRender = true;
  QualitySwitches::disableParticleSystemUpdate = QualitySwitches::disableParticleSystemRender = true;
  Engine::ShutDown();
  EXPECT_FALSE(QualitySwitches::enableSkipAnimationFrame || QualitySwitches::skipTransparentRender ||
               QualitySwitches::disableParticleSystemUpdate || QualitySwitches::disableParticleSystemRender);
}

TEST_F(SceneTest, MessagesReachDescribedMethodsByName) {
  struct Bell : Component {
    void Ring(int times) { rings += times; }
    void RingOnce() { ++rings; }
    int rings = 0;
  };
  reflect::Types().Class<Bell, Component>("Bell").Method("Ring", &Bell::Ring).Method("RingOnce", &Bell::RingOnce);
  const Handle<SceneObject> tower = SceneObject::Create();
  const Handle<Bell> bell = SceneObject::Create("", tower->GetTransform())->AddComponent<Bell>();

  // SendMessage looks at the tower itself, which has no Bell, while BroadcastMessage also reaches
  // its child.
  EXPECT_EQ(SendMessage(*tower, "Ring", 3), 0);
  EXPECT_EQ(BroadcastMessage(*tower, "Ring", 3), 1);
  // RingOnce takes no parameter, so the 7 is dropped: 3 rings and 1 make 4. The delayed call makes
  // 5 once 0.6 s have passed.
  BroadcastMessage(*tower, "RingOnce", 7);
  CallLater(*bell, "RingOnce", 0.5f);
  EXPECT_EQ(bell->rings, 4);
  StepSeconds(0.6f);
  EXPECT_EQ(bell->rings, 5);
}

TEST(Maths, RotationsFollowTheLeftHandedConventions) {
  ExpectNear(FromEuler(0, 90, 0) * kForward, kRight);
  ExpectNear(FromEuler(90, 0, 0) * kForward, -kUp);
  ExpectNear(ToEuler(FromEuler(-30, 200, 45)), {330, 200, 45});
  // Looking straight down, yaw and roll turn about the same axis, so the angles are ambiguous; the
  // result puts the whole turn into yaw.
  ExpectNear(ToEuler(FromEuler(90, 40, 0)), {90, 40, 0});
  ExpectNear(ToEuler(LookRotation(-kRight)), {0, 270, 0});
  // Opposite directions have no single axis between them, so the rotation has to choose one.
  ExpectNear(FromToRotation(kUp, -kUp) * kUp, -kUp);
  ExpectNear(SlerpUnclamped(kNoRotation, FromEuler(0, 45, 0), 2) * kForward, kRight);
  EXPECT_EQ(Normalized(kZero), kZero);
}

TEST(Maths, FloatToIntegerIsDefinedEverywhere) {
  EXPECT_EQ(ToInt(std::nanf("")), 0);
  EXPECT_EQ(ToInt(kInfinity), INT32_MAX);
  EXPECT_EQ(ToInt(-1e20f), INT32_MIN);
  EXPECT_EQ(ToInt<uint32_t>(-1.5f), 0u);
  // A half goes to the even neighbour, so 2.5 becomes 2 and not 3.
  EXPECT_EQ(RoundToInt(2.5f), 2);
  // The quotient 2147483648 does not fit into an int32.
  EXPECT_THROW(Divide(INT32_MIN, -1), RangeFailure);
}

}  // namespace
}  // namespace quorvel
