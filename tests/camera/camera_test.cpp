#include "engine/render/scene/camera.h"
#include "camera/camera_hooks.h"
#include "camera/camera_manager.h"
#include "camera/camera_util.h"
#include "camera/mate_x.h"
#include "camera/register.h"
#include "camera/smart_camera.h"
#include "core/game_hooks.h"
#include "engine/input/input_injector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/shader.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "engine/widgets/graphics/images.h"
#include "foundation/helpers/camera_control.h"
#include "foundation/helpers/layer_util.h"
#include "support/core_test.h"
#include "support/near.h"
#include "world/actors/actor.h"

namespace quorvel {
namespace {

using test::IsNear;

struct FlatGround : ICameraGround {
  float HeightAboveWater(Vec3 point) const override { return waterLevel ? point.y - *waterLevel : kMaxFloat; }
  std::optional<Vec3> Raycast(const Ray& ray, float length, int layerMask) const override {
    ++rays;
    const auto hit = PhysicsWorld::Raycast(ray, length, layerMask);
    return hit ? std::optional(hit->point) : std::nullopt;
  }

  float height = 0;
  std::optional<float> waterLevel;
  mutable int rays = 0;
};

class CameraTest : public test::CoreTest {
 protected:
  static Handle<Transform> Place(Vec3 position) {
    const auto place = SceneObject::Create()->GetTransform();
    place->SetPosition(position);
    return place;
  }

  /// Its near face is half a unit from `z`.
  static Handle<Collider> WallAt(float z) {
    const auto object = Place({0, 0, z})->GetSceneObject();
    object->SetLayer(LayerUtil::LAYER_SCENE);
    const auto wall = object->AddComponent<BoxVolume>();
    wall->SetSize({50, 50, 1});
    return wall;
  }

  /// On a stage, level and 10 units behind a point 2 units above the hero.
  void FollowLevel() {
    CameraHooks::Instance().ground = [this]() -> const ICameraGround* { return &ground; };
    GameFunction::Instance().funGetTerrainHeight = [this](float, float) { return ground.height; };
    tps.SetRotation(0, -20, 90, 0, -180, 180, true);
    tps.SetPositionOffset({0, 2, 0});
    tps.SetPositionOffsetFar({0, 2, 0});
    smart->TPSFollow(hero);
    Step();
  }

  Vec3 Eye() const { return manager.GetCameraPosition(); }

