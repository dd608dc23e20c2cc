/*
 * Flies a camera over a generated island, checks that its content appears within the per-frame
 * limits and is released with the stage, and measures trees against the ray that blocks the
 * following camera. The fixture writes shaders, buildings and stage 1 to the asset folder first
 * and boots afterwards, and both tests steer the camera which that boot returns. Frames advance
 * through Step, and the scene is then queried by type, so each check sees the state after a
 * finished frame.
 */
#include <array>
#include <filesystem>
#include <set>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/convex_piece.h"
#include "engine/physics/physics_world.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/helpers/physics.h"
#include "scene/game_scene.h"
#include "scene/grass/burn_grass.h"
#include "scene/grass/combine_obj.h"
#include "scene/grass/lod_mesh_obj.h"
#include "scene/items/template_obj.h"
#include "scene/scene_node.h"
#include "scene/water/water_obj.h"
#include "stage/stage_test.h"
#include "steps.h"

namespace quorvel {
namespace {

/// A flight over a small island with the sample's content.
class IslandContentTest : public test::StageTest {
 public:
  void SetUp() override {
    test::StageTest::SetUp();
    // The copy below creates the shaders folder itself but not missing parents, so the asset
    // folder has to exist first.
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    sample::Content content(folder.Path("source"));
    sample::WriteBuildings(content);
    const Ref<EditorStageAsset> stage = sample::BuildIsland(1, 160);
    sample::AddIslandContent(content, stage);
    content.Save(*stage, StagePathHelper::GetEditorStagePath(1));
    camera = BootAndLoad(1);
  }

  // The rectangle runs from the origin to 1000 on both axes, so the query does not depend on where
  // the camera is at the moment.
  template <class T>
  static std::vector<Handle<T>> Objects() {
    std::vector<Handle<SceneObj>> objs;
    GameScene::Instance().GetObjByType(Rect{0, 0, 1000, 1000}, &reflect::TypeOf<T>(), objs);
    std::vector<Handle<T>> found;
    for (const Handle<SceneObj>& obj : objs) found.push_back(obj.As<T>());
    return found;
  }

