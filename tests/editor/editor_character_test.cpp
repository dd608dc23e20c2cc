/*
 * Exercises the character that a designer walks through an edited stage, from its creation to the
 * engine's shutdown. Each test takes it from Walker(), which boots the editor and keeps the root,
 * then steps the engine, since the character's body is only set up on the first run. From there
 * the tests read the body's position, the last action and the smart camera that follows the body.
 */
#include "editor/editor_character.h"

#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "editor_test.h"
#include "engine/input/input_injector.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "stage/stage_manager.h"
#include "world/actors/character.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

class EditorCharacterTest : public test::EditorTest {
 public:
  Handle<EditorCharacter> Walker() {
    BootEditor();
    root = EditorRoot::Instance();
    return root->CreateCharacter({6, 0, 8});
  }

  // Call it only after a step: character() is empty until the walker has run once, and nothing
  // here checks for that.
  Vec3 Where(const Handle<EditorCharacter>& walker) const {
    return walker->character()->GetMovableObject()->GetPosition();
  }

  Handle<EditorRoot> root;
};

TEST_F(EditorCharacterTest, TheCharacterIsMadeWhereItWasPutAndBecomesTheHostPlayer) {
  const Handle<EditorCharacter> walker = Walker();
  EXPECT_EQ(walker->GetSceneObject()->Name(), EditorCharacter::EDITOR_CHARACTER);
  EXPECT_EQ(walker->GetTransform()->Parent(), root->SelfTrans());
  EXPECT_FALSE(walker->character());  // set up when it first runs
  EXPECT_EQ(walker->initPos, Vec3(6, 0, 8));
  // A second creation hands back the character that is already there, and its position is dropped:
  // the body still appears at x 6, z 8 below.
  EXPECT_EQ(root->CreateCharacter({1, 2, 3}), walker);
  EXPECT_EQ(root->GetCharacter(), walker);

  Step(1);
  ASSERT_TRUE(walker->character());
  EXPECT_EQ(StageManager::Instance().HostPlayer(), walker->character());
  const Handle<Transform> body = walker->character()->ProtectedTransform();
  EXPECT_EQ(body->Parent(), walker->GetTransform());
  EXPECT_EQ(body->GetSceneObject()->Layer(), EditorCharacter::CHARACTER_LAYER);
  EXPECT_FLOAT_EQ(Where(walker).x, 6);
  EXPECT_FLOAT_EQ(Where(walker).z, 8);
  walker->SetPos({10, 0, 12});
  EXPECT_FLOAT_EQ(Where(walker).x, 10);
  EXPECT_EQ(walker->LastAction(), EditorCharacter::IDLE);
}

TEST_F(EditorCharacterTest, TheStickWalksAndLettingGoIdlesFacingTheSameWay) {
  const Handle<EditorCharacter> walker = Walker();
  Step(1);
  const Vec3 start = Where(walker);
  InputInjector::Press(InputKey::D);
  Step(10);
  EXPECT_EQ(walker->LastAction(), EditorCharacter::MOVE_FRONT);
  const Vec3 walked = Where(walker);
  // Measured over x and z alone, so that a mere change of height does not pass for walking.
  EXPECT_GT(Length(Vec2(walked.x - start.x, walked.z - start.z)), 0.05f);
  const Vec3 facing = walker->dir;
  EXPECT_GT(Length(facing), 0.9f);
  InputInjector::Release(InputKey::D);
  Step(60);  // the key's axis eases back to rest
  EXPECT_EQ(walker->LastAction(), EditorCharacter::IDLE);
  EXPECT_EQ(walker->dir, facing);
}

TEST_F(EditorCharacterTest, TheWheelZoomsOnlyWithThePointerOnTheScreen) {
  ASSERT_TRUE(Walker());
  Step(1);
  const Ref<SmartCamera> camera = CameraManager::Instance().SmartCamera();
  ASSERT_TRUE(camera);
  const float before = camera->TPSController()->Distance()->Value();
  // Left of and above the screen's origin, so this turn of the wheel must leave the distance as it
  // was; the same turn from the middle must change it.
  InputInjector::MoveMouse({-20, -20});
  InputInjector::TurnWheel({0, 1});
  Step(1);
  EXPECT_FLOAT_EQ(camera->TPSController()->Distance()->Value(), before);
  InputInjector::MoveMouse({Screen::Width() / 2.0f, Screen::Height() / 2.0f});
  InputInjector::TurnWheel({0, 1});
  Step(1);
  EXPECT_NE(camera->TPSController()->Distance()->Value(), before);
}

TEST_F(EditorCharacterTest, DestroyingTheCharacterTakesItsObjectAndBody) {
  const Handle<EditorCharacter> walker = Walker();
  Step(1);
  // The Ref keeps the body readable after the destroy, so its disposal can be checked, while the
  // Handle to the object turns false once the object is gone.
  const Ref<Character> body = walker->character();
  const Handle<SceneObject> object = walker->GetSceneObject();
  const Ref<SmartCamera> camera = CameraManager::Instance().SmartCamera();
  EXPECT_EQ(camera->FollowTarget(), body->ProtectedTransform());
  root->DestroyCharacter();
  EXPECT_FALSE(object);
  // The body goes back to its pool; the camera no longer follows it.
  EXPECT_EQ(camera->StateType(), FSMStateType::Stay);
  EXPECT_FALSE(root->GetCharacter());
  EXPECT_TRUE(body->IsDisposed());
  root->DestroyCharacter();  // no child: nothing happens
  EXPECT_TRUE(root->CreateCharacter({1, 1, 1}));
}

TEST_F(EditorCharacterTest, QuittingDisposesTheCharacter) {
  const Handle<EditorCharacter> walker = Walker();
  Step(1);
  const Ref<Character> body = walker->character();
  // Nobody calls DestroyCharacter here: the shutdown alone has to dispose the body.
  Engine::ShutDown();
  EXPECT_TRUE(body->IsDisposed());
}

}  // namespace
}  // namespace quorvel