  CameraManager& manager = CameraManager::Instance();
  Ref<SmartCamera> smart = manager.SmartCamera();
  TPSController& tps = *smart->TPSController();
  Handle<Transform> hero = Place(kZero);
  FlatGround ground;
};

TEST_F(CameraTest, TheThirdPersonCameraOrbitsAndItsViewWidensWithTheDistance) {
  smart->TPSFollow(hero);
  Step();
  EXPECT_THAT(Eye() + manager.GetCameraForward() * 10.0f, IsNear({0, 3.862f, 0}));
  EXPECT_EQ(smart->FOV(), 40);

  float factor = 0;
  CameraHooks::Instance().setCameraDisFactor = [&](float value) { factor = value; };
  tps.SetFOV(40, 60);
  smart->ChangeDistance(100);
  tps.SetRotation(350, -20, 90, 200, -180, 180, true);
  Step();
  EXPECT_EQ(smart->FOV(), 60);
  EXPECT_FLOAT_EQ(factor, 15.0f / 14);
  EXPECT_EQ(tps.Pitch()->Value(), -10);
  EXPECT_EQ(tps.Yaw()->Value(), -160);
}

TEST_F(CameraTest, TheThirdPersonCameraStopsBeforeAWallAndAboveGroundAndWater) {
  const auto wall = WallAt(-4.5f);
  smart->TPSFollow(hero);
  Step();
  EXPECT_NEAR(Eye().z, -4, 1e-3) << "without a stage";

  FollowLevel();
  EXPECT_THAT(Eye(), IsNear({0, 2, -3.9f}));
  Step(5);
  EXPECT_EQ(ground.rays, 1) << "a still camera casts no ray";

  DestroyNow(wall);
  ground.height = 3;
  smart->ApplyNow();
  EXPECT_THAT(Eye(), IsNear({0, 3.1f, -10}));
  ground.waterLevel = 2;
  smart->ApplyNow();
  EXPECT_THAT(Eye(), IsNear({0, 4, -10}));
}

TEST_F(CameraTest, WithoutAStageAWallThatBlocksTheCameraKeepsItOutWhenTheHeroStandsAgainstIt) {
  // The hero's side of the wall is at -0.3, nearer than where the ray from beside the hero starts.
  const auto wall = WallAt(-0.8f);
  smart->TPSFollow(hero);
  Step();
  EXPECT_LT(Eye().z, -1.3f) << "an untagged wall is seen through";

  wall->GetSceneObject()->SetTag(LayerUtil::TAG_BLOCK_CAMERA);
  Step();
  EXPECT_GT(Eye().z, -0.3f);
  EXPECT_LT(Eye().z, 0);
}

TEST_F(CameraTest, TheYawTurnsByItselfTheShortWayAndWaitsForThePlayer) {
  FollowLevel();
  tps.SetYaw(150);
  Step(2);
  tps.auto_rotate_target = Place(AngleAxis(209, kUp) * kForward);
  tps.auto_rotate_focus = true;
  StepSeconds(2);
  EXPECT_EQ(tps.Yaw()->Value(), 150) << "59 degrees off";
  tps.auto_rotate_target->SetPosition(AngleAxis(211, kUp) * kForward);
  StepSeconds(2);
  EXPECT_NEAR(tps.Yaw()->Value(), -149, 0.01);

  tps.auto_rotate_focus = false;
  tps.auto_rotate_move_dir = kRight;
  tps.SetYaw(0);
  StepSeconds(8.5f);
  EXPECT_EQ(tps.Yaw()->Value(), 0) << "a pause of 3 seconds, then a delay of 6";
  StepSeconds(6);
  EXPECT_NEAR(tps.Yaw()->Value(), 65, 1.1);
}

TEST_F(CameraTest, ScriptsAimTheAutomaticTurnButCannotReadItsAim) {
  RegisterCameras(reflect::Types());
  const auto lua = MakeRef<ScriptState>();
  lua->Globals().Set("tps", smart->TPSController());
  lua->Globals().Set("aim", hero);
  lua->DoString(R"(
    tps.auto_rotate_target = aim
    tps.auto_rotate_focus = true
    tps.auto_rotate_move_dir = Vec3(1, 0, 0)
    readable = {}
    for _, name in ipairs({"auto_rotate_target", "auto_rotate_focus", "auto_rotate_move_dir"}) do
      readable[#readable + 1] = pcall(function() return tps[name] end)
    end
    readable = table.concat({tostring(readable[1]), tostring(readable[2]), tostring(readable[3])}, ","))");
  EXPECT_EQ(tps.auto_rotate_target, hero);
  EXPECT_TRUE(tps.auto_rotate_focus);
  EXPECT_EQ(tps.auto_rotate_move_dir, kRight);
  EXPECT_EQ(lua->Globals().Get<std::string>("readable"), "false,false,false");
  lua->Close();
}

TEST_F(CameraTest, ModesEnterAndLeaveCleanly) {
  CameraHooks& hooks = CameraHooks::Instance();
  hooks.layerCullDistances = [] { return std::array<float, 32>{70}; };
  EXPECT_FALSE(smart->GetCenterTransform());
  GameQuery::Instance().funGetHostPlayer = [this] { return hero; };
  std::vector<Handle<Transform>> centers;
  hooks.refreshLodCenter = [&] { centers.push_back(smart->GetCenterTransform()); };

  smart->TPSFollow(hero);
  smart->TPSFollow(hero);
  smart->RTSPivot(Place(kZero));
  smart->FreeCamera();
  EXPECT_EQ(manager.MainCamera()->cullDistances[0], 70);
  EXPECT_THAT(centers, testing::ElementsAre(hero, manager.MainCamTrans()));

  smart->RTSPivot(hero);
  EXPECT_EQ(manager.MainCamera()->cullDistances[0], 0);
  DestroyNow(hero->GetSceneObject());
  EXPECT_EQ(smart->StateType(), FSMStateType::RTS);
  Step();
  EXPECT_EQ(manager.MainCamera()->cullDistances[0], 70);
  EXPECT_FALSE(smart->Stay());

  manager.Release();
  smart->FreeCamera();
  smart->Tick(1);
  EXPECT_EQ(smart->StateType(), FSMStateType::Stay);
}

TEST_F(CameraTest, TheTopDownPivotTweensWithinBoundsAndARefusedTweenChangesNothing) {
  RTSController& rts = *smart->RTSController();
  hero->SetPosition({40, 3, 0});
  rts.SetCamSpeed(2, 4);
  smart->RTSPivot(hero);
  Step();
  EXPECT_THAT(hero->Position(), IsNear({25, 3, 0}));
  EXPECT_THAT(Eye() + manager.GetCameraForward() * 15.0f, IsNear({25, 3, 0}));

  smart->RTSPivotTween(15, 3, 0);
  Step(15);
  rts.SetCamSpeed(2, -100);
  EXPECT_THAT([&] { smart->RTSPivotTween(0, 0, 0); }, testing::ThrowsMessage<RangeFailure>("d error"));
  rts.SetCamSpeed(0, 4);
  Step(15);
  EXPECT_THAT(rts.Pivot(), IsNear({21, 3, 0}));
  Step(24);
  EXPECT_THAT(rts.Pivot(), IsNear({15, 3, 0}));

  EXPECT_THAT([&] { rts.SetStartPos(rts.Pivot()); }, testing::ThrowsMessage<RangeFailure>("time error"));
  rts.SetCamSpeed(2, 0);
  EXPECT_THAT([&] { rts.SetStartPos(kZero); }, testing::ThrowsMessage<RangeFailure>("V0 error"));
  Step();
  rts.SetCamSpeed(2, -1);
  smart->RTSPivotTween(15, 3, 0);
  Step();
  EXPECT_THAT(rts.Pivot(), IsNear({15, 3, 0})) << "a tween over no distance";
}

TEST_F(CameraTest, TheFreeCameraKeepsItsHeightBandAndItsDistanceFromTheHost) {
  GameFunction::Instance().funGetTerrainHeight = [](float, float) { return 2.0f; };
  GameQuery::Instance().funGetHostPlayer = [this] { return hero; };
  hero->SetPosition({0, 12, 10});
  smart->FreeCamera();
  smart->Stay();
  DestroyNow(hero->GetSceneObject());
  smart->FreeCamera();
  smart->SetFreeRotation(45, -80, 80);
  smart->FreeController()->SetHeight(10);
  Step(2);
  EXPECT_THAT(Eye(), IsNear({0, 12, 0}));

  smart->FreeMove2D(0, 200);
  Step();
  EXPECT_THAT(Eye(), IsNear({0, 12, 90})) << "80 from where the host last stood";
  smart->FreeMove2D(0, -80);
  Step();
  smart->FreeMove(0, 20);
  Step(2);
  EXPECT_THAT(Eye(), IsNear({0, 7, 24.142f}));
}

TEST_F(CameraTest, ShakesOffsetTheCameraAndPutItBack) {
  FollowLevel();
  const Vec3 rest = Eye();
  manager.Shake(0.2f, 15, 1, {5, 0, 0}, 0);
  smart->SetVisible(false);
  Step(3);
  smart->SetVisible(true);
  Step();
  EXPECT_THAT(Eye() - rest, IsNear({0.2f, 0, 0}));
  Step(30);
  EXPECT_THAT(Eye(), IsNear(rest));

  smart->ShakeAnim(ShakeEaseType::FadeOut, 1, 1, 1, 1, 2);
  Step(15);
  EXPECT_THAT(Eye() - rest, IsNear({0.5f, -0.5f, 0}));
  Step(16);
  EXPECT_THAT(Eye(), IsNear(rest));
}

TEST_F(CameraTest, TheGyroscopeGivesTheLimitedTurnSinceItsCalibration) {
  EngineGyroScope gyro;
  Quat turn;
  EXPECT_FALSE(gyro.GetGyroRotation(0, turn, false, false));
  gyro.OnEnable(true, kForward, kNoRotation, kZero, {10, 20, 0});
  // The sensor's axes are mirrored.
  for (const auto& [sensorYaw, yaw] : {std::pair{-30.0f, 20.0f}, {30, 340}, {-5, 5}}) {
    InputInjector::SetAttitude(FromEuler(0, sensorYaw, 15));
    Step();
    gyro.OnEnable(true, kForward, kNoRotation, kZero, kZero);
    ASSERT_TRUE(gyro.GetGyroRotation(0, turn, false, false));
    EXPECT_LT(Angle(turn, FromEuler(0, yaw, 0)), 0.1f) << sensorYaw;
  }
  gyro.Reset(kForward, kNoRotation, false);
  gyro.GetGyroRotation(0, turn, false, false);
  EXPECT_NEAR(ToEuler(turn).x, 10, 0.01);
}

TEST_F(CameraTest, APointIsHiddenOnlyByOtherCollidersWithinTheDistance) {
  const std::array wall{WallAt(5)};
  EXPECT_TRUE(manager.IsPointOcclusion({}, 20, {1, 1, 10}));
  EXPECT_FALSE(manager.IsPointOcclusion({}, 3, {1, 1, 10}));
  EXPECT_FALSE(manager.IsPointOcclusion(wall, 20, {1, 1, 10}));
}

TEST_F(CameraTest, ATargetIsHiddenOnlyWhenNoCornerOfItShows) {
  const Ref<Entity> target = Entity::CreateEntity(1);
  target->ProtectedTransform()->SetPosition({0, 0, 10});
  const auto wall = WallAt(5)->GetTransform();
  EXPECT_TRUE(manager.IsTargetOcclusion(target, 20, {2, 2, 2}));
  wall->SetPosition({0, -24.5f, 5});
  EXPECT_FALSE(manager.IsTargetOcclusion(target, 20, {2, 2, 2}));
  EXPECT_FALSE(manager.IsTargetOcclusion(nullptr, 20, kOne));
  target->Dispose();
}

TEST_F(CameraTest, TheRobotRidesOnTheCameraAndANewOneEndsTheOldEffect) {
  struct Effect : Object, IRobotEffect {
    void PlayOn(Transform&) override { ADD_FAILURE() << "the robot has no bone yet"; }
    void Hold() override { ++holds; }
    void End() override { ++ends; }

    int holds = 0, ends = 0;
  };
  const auto effect = MakeRef<Effect>();
  CameraHooks::Instance().makeRobotEffect = [&](std::string_view, Callback<void()>) { return effect; };
  manager.SetRobotDirection(1, 0, 0);

  const Ref<Actor> robot = Entity::CreateActor(1);
  manager.MainCamTrans()->SetEulerAngles({0, 90, 0});
  for (int i = 0; i < 2; ++i) manager.SetLineRootPos({0, 0, 2}, *robot, "hand", kZero, "spark");
  manager.SetRobotDirection(0, 0, -1);
  Step();
  EXPECT_FALSE(manager.LineRoot());
  EXPECT_THAT(robot->GetPosition(), IsNear({2, 0, 0}));
  EXPECT_THAT(robot->ProtectedTransform()->Forward(), IsNear({0, 0, -1}));

  manager.HideLineRoot();
  Step();
  EXPECT_EQ(std::pair(effect->holds, effect->ends), std::pair(1, 2));
  EXPECT_EQ(manager.LineRootPosition(), kZero) << "no robot, no line root";
  robot->Dispose();

  // Without a main camera a screen ray starts at the origin and goes nowhere.
  DestroyNow(manager.MainCamera()->GetSceneObject());
  const Ray ray = CameraUtil::ScreenPointToRay({10, 10, 0});
  EXPECT_EQ(std::pair(ray.origin, ray.direction), std::pair(kZero, kZero));
}

TEST_F(CameraTest, TheFoldablePhoneGetsOneSecondCameraThatFollowsTheMainOne) {
  MateX& phone = MateX::Instance();
  const auto image = SceneObject::Create()->AddComponent<TextureImage>();
  phone.ShowUIRT(*image);
  phone.OnGameResolutionChanged(2480, 2200);
  EXPECT_TRUE(phone.IsFold);

  phone.LuaCheckIsMatex(true);
  const Handle<Camera> second = phone.GetMateXBuildModelCamera();
  phone.LuaCheckIsMatex(true);
  EXPECT_EQ(phone.GetMateXBuildModelCamera(), second);
  EXPECT_EQ(phone.MateXBuildModelCamera->Cam(), second) << "the field holds the scene camera that drives it";
  for (const auto& [height, folded] : {std::pair{2200, false}, {2400, false}, {1298, true}}) {
    phone.OnGameResolutionChanged(2480, height);
    EXPECT_EQ(phone.IsFold, folded) << height;
  }

  manager.MainCamTrans()->SetEulerAngles({20, 90, 0});
  second->SetEnabled(true);
  phone.ChangeRotaion(1000, 100);
  phone.Update();
  EXPECT_THAT(second->GetTransform()->Position(), IsNear({-10, 15, 0}));
  EXPECT_THAT(second->GetTransform()->EulerAngles(), IsNear({35, 130, 0}));
  phone.ShowUIRT(*image);
  EXPECT_EQ(image->GetTexture()->Name(), "MateX_RT_2480_1182");
  EXPECT_EQ(phone.MateXBuildModelMaterial->GetShader()->Name(), "Unlit/Texture");

  // The fold follows the game's resolution, whatever the window's size.
  Event<int, int> changed;
  CameraHooks& hooks = CameraHooks::Instance();
  hooks.gameResolution = [](int& width, int& height) { width = 2480, height = 2200; };
  hooks.gameResolutionChanged = [&]() -> Event<int, int>& { return changed; };
  phone.Init();
  phone.LuaCheckIsMatex(true);
  EXPECT_FALSE(phone.IsFold);
  changed.Raise(2480, 1298);
  EXPECT_TRUE(phone.IsFold);
  hooks.gameResolution = nullptr;
  hooks.gameResolutionChanged = nullptr;
}

}  // namespace
}  // namespace quorvel
