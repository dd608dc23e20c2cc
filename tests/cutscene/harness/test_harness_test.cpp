/*
 * Feeds injected keys, mouse moves and clicks to the virtual joystick, the walking test character,
 * the free-fly camera and the animation button, then checks the directions, poses and callbacks
 * that result. Injected input is queued, so the helpers step the engine until the queue is empty
 * before anything is read. Tests that use the joystick alone also call its Update by hand. The
 * joystick and the button's listener list outlive a test, so key mappings and listeners are
 * removed at the end.
 */
#include "cutscene/client/test_harness.h"

#include "cutscene/plugins/camera/camera_shake.h"
#include "cutscene/plugins/flow/shapes.h"
#include "engine/input/input_injector.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/events/event_router.h"
#include "support/engine_test.h"
#include "support/near.h"

namespace quorvel::cinema {

namespace {

using enum InputKey;

class TestHarness : public test::EngineTest {
 public:
  // A fixed step of 0.1 s makes movement independent of how fast the test runs.
  TestHarness() { Time::Drive(0.1f); }
  // The joystick is a single shared object, so a key mapped by one test would otherwise still be
  // there in the next.
  ~TestHarness() override { VirtualJoystick::Inst().ClearRemappingButtonKey(); }

  // Fails instead of looping forever if the queued input is never used up.
  void Settle() {
    ASSERT_TRUE(StepUntil([] { return !InputInjector::HasPending(); }));
  }
  // All keys are queued before the first step, so a combination is complete by the time the call
  // returns.
  void Press(std::initializer_list<InputKey> keys) {
    for (const InputKey key : keys) InputInjector::Press(key);
    Settle();
  }
  void Release(std::initializer_list<InputKey> keys) {
    for (const InputKey key : keys) InputInjector::Release(key);
    Settle();
  }
  static VirtualJoystick& Joystick() { return VirtualJoystick::Inst(); }
  // The direction is read while the keys are still down. The joystick keeps it after the release
  // until its next Update.
  Vec3 Direction(std::initializer_list<InputKey> keys) {
    Press(keys);
    Joystick().Update(0.1f);
    const Vec3 direction = Joystick().LeftAxisDirection();
    Release(keys);
    return direction;
  }
};

TEST_F(TestHarness, KeysGiveOneStickDirection) {
  // Two keys at a right angle give a vector of length 1, so both parts are 1 / sqrt(2), about
  // 0.7071.
  const float half = 0.70710677f;
  const struct {
    std::initializer_list<InputKey> keys;
    // Opposite keys do not cancel out: W wins over S, and A over D. The arrow keys act like the
    // letters.
    Vec3 direction;
  } cases[] = {{{W, S}, {0, 0, 1}}, {{A, D}, {-1, 0, 0}}, {{W, D}, {half, 0, half}}, {{Down, Left}, {-half, 0, -half}}};
  for (const auto& one : cases) EXPECT_THAT(Direction(one.keys), test::IsNear(one.direction));
  // The last case left a direction behind, and this update, with no key down, clears it.
  Joystick().Update(0.1f);
  EXPECT_EQ(Joystick().LeftAxisDirection(), Vec3());
  EXPECT_FALSE(Joystick().LeftAxisHold());
}

TEST_F(TestHarness, ButtonBitsFollowEitherOfTheirKeysAndRaiseOnlyOnChange) {
  std::vector<int> holds;
  const Ref<Object> owner = MakeRef<Object>();
  Joystick().OnButtonHoldChange.Add(owner.Get(), [&](int mask) { holds.push_back(mask); });
  // K and PadA both stand for button A, so letting go of one must leave the bit set.
  Press({K, PadA});
  Joystick().Update(0.1f);
  EXPECT_EQ(Joystick().ButtonHold(), VirtualButton::A);
  Release({K});
  Joystick().Update(0.1f);
  // A second update with nothing changed must not raise the event again; the list of holds below
  // has just two entries.
  Joystick().Update(0.1f);
  EXPECT_EQ(Joystick().ButtonHold(), VirtualButton::A);
  Release({PadA});
  Joystick().Update(0.1f);
  EXPECT_EQ(Joystick().ButtonHold(), 0);
  EXPECT_EQ(holds, (std::vector<int>{VirtualButton::A, 0}));

  // Only single button bits take an extra key.
  Joystick().RemappingButtonKey(3, R);
  for (int i = 0; i < VirtualJoystick::kButtonCount; ++i) EXPECT_EQ(Joystick().RemappedKey(i), None);
  Joystick().RemappingButtonKey(VirtualButton::X, R);
  Press({R});
  Joystick().Update(0.1f);
  EXPECT_EQ(Joystick().ButtonHold(), VirtualButton::X);
  EXPECT_EQ(Joystick().ButtonDown(), VirtualButton::X);
  // R stays down across this step. ButtonDown reports the press itself, so the next update must
  // clear it.
  Step();
  Joystick().Update(0.1f);
  EXPECT_EQ(Joystick().ButtonDown(), 0);
  Release({R});
  // The listener writes to a local vector, so it must not stay on the shared joystick after the
  // test.
  Joystick().OnButtonHoldChange.Clear();
}

TEST_F(TestHarness, TheTestCharacterWalksWithTheCameraPitchAndLetsGoOfTheMapperWhenDestroyed) {
  const Handle<SceneObject> lens = SceneObject::Create("Lens");
  lens->AddComponent<Camera>();
  lens->SetTag(kMainCameraTag);
  // The first call creates the character and its object, and the next returns the same one.
  const Handle<CinemaTestController> walker = CinemaTestController::Inst();
  EXPECT_EQ(walker->GetSceneObject()->Name(), "CinemaTestController");
  EXPECT_EQ(CinemaTestController::Inst(), walker);
  walker->CameraDistance = 4;
  walker->FreeMove = true;
  // These steps let the character find the main camera, map Q to button 4 and listen to the stick.
  Step(2);
  EXPECT_EQ(walker->Camera, Camera::Main());
  EXPECT_EQ(Joystick().RemappedKey(4), Q);
  EXPECT_EQ(Joystick().OnLeftAxisChange.Count(), 1u);

  Press({W});
  Step();
  EXPECT_FLOAT_EQ(walker->MoveDir().y, -1);
  EXPECT_LT(walker->GetTransform()->Position().y, 0);
  Release({W});
  Press({S});
  Step();
  EXPECT_FLOAT_EQ(walker->MoveDir().y, 1);
  Release({S});

  // Dragging with the right button turns the camera, its pitch held within -30 and 70.
  InputInjector::MoveMouse({100, 100});
  Settle();
  Press({MouseRight});
  // The moves are far larger than the screen, so the pitch limits decide the result and not the
  // turning speed.
  InputInjector::MoveMouse({100, 10000});
  Settle();
  EXPECT_FLOAT_EQ(walker->CameraAngle.x, -30);
  InputInjector::MoveMouse({100, -20000});
  Settle();
  EXPECT_FLOAT_EQ(walker->CameraAngle.x, 70);
  Release({MouseRight});

  // A shape trigger takes the character as its target until it is removed.
  const Handle<plugins::ShapeTriggerController> gate =
      SceneObject::Create("Gate")->AddComponent<plugins::ShapeTriggerController>();
  walker->AddShapeTrigger(gate);
  // Adding the same trigger twice or adding null must leave a single entry.
  walker->AddShapeTrigger(gate);
  walker->AddShapeTrigger(nullptr);
  EXPECT_EQ(walker->Triggers().size(), 1u);
  plugins::TransformSet targets;
  gate->OnCollectingTargetFunc.Raise(0, targets);
  EXPECT_TRUE(targets.contains(walker->GetTransform().Get()));
  walker->RemoveShapeTrigger(gate);
  targets.clear();
  gate->OnCollectingTargetFunc.Raise(0, targets);
  EXPECT_TRUE(targets.empty());
  // In the editing tool a trigger hands itself to the test character at play start, whatever its object's name.
  walker->GetSceneObject()->SetName("Walker");
  InstallCinemaTestHarness();
  plugins::ShapeTriggerBase::OnEditorPlay(*gate, true);
  EXPECT_EQ(walker->Triggers().size(), 1u);
  plugins::ShapeTriggerBase::OnEditorPlay(*gate, false);
  EXPECT_TRUE(walker->Triggers().empty());
  // The trigger is handed over once more, so that destroying the character has a listener to
  // remove from it.
  plugins::ShapeTriggerBase::OnEditorPlay(*gate, true);

  Destroy(walker->GetSceneObject());
  Step();
  EXPECT_EQ(Joystick().OnLeftAxisChange.Count(), 0u);
  EXPECT_EQ(Joystick().OnButtonHoldChange.Count(), 0u);
  EXPECT_EQ(Joystick().RemappedKey(4), None);
  EXPECT_EQ(gate->OnCollectingTargetFunc.Count(), 0u);
  // Asking for the instance after the destroy makes a new character, which the next line has to
  // clean up.
  EXPECT_NE(CinemaTestController::Inst(), walker);
  Destroy(CinemaTestController::Inst()->GetSceneObject());
}

TEST_F(TestHarness, SyncingToTheCameraPutsTheCharacterWhereTheCameraIsPlacedFrom) {
  const Handle<SceneObject> lens = SceneObject::Create("Lens");
  lens->AddComponent<Camera>();
  lens->SetTag(kMainCameraTag);
  const Handle<CinemaTestController> walker = CinemaTestController::Inst();
  walker->CameraDistance = 4;
  walker->LookAtHeight = 2;
  walker->CameraAngle = {45, 30, 0};
  Step(2);
  // Pitched, the camera's up is not the world's: the look-at point is the world's up above the character.
  const Handle<Transform> camera = lens->GetTransform();
  // Going 4 along the view from the camera reaches the look-at point, and the character stands 2
  // below that. At a pitch of 45, the camera's own up would lower it by just 2 * 0.707 = 1.41 and
  // shift it sideways.
  const Vec3 expected = camera->Position() + camera->Forward() * 4.0f - Vec3(0, 2, 0);
  // Moves the character far off without a step in between, so the camera cannot follow and the
  // sync has to bring the character back.
  walker->GetTransform()->SetPosition({50, 50, 50});
  walker->DoSyncToCameraNode();
  EXPECT_THAT(walker->GetTransform()->Position(), test::IsNear(expected, 1e-4f));
  Destroy(walker->GetSceneObject());
  Step();
}

TEST_F(TestHarness, TheFreeFlyCameraTurnsAndFliesOnlyWhileTheRightButtonIsHeld) {
  InstallCinemaTestHarness();
  const Handle<SceneObject> lens = SceneObject::Create("Preview");
  lens->AddComponent<Camera>();
  lens->AddComponent<plugins::ShakeCameraControllerForEitorOnly>();
  Step();
  // The test adds no CamFly itself. With the harness installed, the shake component's object has
  // one after a step.
  const Handle<CamFly> fly = lens->GetComponent<CamFly>();
  ASSERT_TRUE(fly);
  const Handle<Transform> pose = lens->GetTransform();

  Press({W});
  Step(3);
  EXPECT_EQ(pose->Position(), Vec3());
  Release({W});
  const Vec2 start(100, 100);
  InputInjector::MoveMouse(start);
  Settle();
  Press({MouseRight});
  EXPECT_TRUE(fly->Dragging());
  // Half a screen width of dragging turns the camera by 90 degrees.
  InputInjector::MoveMouse(start + Vec2(Screen::Width() / 2.0f, 0));
  Settle();
  EXPECT_THAT(pose->LocalEulerAngles(), test::IsNear({0, 90, 0}, 0.01f));
  // Flying forward goes along the camera's own axis, now the world's x.
  Press({W});
  Step(5);
  EXPECT_GT(pose->Position().x, 0.5f);
  EXPECT_NEAR(pose->Position().z, 0, 1e-3f);
  Release({W, MouseRight});
  EXPECT_FALSE(fly->Dragging());
}

TEST_F(TestHarness, TheAnimationButtonHandsItsPathToTheListenersWhenClicked) {
  // Clicks reach widgets through the event router, so one has to exist first.
  EventRouter::Ensure();
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  // The button lies in the middle of the canvas, where the clicks below are aimed.
  const auto button = widgets::AddButton(*canvas, {"Play", {0, 0}, {200, 100}}, "Play");
  ClientAnimationButton& animation = *button->GetSceneObject()->AddComponent<ClientAnimationButton>();
  Step();
  std::vector<std::string> paths;
  const Ref<Object> owner = MakeRef<Object>();
  ClientAnimationButton::FirePlayAnimation.Add(owner.Get(), [&](std::string_view path) { paths.emplace_back(path); });
  const Vec2 middle(Screen::Width() / 2.0f, Screen::Height() / 2.0f);

  // With no path set yet, the click logs one error and calls no listener.
  InputInjector::Click(middle);
  Settle();
  EXPECT_EQ(log.TakeErrors("animationPath is null, please check it"), 1);
  EXPECT_TRUE(paths.empty());
  animation.animationPath = "shore_welcome";
  InputInjector::Click(middle);
  Settle();
  EXPECT_EQ(paths, (std::vector<std::string>{"shore_welcome"}));

  // The button itself stays and can still be clicked, but the destroyed component must no longer
  // answer.
  animation.Destroy();
  InputInjector::Click(middle);
  Settle();
  EXPECT_EQ(paths.size(), 1u);
  // This list is static and its listener refers to a local vector, so it is emptied before that
  // vector goes away.
  ClientAnimationButton::FirePlayAnimation.Clear();
}

}  // namespace

}  // namespace quorvel::cinema
