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
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    sample::Content content(folder.Path("source"));
    sample::WriteBuildings(content);
    const Ref<EditorStageAsset> stage = sample::BuildIsland(1, 160);
    sample::AddIslandContent(content, stage);
    content.Save(*stage, StagePathHelper::GetEditorStagePath(1));
    camera = BootAndLoad(1);
  }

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

TEST_F(IslandContentTest, AFlightShowsEveryKindWithinItsBudgetAndLeavesNothingBehind) {
  std::set<std::pair<const Object*, const Mesh*>> built[3];
  std::vector<Handle<TemplateObj>> items;
  std::vector<Weak<Mesh>> meshes;
  int spawned = 0, drawnWater = 0;
  for (int frame = 0; frame < 360; ++frame) {
    const float angle = frame * 1.0f;
    camera->GetTransform()->SetLocalPose(Vec3(160, 40, 160) + AngleAxis(angle, kUp) * kForward * 70.0f,
                                         FromEuler(30, angle + 90, 0));
    Step();
    int fresh[3] = {0, 0, 0};
    const auto note = [&](int kind, const Object* obj, const Ref<Mesh>& mesh) {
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
      drawnWater += water->Renderer() && water->Renderer()->Enabled();
    }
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
  for (const auto& kind : built) EXPECT_FALSE(kind.empty());

  // Fire on a tuft of grass burns it with the island's flames.
  const Handle<CombineObj> grass = Objects<CombineObj>().at(0);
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
    if (!item) continue;
    EXPECT_FALSE(item->ResObj());
    EXPECT_TRUE(item->Renderers().empty() && item->ResObjList().empty());
  }
  for (const Weak<Mesh>& mesh : meshes) EXPECT_FALSE(mesh);
}

TEST_F(IslandContentTest, TheFollowingCameraKeepsOutOfATreesCrownWhileThePlayerWalksUnderIt) {
  const auto tree = [] {
    for (const auto& item : Objects<TemplateObj>()) {
      if (item->ResObj() && (text::Contains(item->ResName(), "pine") || text::Contains(item->ResName(), "oak"))) {
        return item;
      }
    }
    return Handle<TemplateObj>();
  };
  camera->GetTransform()->SetLocalPose({160, 40, 100}, FromEuler(30, 0, 0));
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(tree()); }));
  const Handle<TemplateObj> item = tree();
  const Vec3 foot = item->ResObj()->GetTransform()->Position();
  const float scale = item->ResObj()->GetTransform()->LocalScale().y;
  // The camera's ray from a player's focus beside the tree, back through its crown, stops at the crown.
  const Vec3 focus = foot + Vec3(-6, 4 * scale, 0);
  const std::optional<Vec3> hit = Physics::RaycastCameraBlocker(
      {focus, kRight}, 12, 1 << LayerUtil::LAYER_SCENE | 1 << LayerUtil::LAYER_ENTITY_COLLIDER);
  ASSERT_TRUE(hit) << item->ResName();
  EXPECT_LT(hit->x, foot.x);
  // A walker of the game's height beside the trunk touches nothing.
  std::array<Handle<Collider>, 4> found;
  EXPECT_EQ(PhysicsWorld::OverlapInto(found, Capsule{foot + Vec3(0.7f, 0.5f, 0), foot + Vec3(0.7f, 1.5f, 0), 0.5f}), 0)
      << item->ResName();
}

}  // namespace
}  // namespace quorvel
