#include "engine/render/scene/camera.h"

#include <random>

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
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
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

  /// A post standing on the ground, `width` square.
  static Handle<Collider> PostAt(float x, float z, float width = 0.1f) {
    const auto object = Place({x, 0, z})->GetSceneObject();
    object->SetLayer(LayerUtil::LAYER_SCENE);
    const auto post = object->AddComponent<BoxVolume>();
    post->SetSize({width, 50, width});
    return post;
  }

  /// A part of the hero's model whose box runs from `min` to `max` about the hero.
  Handle<MeshRenderer> ModelPart(Vec3 min, Vec3 max) const {
    const auto mesh = MakeRef<Mesh>();
    const Vec3 corners[] = {min, max};
    mesh->SetPositions(corners);
    const auto part = SceneObject::Create("Part", hero)->AddComponent<MeshRenderer>();
    part->SetSharedMesh(mesh);
    return part;
  }

  /// The points across the head, of `width` and `height`, about the focus as the camera faces it.
  std::vector<Vec3> HeadPoints(Vec3 focus, float width, float height) const {
    const Handle<Transform> eye = smart->GetCameraTrans();
    std::vector<Vec3> points;
    for (const float across : {-0.5f, 0.0f, 0.5f}) {
      for (const float up : {-0.5f, 0.0f, 0.5f}) {
        points.push_back(focus + eye->Right() * (across * width) + eye->Up() * (up * height));
      }
    }
    return points;
  }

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
  const int rays = ground.rays;
  Step(5);
  EXPECT_EQ(ground.rays - rays, 5 * 9) << "a still camera casts no wall ray, only those to the head's nine points";
  EXPECT_THAT(Eye(), IsNear({0, 2, -3.9f}));
  tps.SetHeadSize(0, 0);
  const int middle = ground.rays;
  Step(5);
  EXPECT_EQ(ground.rays - middle, 5) << "without a head's size, only the ray to its middle";
  tps.SetHeadSize(0.72f, 0.66f);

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

// A post that hides a side of the head, and misses the one ray from its middle, brings the camera in front of it,
// also when it comes while the hero stands still, as trees load about him; once it is gone the camera goes back.
TEST_F(CameraTest, TheThirdPersonCameraKeepsTheWholeHeadInSight) {
  FollowLevel();
  tps.SetHeadSize(0.5f, 0.5f);
  EXPECT_THAT(Eye(), IsNear({0, 2, -10}));
  // Between the camera and the head's right edge, a quarter of a unit to the side of the middle's ray.
  const auto post = PostAt(0.125f, -5);
  Step();
  EXPECT_NEAR(Eye().z, -4.85f, 0.02f) << "the post loaded while the hero stood";
  EXPECT_NEAR(Eye().x, 0, 1e-4);
  tps.SetHeadSize(0, 0);
  Step();
  EXPECT_THAT(Eye(), IsNear({0, 2, -10})) << "without a head, the middle's ray alone";
  tps.SetHeadSize(0.5f, 0.5f);
  Step();
  EXPECT_NEAR(Eye().z, -4.85f, 0.02f);
  DestroyNow(post);
  Step();
  EXPECT_THAT(Eye(), IsNear({0, 2, -10})) << "the post went";
}

// The rule holds wherever the hero stands among posts, however the camera is turned and zoomed: nothing stands between
// the camera and the head's middle, nor between it and a point of the head further out than the depth at which the
// head fills the picture; the camera is never further than its distance, nor behind the focus.
TEST_F(CameraTest, AmongPostsNoPointOfTheHeadIsHiddenFromTheCamera) {
  FollowLevel();
  constexpr float kWidth = 0.66f, kHeight = 0.58f;
  tps.SetHeadSize(kWidth, kHeight);
  std::mt19937 random(77);
  const auto between = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  int pulledIn = 0;
  for (int look = 0; look < 300; ++look) {
    std::vector<Handle<Collider>> posts;
    while (posts.size() < 6) {
      const float x = between(-8, 8), z = between(-8, 8), width = between(0.05f, 1.2f);
      // Not through the head itself.
      if (std::max(std::abs(x), std::abs(z)) > width * 0.5f + 0.5f) posts.push_back(PostAt(x, z, width));
    }
    const float distance = between(2, 15);
    tps.SetDistance(distance, 0.5f, 15);
    tps.SetRotation(between(0, 60), -20, 90, between(-180, 180), -180, 180, true);
    Step();
    const Vec3 focus{0, 2, 0}, eye = Eye();
    const float depth = Dot(eye - focus, -smart->GetCameraTrans()->Forward());
    EXPECT_LE(depth, distance + 1e-3f) << "look " << look;
    EXPECT_GE(depth, -1e-3f) << "look " << look;
    pulledIn += depth < distance - 0.05f;
    const float filling = std::max(kWidth, kHeight) * 0.5f / std::tan(smart->FOV() * 0.5f * kDegToRad);
    for (const Vec3& point : HeadPoints(focus, kWidth, kHeight)) {
      const float length = Length(eye - point);
      if (length < 0.2f) continue;
      const auto hit = PhysicsWorld::Raycast({point, (eye - point) / length}, length, 1 << LayerUtil::LAYER_SCENE);
      const bool isMiddle = Approximately(point, focus);
      const bool isAllowed = hit && !isMiddle && Dot(hit->point - focus, -smart->GetCameraTrans()->Forward()) < filling;
      EXPECT_TRUE(!hit || isAllowed) << "look " << look << ": a post stands between the camera at " << eye.x << ", "
                                     << eye.y << ", " << eye.z << " and the head's point " << point.x << ", " << point.y
                                     << ", " << point.z;
    }
    for (const auto& post : posts) DestroyNow(post);
  }
  EXPECT_GT(pulledIn, 30) << "the posts seldom stood in the way, so the looks show little";
}

