/*
 * Checks that distant instances of a mesh are merged into one, with atlas coordinates and instance
 * positions written into the vertices. SetUp saves a stage with one such group and loads it, and
 * the tests step until Built finds the merged mesh, then read its vertices.
 */
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "scene/grass/lod_mesh_obj.h"
#include "scene/scene_config.h"
#include "stage/stage_test.h"

namespace quorvel {
namespace {

/// Four far instances of one triangle in the root node of a stage of two levels.
class FarMeshTest : public test::StageTest {
 public:
  void SetUp() override {
    test::StageTest::SetUp();
    const auto triangle = MakeRef<Mesh>();
    triangle->SetName("far_triangle");
    triangle->SetPositions(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    triangle->SetUvs(0, std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}});
    triangle->SetIndices(std::vector<uint32_t>{0, 2, 1});
    const auto stage = Blank(32, 32, 16);
    const auto group = stage->lodMesh->datas.emplace_back(LodMesh::CreateTarget());
    group->material = Material::WithShader("Quorvel/Lit");
    group->SetLod(1);
    group->SetPos({32, 0, 32});
    MeshMatrixs& instances = group->meshMatrixs.emplace_back();
    instances.baseMesh = triangle;
    // The tile starts at column 2, row 1 of a 4 by 4 atlas: 2 / 4 = 0.5 and 1 / 4 = 0.25.
    instances.uvRect = {0.5f, 0.25f, 0.25f, 0.25f};
    for (int i = 0; i < 4; ++i) {
      instances.poss.emplace_back(10 + i * 10, 0, 20);
      instances.rots.emplace_back(0, 0, 0);
      instances.scales.emplace_back(2, 2, 2);
    }
    Save(stage);
    camera = BootAndLoad(1);
    camera->GetTransform()->SetLocalPose({32, 60, -40}, FromEuler(40, 0, 0));
  }
  // Both settings are static, so they are put back for later tests.
  void TearDown() override {
    SceneConfig::SetCombineQuality(5);
    LodMeshObj::SetShow(true);
  }

  static Handle<LodMeshObj> Far() {
    std::vector<Handle<SceneObj>> objs;
    GameScene::Instance().GetObjByType(Rect{0, 0, 64, 64}, &reflect::TypeOf<LodMeshObj>(), objs);
    return objs.empty() ? nullptr : objs[0].As<LodMeshObj>();
  }
  // Each part is tested before the next is used, as the object, its renderer and the mesh may
  // appear in different steps.
  static bool Built() { return Far() && Far()->Renderer() && Far()->Renderer()->SharedMesh(); }

  Handle<Camera> camera;
};

TEST_F(FarMeshTest, InstancesAreMergedOverTheirAtlasTileAndCarryTheirPositions) {
  ASSERT_TRUE(StepUntil(&Built));
  const Mesh& mesh = *Far()->Renderer()->SharedMesh();
  // Four instances of three vertices.
  ASSERT_EQ(mesh.VertexCount(), 12);
  // Tile 6 is column 2 of row 1.
  const std::vector<Vec4> uvs = mesh.Uvs<4>(0);
  // Vertex 1 has uv (1, 0), which becomes 0.5 + 1 * 0.25 = 0.75 and 0.25 + 0 * 0.25 = 0.25. The
  // last two numbers are x and z of its instance.
  EXPECT_EQ(uvs[1], Vec4(0.75f, 0.25f, 10, 20));
  // Instance x 10 plus vertex x 1 at scale 2 gives 12, with a small tolerance.
  EXPECT_NEAR(mesh.Positions()[1].x, 12, 0.02f);
  EXPECT_EQ(mesh.Positions()[1].z, 20);
  EXPECT_TRUE(Far()->Renderer()->Enabled());
  LodMeshObj::SetShow(false);
  Step(2);
  EXPECT_FALSE(Far()->Renderer()->Enabled());
}

TEST_F(FarMeshTest, TheLowQualityMergesHalfOfTheInstances) {
  SceneConfig::SetCombineQuality(3);
  ASSERT_TRUE(StepUntil(&Built));
  // Two of the four instances remain, with three vertices each.
  EXPECT_EQ(Far()->Renderer()->SharedMesh()->VertexCount(), 6);
}

}  // namespace
}  // namespace quorvel
