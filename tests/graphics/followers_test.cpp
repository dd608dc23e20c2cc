/*
 * Checks components that place or turn an object after something else, by posing objects, stepping
 * frames and comparing the poses that result. The first test moves a linker between its targets
 * from C++ and then from scripts, and ends with a board that yaws to the main camera. The second
 * makes helpers by type name through the reflection registry, sets their fields by name, and reads
 * every result after two seconds. Both pose the main camera themselves before the frames that they
 * measure by it.
 */
#include "graphics/behaviours/followers.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/mesh_renderer.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, ALinkerFollowsTheMidpointAndABoardYawsToTheCamera) {
  Start();
  const Handle<SceneObject> a = SceneObject::Create(), b = SceneObject::Create();
  b->GetTransform()->SetPosition({2, 0, 4});
  const Handle<MBObjectLinker> linker = SceneObject::Create()->AddComponent<MBObjectLinker>();
  linker->GetTransform()->SetRotation(FromEuler(0, 45, 0));
  linker->Init({a->GetTransform(), b->GetTransform()});
  Step();
  EXPECT_TRUE(Approximately(linker->GetTransform()->Position(), {1, 0, 2}));
  EXPECT_TRUE(Approximately(linker->GetTransform()->EulerAngles(), {0, 45, 0}));

  // The new midpoint is (1, 3, 12). A tenth of the way from z = 2 is 2 + 0.1 * (12 - 2) = 3, and y
  // stays 0.
  linker->selfRotation = linker->smooth = linker->disablePositionY = true;
  linker->disableRotationX = linker->disableRotationY = linker->disableRotationZ = true;
  b->GetTransform()->SetPosition({2, 6, 24});
  Step();
  EXPECT_TRUE(Approximately(linker->GetTransform()->Position(), {1, 0, 3})) << "a tenth of the way, at its own height";
  EXPECT_TRUE(Approximately(linker->GetTransform()->EulerAngles(), {0, 45, 0}));

  // Targets written without `Init` wait for the next enable; the long `Init` sets every switch.
  b->SetName("LinkTarget");
  Lua(R"(linked = SceneObject.New("Linked"):AddComponent(MBObjectLinker)
         linked.targetObjects = { SceneObject.Find("LinkTarget").Transform })");
  // The script variable is global, so the later Lua calls reach the same component.
  Step();
  EXPECT_EQ(Lua<Vec3>("return linked.Transform.Position"), kZero);
  Lua(R"(linked:Init(false, true, false, false, false, false, false, false, 0.5,
                     { SceneObject.Find("LinkTarget").Transform }))");
  // With a single target at (2, 6, 24) the midpoint is the target itself. Without smoothing one
  // step covers the whole way, although the factor of 0.5 is stored, and the height is held at 0.
  Step();
  EXPECT_EQ(Lua<Vec3>("return linked.Transform.Position"), Vec3(2, 0, 24));
  EXPECT_EQ(Lua<float>("return linked.smoothFactor"), 0.5f);

  Transform& camera = *Main().Cam()->GetTransform();
  camera.SetPosition(kZero);
  camera.SetRotation(FromEuler(0, 30, 0));
  const Handle<MeshRenderer> board = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
  // The board stands 5 units along the camera's forward, so looking back takes a yaw of 30 + 180 =
  // 210, while its pitch of 10 and roll of 5 stay.
  board->GetTransform()->SetPosition(camera.Rotation() * Vec3(0, 0, 5));
  board->GetTransform()->SetRotation(FromEuler(10, 0, 5));
  board->GetSceneObject()->AddComponent<MBLookAtCamera>();
  Step(3);
  EXPECT_TRUE(Approximately(board->GetTransform()->EulerAngles(), {10, 210, 5}))
      << testing::PrintToString(board->GetTransform()->EulerAngles());
}

TEST_F(GraphicsTest, TemplateHelpersFollowTheCameraHoldTheirPoseOrTugABalloon) {
  Start();
  Transform& camera = *Main().Cam()->GetTransform();
  camera.SetPosition({0, 5, -10});
  camera.SetRotation(FromEuler(20, 30, 0));
  // They come with templates, so they are made by their names, as a template's loading does.
  const auto add = [](std::string_view kind, Vec3 at = kZero) {
    const reflect::TypeInfo& type = *reflect::Types().Find(kind);
    const Ref<Component> helper = type.Create().As<Component>();
    const Handle<SceneObject> object = SceneObject::Create(std::string(kind));
    object->GetTransform()->SetPosition(at);
    object->GetTransform()->SetRotation(FromEuler(15, 40, 25));
    object->Attach(helper);
    // The pair's types are written out because a deduced pair would hold a copy of the type, not a
    // reference to it.
    return std::pair<const reflect::TypeInfo&, Ref<Component>>(type, helper);
  };
  const auto [lockType, lock] = add("LockRotation");
  lockType.Find("rotate")->Set(reflect::View(*lock), Vec3(0, 90, 0));
  const Ref<Component> upright = add("LockYCoordToUp").second, turned = add("UseCameraRotation").second;
  const Ref<Component> carried = add("UseCameraTrans").second, board = add("MBBillboarding", {6, 0, 8}).second;
  const auto [balloonType, balloonHelper] = add("BalloonHelper", {3, 0, 3});
  const Handle<SceneObject> balloon = SceneObject::Create("Balloon");
  balloonType.Find("balloon")->Set(reflect::View(*balloonHelper), balloon->GetTransform());
  StepSeconds(2);

  EXPECT_TRUE(Approximately(lock->GetTransform()->EulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(Approximately(upright->GetTransform()->Rotation(), kNoRotation));
  EXPECT_TRUE(Approximately(turned->GetTransform()->Rotation(), camera.Rotation()));
  EXPECT_TRUE(Approximately(carried->GetTransform()->Position(), camera.Position()));
  // A board of the first axis turns about its own right axis only, until its forward points at the camera as far as
  // that allows.
  const Transform& self = *board->GetTransform();
  const Vec3 toCamera = Normalized(camera.Position() - self.Position());
  // Taking away the part along the right axis leaves the direction that a turn about that axis can
  // reach.
  EXPECT_NEAR(Dot(self.Forward(), Normalized(toCamera - self.Right() * Dot(toCamera, self.Right()))), 1, 1e-3);
  // The balloon rose to the end of its string, and the string is drawn from the anchor to it.
  const Vec3 anchor(3, 0, 3), at = balloon->GetTransform()->Position();
  EXPECT_NEAR(Distance(at, anchor), 2, 1e-3);
  EXPECT_GT(at.y, 1);
  const Handle<LineRenderer> string = balloonHelper->GetSceneObject()->GetComponent<LineRenderer>();
  ASSERT_TRUE(string);
  EXPECT_EQ(string->points, (std::vector<Vec3>{anchor, at}));
}

}  // namespace
}  // namespace quorvel