// Pushed by a wall into the hero, the camera leaves his model out of the picture, with its shadow kept; backed off
// again, or following another, it shows the model as it was, and a part that was never drawn stays so.
TEST_F(CameraTest, ACameraInsideOrAgainstTheFollowedModelLeavesItOut) {
  const auto body = ModelPart({-0.4f, 0, -0.3f}, {0.4f, 2.4f, 0.3f});
  const auto unlit = ModelPart({-0.2f, 2, -0.2f}, {0.2f, 2.2f, 0.2f});
  unlit->shadowCasting = ShadowCasting::Off;
  const auto shadow = ModelPart({-0.1f, 0, -0.1f}, {0.1f, 0.1f, 0.1f});
  shadow->shadowCasting = ShadowCasting::ShadowsOnly;
  // A bolt's flight from the hand, on the hero, back past where the camera stands.
  const auto flight = SceneObject::Create("Flight", hero)->AddComponent<LineRenderer>();
  flight->points = {{0.5f, 1, 0}, {0, 2, -12}};
  FollowLevel();
  ASSERT_TRUE(flight->WorldBounds().Contains(Eye()));
  EXPECT_EQ(body->shadowCasting, ShadowCasting::On) << "from 10 units away, within the box of an effect on him";
  EXPECT_TRUE(unlit->Enabled());

  // The wall's near face is 0.3 behind the hero, so the camera stands 0.2 behind him, inside his body's box.
  const auto wall = WallAt(-0.8f);
  smart->ApplyNow();
  Step();
  ASSERT_TRUE(body->WorldBounds().Contains(Eye()));
  EXPECT_EQ(body->shadowCasting, ShadowCasting::ShadowsOnly);
  EXPECT_FALSE(unlit->Enabled()) << "a part without a shadow is switched off";
  EXPECT_EQ(shadow->shadowCasting, ShadowCasting::ShadowsOnly);
  EXPECT_FALSE(flight->Enabled()) << "an effect on him is left out with him";

  DestroyNow(wall);
  smart->ApplyNow();
  Step();
  EXPECT_EQ(body->shadowCasting, ShadowCasting::On);
  EXPECT_TRUE(unlit->Enabled());
  EXPECT_EQ(shadow->shadowCasting, ShadowCasting::ShadowsOnly) << "a part that only casts a shadow stays so";
  EXPECT_TRUE(flight->Enabled());

  const auto again = WallAt(-0.8f);
  smart->ApplyNow();
  Step();
  EXPECT_EQ(body->shadowCasting, ShadowCasting::ShadowsOnly);
  smart->TPSFollow(Place({30, 0, 0}));
  EXPECT_EQ(body->shadowCasting, ShadowCasting::On) << "another is followed";
  smart->TPSFollow(hero);
  Step();
  EXPECT_EQ(body->shadowCasting, ShadowCasting::ShadowsOnly);
  smart->Stay();
  EXPECT_EQ(body->shadowCasting, ShadowCasting::On) << "at once, before the model can be put away";
  DestroyNow(again);
}

// What leaves the model while it is left out, and what is left of a model destroyed in the middle of a frame, is shown
// again: a skin put back in its pool or a sword dropped is drawn wherever it goes next.
TEST_F(CameraTest, APartThatLeavesTheLeftOutModelIsShownAgain) {
  const auto body = ModelPart({-0.4f, 0, -0.3f}, {0.4f, 2.4f, 0.3f});
  const auto sword = ModelPart({0.4f, 0.5f, -0.1f}, {0.5f, 1.5f, 0.1f});
  const auto skin = ModelPart({-0.4f, 1, -0.3f}, {0.4f, 1.6f, 0.3f});
  FollowLevel();
  const auto wall = WallAt(-0.8f);
  smart->ApplyNow();
  Step();
  ASSERT_EQ(sword->shadowCasting, ShadowCasting::ShadowsOnly);

  sword->GetTransform()->SetParent(nullptr);
  Step();
  EXPECT_EQ(sword->shadowCasting, ShadowCasting::On) << "dropped";
  EXPECT_EQ(body->shadowCasting, ShadowCasting::ShadowsOnly) << "the model itself is still left out";

  skin->GetTransform()->SetParent(nullptr);
  DestroyNow(hero->GetSceneObject());
  ASSERT_FALSE(hero);
  Step();
  EXPECT_EQ(skin->shadowCasting, ShadowCasting::On) << "taken off a model destroyed in the same frame";
  DestroyNow(wall);
}

