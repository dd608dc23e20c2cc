/*
 * Checks how grass is merged into meshes and how fire, ice, cuts and blocks mark it in a burn
 * mask. The fixture builds a stage with one grass group, saves and loads it, and waits until its
 * meshes exist. Tests then act through GameScene or Lua, step the clock, and read single texels of
 * the mask that BurnGrass keeps for the node. In the texels red stands for what fire has left,
 * green drops when grass freezes, and alpha is 0 where it has been cut or shattered. A last test
 * loads a stage straight from its editing data.
 */
#include <filesystem>

#include "content.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "graphics/behaviours/details.h"
#include "scene/game_scene.h"
#include "scene/grass/burn_grass.h"
#include "scene/grass/combine_obj.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "stage/stage_test.h"

namespace quorvel {
namespace {

/// A stage of four leaves of 32 by 32 units, with grass on cells 2 to 5 of the first leaf.
class GrassTest : public test::StageTest {
 public:
  void SetUp() override {
    test::StageTest::SetUp();
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    const sample::Content content(folder.Path("source"));
    const auto material = MakeRef<Material>(content.Load<Shader>("shaders/scene/grass_burn.shader"));
    material->SetMainTexture(content.Paint("textures/blade.png", 2, 2, [](int, int) { return Color(0, 1, 0, 1); }));
    content.Save(*material, "materials/grass.mat");

    const auto tuft = MakeRef<Mesh>();
    tuft->SetName("tuft");
    tuft->SetPositions(std::vector<Vec3>{{-0.4f, 0, 0}, {0.4f, 0, 0}, {0.4f, 0.8f, 0}, {-0.4f, 0.8f, 0}});
    tuft->SetUvs(0, std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    tuft->SetIndices(std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
    const auto stage = Blank(32, 32, 16);
    const auto group = stage->combine->datas.emplace_back(CombineData::CreateTarget());
    group->material = material;
    group->SetNodeID(StageUnits::XZDToID(0, 0, 1));
    // Cells are two units wide, so cells 2 to 5 put tufts at 5, 7, 9 and 11 and the grass covers 4
    // to 12 on both axes. The closing 5 of each placement is its quality.
    for (int z = 2; z < 6; ++z) {
      for (int x = 2; x < 6; ++x)
        group->posDatas.push_back({{x * 2 + 1.0f, 0, z * 2 + 1.0f}, Quat(1, 0, 0, 0), kOne, tuft, 5});
    }
    const auto burning = MakeRef<BurnGrassParticle>();
    // Half of the grass per second: at 0.1 seconds a step, fire takes 0.05 from a texel each time.
    burning->particleInfos[0].burnSpeed = 0.5f;
    burning->particleInfos[1].burnSpeed = -1;
    const Handle<SceneObject> shards = SceneObject::CreateDormant("shatter");
    const Handle<ParticleEmitter> emitter = shards->AddComponent<ParticleEmitter>();
    // The emitter makes nothing by itself and its particles live for 100 seconds, so a count shows
    // exactly those that BurnGrass asked for.
    emitter->playsAutomatically = false;
    emitter->emissionRate = 0;
    emitter->startLifetime = Varied{100};
    content.SaveTemplate(shards, "fx/shatter.prefab");
    burning->particleInfos[4].particleObj = content.Load<Template>("fx/shatter.prefab")->Root();
    stage->combine->burnGrassParticle = burning;
    Save(stage);
    camera = BootAndLoad(1);
    camera->GetTransform()->SetLocalPose({8, 20, -6}, FromEuler(40, 0, 0));
    // Fixes a step at 0.1 seconds, which lets the tests count time in steps.
    Time::Drive(0.1f);
    ASSERT_TRUE(StepUntil([&] { return Grass() && !Grass()->MeshObjs().empty(); }));
  }

  // The rectangle covers all four leaves, and the first object found is enough as there is a
  // single group.
  static Handle<CombineObj> Grass() {
    std::vector<Handle<SceneObj>> objs;
    GameScene::Instance().GetObjByType(Rect{0, 0, 64, 64}, &reflect::TypeOf<CombineObj>(), objs);
    return objs.empty() ? nullptr : objs[0].As<CombineObj>();
  }
  // One texel covers one unit here, so Texel(7, 7) is the ground from 7 to 8. The node must have a
  // patch, so call this only while the grass exists.
  static Color Texel(int x, int z) {
    return BurnGrass::Instance().FindPatch(StageUnits::XZDToID(0, 0, 1))->MaskTexture()->PixelAt(x, z);
  }
  static void Burn(Vec3 at, BurnGrass::EFireType type) {
    GameScene::AdapterBurnGrassFire(at, -1, 0, static_cast<int>(type));
  }

  Handle<Camera> camera;
};

TEST_F(GrassTest, TheGrassOfANodeIsMergedAndShowsItsBurnMask) {
  const Handle<CombineObj> grass = Grass();
  ASSERT_EQ(grass->MeshObjs().size(), 1);
  const Handle<MeshRenderer> renderer = grass->MeshObjs()[0].renderer;
  // 16 tufts of four vertices, all in one mesh.
  EXPECT_EQ(renderer->SharedMesh()->VertexCount(), 16 * 4);
  EXPECT_TRUE(renderer->Enabled());
  const Ref<Material> shown = renderer->SharedMaterial();
  EXPECT_EQ(shown->GetTexture(BurnGrass::BURN_GRASS_MASK), BurnGrass::Instance().TryGetGrassMask(grass->NodeID()));
  EXPECT_EQ(shown->GetVector(BurnGrass::NODE_RECT), Vec4(0, 0, 32, 32));
  // Texels are half cells: 32 on each side of a leaf.
  EXPECT_EQ(BurnGrass::Instance().PatchSize(), 32);
  // The export has made the group one grass type, whose cut particles show all of its texture.
  const CombineData& group = *grass->GetCombineData();
  EXPECT_THAT(group.combineTypeIndex, testing::ElementsAre(0));
  EXPECT_EQ(group.combineTypes.size(), 32 * 32 / 32);
  const auto cuts = GameScene::CurrentData()->GetCutMeshInfoListByMaterialName(
      GameScene::CurrentData()->GetCombineMaterial(group)->Name());
  ASSERT_EQ(cuts.size(), 1);
  EXPECT_EQ(cuts[0].meshName, "tuft");
  EXPECT_EQ(cuts[0].texRect.width, 1);
}

TEST_F(GrassTest, FireBurnsAtItsSpeedOnlyWhereGrassGrows) {
  // Only the first fire meets grass. The second lies in another leaf, and the third in the right
  // leaf but outside the units 4 to 12.
  Burn({7.2f, 0, 7.2f}, BurnGrass::EFireType::Fire);
  Burn({40, 0, 40}, BurnGrass::EFireType::Fire);
  Burn({1.5f, 0, 1.5f}, BurnGrass::EFireType::Fire);
  Step();
  EXPECT_LT(Texel(7, 7).r, 1);
  EXPECT_EQ(Texel(1, 1), BurnGrassPatch::DEFAULT_COLOR);
  // With the step above this makes 22, or 22 * 0.05 = 1.1, enough to bring red from 1 down to 0.
  Step(21);
  EXPECT_EQ(Texel(7, 7).r, 0);
  // Once burnt, a texel does not freeze.
  Burn({7.2f, 0, 7.2f}, BurnGrass::EFireType::Ice);
  Step(2);
  EXPECT_EQ(Texel(7, 7).g, 1);
}

TEST_F(GrassTest, FrozenGrassShattersASecondAfterItFroze) {
  Burn({9.2f, 0, 9.2f}, BurnGrass::EFireType::Ice);
  Step();
  // Freezing takes effect at once: green drops to 0 while red and alpha stay.
  EXPECT_EQ(Texel(9, 9), Color(1, 0, 1, 1));
  // Ten steps make one second, at which the grass still stands. Three more take it past the limit.
  Step(9);
  EXPECT_EQ(Texel(9, 9).a, 1);
  Step(3);
  EXPECT_EQ(Texel(9, 9).a, 0);
  // The shatter plays one particle from the copy dressed in the grass's texture.
  const BurnGrass::FireParticle* shatter = BurnGrass::Instance().GetFireParticle(4);
  ASSERT_TRUE(shatter && shatter->cutParticles.size() == 1);
  EXPECT_EQ(shatter->cutParticles[0].particle->ParticleCount(), 1);
}

TEST_F(GrassTest, CutsTakeHalfOpenRectanglesOfTexels) {
  GameScene::Instance().ClearGrass(4, 6, 8, 8);
  // The x range runs backwards here, so the call must add nothing to the count.
  GameScene::Instance().ClearGrass(8, 6, 4, 8);
  Step();
  int cut = 0;
  for (int z = 0; z < 32; ++z) {
    for (int x = 0; x < 32; ++x) cut += Texel(x, z).a == 0;
  }
  // x from 4 up to but not including 8 and z from 6 up to 8 give 4 * 2 = 8 texels, so 7 is cut and
  // 8 is not.
  EXPECT_EQ(cut, 8);
  EXPECT_EQ(Texel(7, 7).a, 0);
  EXPECT_EQ(Texel(8, 7).a, 1);
}

TEST_F(GrassTest, AnAddOnBlockCutsItsCellAndTheCutOutlivesTheGrass) {
  Lua("StageManager.Instance:updateDynamicBlocks({{0, 3, 3, 2, 0, 0, 1}})");
  Step();
  // Cell 3 covers texels 6 and 7 on each axis, so 5 and 8 are its uncut neighbours.
  EXPECT_EQ(Texel(6, 7).a, 0);
  EXPECT_EQ(Texel(5, 7).a, 1);
  // The grass goes, and its patch with it, as when its node expires; the patch comes back from the stage's marks.
  GameScene::Instance().MarkSceneObjClear(&reflect::TypeOf<CombineData>());
  EXPECT_EQ(BurnGrass::Instance().UsingCount(), 0);
  // The grass grows again by itself within a few steps. Its new patch must show the cut, though
  // the block is not sent again.
  ASSERT_TRUE(StepUntil([] { return Grass() && !Grass()->MeshObjs().empty(); }));
  EXPECT_EQ(BurnGrass::Instance().UsingCount(), 1);
  EXPECT_EQ(Texel(6, 7).a, 0);
  EXPECT_EQ(Texel(7, 6).a, 0);
  EXPECT_EQ(Texel(8, 7).a, 1);
}

TEST_F(GrassTest, AtTheLowQualityGrassNeitherBurnsNorShowsAMask) {
  SceneConfig::SetCombineQuality(CombineObj::LOW_QUALITY);
  // Waits for the object only: its list of meshes stays empty at this quality, so the usual
  // condition would not be met.
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(Grass()); }));
  Step(3);
  // Quality 3 takes half of the placements up to the last of that quality, of which there is none.
  EXPECT_TRUE(Grass()->MeshObjs().empty());
  EXPECT_EQ(BurnGrass::Instance().UsingCount(), 0);
  // The patch taken in SetUp is put aside for later use, not dropped.
  EXPECT_EQ(BurnGrass::Instance().UnusedCount(), 1);
  SceneConfig::SetCombineQuality(5);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

using EditedGrassTest = test::StageTest;

// Uses the plain stage fixture and hands the stage over in memory, without saving it, so no
// exported data can supply the meshes.
TEST_F(EditedGrassTest, InEditModeTheMeshesComeFromTheEditorsPlacements) {
  const auto tuft = MakeRef<Mesh>();
  tuft->SetName("tuft");
  tuft->SetPositions(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  tuft->SetIndices(std::vector<uint32_t>{0, 2, 1});
  const auto stage = Blank(16, 16, 16);
  const auto group = stage->combine->datas.emplace_back(CombineData::CreateTarget());
  group->material = Material::WithShader("Quorvel/Lit");
  // Keeps the burn mask out of this test, whose material is not a grass material.
  group->canBurn = false;
  for (int i = 0; i < 5; ++i) group->posDatas.push_back({{i * 2.0f, 0, 3}, Quat(1, 0, 0, 0), kOne, tuft, 5});
  Boot();
  const Handle<Camera> camera = SceneObject::Create("Eye")->AddComponent<Camera>();
  GameScene::Instance().SetSceneCamera(camera);
  GameScene::Instance().Load(MakeRef<AssetDataBase>(stage), true);
  camera->GetTransform()->SetLocalPose({8, 20, -6}, FromEuler(40, 0, 0));
  // Finds the object through its group, which works here because the scene runs on the editing
  // data itself.
  const auto grass = [] {
    return GameScene::Instance()
        .GetObjByEditData(GameScene::CurrentData()->GetCombineAsset()->datas.at(0))
        .As<CombineObj>();
  };
  ASSERT_TRUE(StepUntil([&] { return grass() && !grass()->MeshObjs().empty(); }));
  ASSERT_EQ(grass()->MeshObjs().size(), 1);
  EXPECT_EQ(grass()->MeshObjs()[0].mesh->Name(), "CombineMesh_0");
  // Five placements of a triangle: 5 * 3 = 15.
  EXPECT_EQ(grass()->MeshObjs()[0].mesh->VertexCount(), 15);
  EXPECT_TRUE(grass()->UserExport());
}

}  // namespace
}  // namespace quorvel