  Handle<Camera> camera;
};

// The 360 frames turn by one degree each, a full circle of radius 70 around (160, 160). The yaw
// runs 90 degrees ahead of the position's angle, so the camera looks along the circle, tilted down
// by 30.
TEST_F(IslandContentTest, AFlightShowsEveryKindWithinItsBudgetAndLeavesNothingBehind) {
  // One set for each kind: 0 grass, 1 far meshes, 2 water. The pair of object and mesh is the key,
  // so an object that swaps its mesh counts again.
  std::set<std::pair<const Object*, const Mesh*>> built[3];
  std::vector<Handle<TemplateObj>> items;
  // Weak references, and raw pointers in the sets above, so that the test itself keeps no mesh
  // alive and can see at the end whether something else does.
  std::vector<Weak<Mesh>> meshes;
  int spawned = 0, drawnWater = 0;
  for (int frame = 0; frame < 360; ++frame) {
    const float angle = frame * 1.0f;
    camera->GetTransform()->SetLocalPose(Vec3(160, 40, 160) + AngleAxis(angle, kUp) * kForward * 70.0f,
                                         FromEuler(30, angle + 90, 0));
    Step();
    int fresh[3] = {0, 0, 0};
    const auto note = [&](int kind, const Object* obj, const Ref<Mesh>& mesh) {
      // A null mesh or a pair seen in an earlier frame returns here. What remains was built since
      // the last frame, which is what the frame limits are compared with.
      if (!mesh || !built[kind].insert({obj, mesh.Get()}).second) return;
      ++fresh[kind];
      meshes.emplace_back(mesh);
    };
    for (const auto& grass : Objects<CombineObj>()) {
      if (!grass->MeshObjs().empty()) note(0, grass.Get(), grass->MeshObjs()[0].mesh);
    }
    for (const auto& far : Objects<LodMeshObj>()) {
      if (far->Renderer()) note(1, far.Get(), far->Renderer()->SharedMesh());
    }
    for (const auto& water : Objects<WaterObj>()) {
      if (water->Renderer()) note(2, water.Get(), water->Renderer()->SharedMesh());
      // Adds one for each drawn surface in each frame, so the sum is no number of objects. It only
      // has to end above zero, as does the sum of spawned items below.
      drawnWater += water->Renderer() && water->Renderer()->Enabled();
    }
    // The counters start at zero in each frame, so these are limits per frame. An assertion ends
    // the flight at the first frame that exceeds one, and prints its number.
    ASSERT_LE(fresh[0], CombineObj::FRAME_LOAD) << frame;
    ASSERT_LE(fresh[1], LodMeshObj::FRAME_LOAD) << frame;
    ASSERT_LE(fresh[2], WaterObj::FRAME_LOAD) << frame;
    for (const auto& item : Objects<TemplateObj>()) {
      if (std::ranges::find(items, item) == items.end()) items.push_back(item);
      spawned += static_cast<bool>(item->ResObj());
    }
  }
  EXPECT_GT(spawned, 0);
  EXPECT_GT(drawnWater, 0);
  // Without at least one mesh of each kind the limits above would hold trivially.
  for (const auto& kind : built) EXPECT_FALSE(kind.empty());

  // Fire on a tuft of grass burns it with the island's flames.
  const Handle<CombineObj> grass = Objects<CombineObj>().at(0);
  // Exported grass positions are relative to the base of their node, so the two are added to get
  // the place in the world.
  const Vec3 tuft = grass->ParentNode()->BasePos() + grass->GetCombineData()->exportDatas->at(0).export_pos;
  GameScene::AdapterBurnGrassFire(tuft, -1, 1, static_cast<int>(BurnGrass::EFireType::Fire));
  Step(3);
  const BurnGrass::FireParticle* flames = BurnGrass::Instance().GetFireParticle(0);
  ASSERT_TRUE(flames && !flames->particles.empty());
  EXPECT_GT(flames->particles[0]->ParticleCount(), 0);

  StageManager::Instance().destroy();
  Step(2);
  EXPECT_TRUE(GameScene::Instance().VisibleList().empty());
  for (const Handle<TemplateObj>& item : items) {
    // A handle whose object is gone tests false and has nothing left to check. An object that
    // still exists must have let go of its instance, its renderers and its pieces.
    if (!item) continue;
    EXPECT_FALSE(item->ResObj());
    EXPECT_TRUE(item->Renderers().empty() && item->ResObjList().empty());
  }
  for (const Weak<Mesh>& mesh : meshes) EXPECT_FALSE(mesh);
}

// The following camera stops just in front of whatever blocks it, so a tree hides nothing from it only when every face
// that the tree shows blocks it where it shows. And the crowns must stand above the player, also where the player
// stands a step of the ground higher than the tree's foot, so that neither the head nor the camera's focus behind it
// is ever inside one.
TEST_F(IslandContentTest, EveryFaceOfATreeStopsTheCameraAndAPlayerAStepUpWalksUnderItsCrown) {
  // Gives the instance of the first loaded item whose resource name contains the word, or an empty
  // handle, so it serves both as the condition to wait for and as the lookup afterwards.
  const auto tree = [](std::string_view kind) {
    for (const auto& item : Objects<TemplateObj>()) {
      if (item->ResObj() && text::Contains(item->ResName(), kind)) return item->ResObj();
    }
    return Handle<SceneObject>();
  };
  camera->GetTransform()->SetLocalPose({160, 40, 100}, FromEuler(30, 0, 0));
  ASSERT_TRUE(StepUntil([&] { return tree("pine") && tree("oak"); }));
  // A bit mask of two layers, since the shift binds tighter than the or. A collider on either one
  // counts as a wall.
  constexpr int kWallLayers = 1 << LayerUtil::LAYER_SCENE | 1 << LayerUtil::LAYER_ENTITY_COLLIDER;
  // The smallest that the island plants a tree, a step of its ground, and the game's player.
  constexpr float kSmallest = 0.8f, kStep = 1, kPlayerHeight = 2, kFocusHeight = 1.32f;
  for (const std::string_view kind : {"pine", "oak"}) {
    const Handle<SceneObject> found = tree(kind);
    const Ref<Mesh>& mesh = found->GetComponent<MeshRenderer>()->SharedMesh();
    const Mat4& toWorld = found->GetTransform()->LocalToWorld();
    const Quat turn = found->GetTransform()->Rotation();
    const std::vector<uint32_t> triangles = mesh->Triangles();
    int faces = 0, passed = 0;
    // Three indices make a face, and the bound skips an incomplete triple at the end.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const Vec3 a = MultiplyPoint(toWorld, mesh->Positions()[triangles[i]]);
      const Vec3 b = MultiplyPoint(toWorld, mesh->Positions()[triangles[i + 1]]);
      const Vec3 c = MultiplyPoint(toWorld, mesh->Positions()[triangles[i + 2]]);
      if (Length(Cross(b - a, c - a)) < 1e-4f) continue;  // the tip of a spire
      ++faces;
      // The normal of the first corner stands for the whole face. It is turned with the object but
      // not scaled, then brought to length one so that kOff is a true distance.
      const Vec3 middle = (a + b + c) / 3.0f, outward = Normalized(turn * mesh->Normals()[triangles[i]]);
      constexpr float kOff = 0.3f;
      const std::optional<Vec3> hit =
          Physics::RaycastCameraBlocker({middle + outward * kOff, -outward}, 1, kWallLayers);
      // The ray starts 0.3 outside the face and runs back at it, so a hit within 0.31 lies in
      // front of the face or at most 0.01 behind it. A hit at 0.5 would mean a wall 0.2 behind
      // what is seen, and the face would not pass.
      passed += hit && Length(*hit - (middle + outward * kOff)) <= kOff + 0.01f;
    }
    EXPECT_EQ(passed, faces) << kind << ": faces that the camera sees through";

    float lowestLeaf = kInfinity;
    for (const Vec3& point : mesh->Positions()) {
      // Points more than 0.5 from the vertical axis count as leaves, nearer ones as trunk. Both
      // are measured in the mesh's own unscaled space.
      if (Length(Vec2(point.x, point.z)) > 0.5f) lowestLeaf = std::min(lowestLeaf, point.y);
    }
    // At the smallest scale, and seen from one step up, the crown must clear the larger height, 2.
    // The lowest leaf therefore has to lie above 3.75, as 3.75 * 0.8 - 1 = 2.
    EXPECT_GT(lowestLeaf * kSmallest - kStep, std::max(kPlayerHeight, kFocusHeight)) << kind;
  }
}

}  // namespace
}  // namespace quorvel