// A bent part is judged by its pose, not by the box that culling takes for it, which leaves room for every pose.
TEST_F(CameraTest, ABentPartIsJudgedByItsPose) {
  const auto mesh = MakeRef<Mesh>();
  const Vec3 corners[] = {{-0.3f, 0, -0.2f}, {0.3f, 1.8f, 0.2f}};
  mesh->SetPositions(corners);
  const auto body = SceneObject::Create("Body", hero)->AddComponent<SkinnedRenderer>();
  body->SetSharedMesh(mesh);
  body->SetLocalBounds({{0, 1.7f, 0}, {3.2f, 3.4f, 3.2f}});
  FollowLevel();
  tps.SetPositionOffset({0, 1.5f, 0});
  tps.SetPositionOffsetFar({0, 1.5f, 0});
  // The camera stands 0.5 behind the hero: in the loose box, 0.3 from the posed one, beyond the near plane's reach.
  const auto wall = WallAt(-1.1f);
  smart->ApplyNow();
  Step();
  ASSERT_TRUE(body->WorldBounds().Contains(Eye()));
  ASSERT_GT(0.3f, CloseModelHider::NearPlaneReach(*smart->GetCamera()));
  EXPECT_EQ(body->shadowCasting, ShadowCasting::On);
  wall->GetTransform()->SetPosition({0, 0, -0.7f});
  smart->ApplyNow();
  Step();
  EXPECT_EQ(body->shadowCasting, ShadowCasting::ShadowsOnly) << "inside the posed box";
  DestroyNow(wall);
}

// Wherever a wall stands about the hero, and however the camera is turned and zoomed, his model is left out exactly
// while the camera's near plane reaches into it: never drawn with the eye inside it, never hidden from afar.
TEST_F(CameraTest, TheFollowedModelIsLeftOutJustWhileTheNearPlaneReachesIntoIt) {
  const auto body = ModelPart({-0.35f, 0, -0.3f}, {0.35f, 1.8f, 0.3f});
  const auto head = ModelPart({-0.33f, 1.03f, -0.29f}, {0.33f, 1.61f, 0.29f});
  FollowLevel();
  tps.SetPositionOffset({0, 1.32f, 0});
  tps.SetPositionOffsetFar({0, 1.32f, 0});
  std::mt19937 random(7);
  const auto between = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  int inside = 0, hidden = 0, shown = 0;
  for (int look = 0; look < 300; ++look) {
    // A wall beside or behind the hero, at most a unit from him, turned any way.
    const float heading = between(0, 360), gap = between(0.05f, 1.0f);
    const auto wall = WallAt(0)->GetTransform();
    wall->SetRotation(FromEuler(0, heading, 0));
    wall->SetPosition(wall->Rotation() * Vec3(0, 0, -(gap + 0.5f)));
    tps.SetDistance(between(0.5f, 15), 0.5f, 15);
    tps.SetRotation(between(-20, 70), -20, 90, between(-180, 180), -180, 180, true);
    smart->ApplyNow();
    Step();
    const Vec3 eye = Eye();
    const float reach = CloseModelHider::NearPlaneReach(*smart->GetCamera());
    const bool isInside = body->WorldBounds().Contains(eye) || head->WorldBounds().Contains(eye);
    const bool isAgainst =
        std::min(body->WorldBounds().SqrDistance(eye), head->WorldBounds().SqrDistance(eye)) <= reach * reach;
    const bool isLeftOut = body->shadowCasting == ShadowCasting::ShadowsOnly;
    EXPECT_EQ(head->shadowCasting == ShadowCasting::ShadowsOnly, isLeftOut) << "look " << look;
    EXPECT_TRUE(!isInside || isLeftOut) << "look " << look << ": drawn from inside, the eye at " << eye.z;
    EXPECT_EQ(isLeftOut, isAgainst) << "look " << look;
    inside += isInside;
    hidden += isLeftOut;
    shown += !isLeftOut;
    DestroyNow(wall->GetSceneObject());
  }
  EXPECT_GT(inside, 10);
  EXPECT_GT(hidden, inside);
  EXPECT_GT(shown, 30);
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
