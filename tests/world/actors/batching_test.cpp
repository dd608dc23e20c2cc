/*
 * Adds, moves, hides and removes instances through DynamicMeshManager and reads the merged
 * vertices back from the batch's renderer. The handle from AddMesh leads to its batch through
 * GetDynamicMesh. A Step goes between a request and the look at the drawn mesh, so that the mesh
 * has caught up. One test works on MeshData alone.
 */
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/helpers/mesh_data.h"
#include "support/core_test.h"
#include "support/near.h"
#include "world/batching/dynamic_mesh.h"
#include "world/batching/dynamic_mesh_manager.h"

namespace quorvel::test {
namespace {

class BatchingTest : public CoreTest {
 public:
  // Every vertex and normal is (1, 0, 0), so any index in an instance's range shows the same
  // transformed value. The index list needs at least 3 vertices.
  static Ref<Mesh> Seed(int vertices) {
    const auto mesh = MakeRef<Mesh>();
    mesh->SetName("seed");
    mesh->SetPositions(std::vector(vertices, kRight));
    mesh->SetNormals(std::vector(vertices, kRight));
    mesh->SetIndices(std::vector<uint32_t>{0, 1, 2});
    return mesh;
  }
  static Mat4 At(float z) { return ComposeMatrix(kForward * z, kNoRotation, kOne); }
  Mesh& Drawn(const Ref<DynamicMeshHandle>& instance) {
    return *manager.GetDynamicMesh(instance)->GetRenderer()->SharedMesh();
  }

  DynamicMeshManager& manager = DynamicMeshManager::Instance();
  Ref<Material> material = Material::Default();
};

TEST_F(BatchingTest, InstancesShareABatchUpToItsBudgetAndEmptyOnesAreKept) {
  const Ref<Mesh> seed = Seed(1000);
  std::vector<Ref<DynamicMeshHandle>> instances;
  for (int count = 0; count < 21; ++count) instances.push_back(manager.AddMesh(seed, material, At(0)));
  instances.push_back(manager.AddMesh(seed, material->Copy(), At(0)));
  EXPECT_EQ(instances[0]->gameObjGUID, instances[2]->gameObjGUID);
  EXPECT_EQ(manager.GetDynamicMesh(instances[3])->Name(), "DynamicMesh_seed");
  // Three instances of 1000 vertices fit a batch, so 21 take seven, and the copied material needs
  // an eighth.
  EXPECT_EQ(EngineObject::AllOf<DynamicMesh>().size(), 8u);

  for (const auto& instance : instances) manager.RemoveMesh(instance);
  Step();
  EXPECT_EQ(EngineObject::AllOf<DynamicMesh>().size(), 6u);

  seed->SetReadable(false);
  // An unreadable seed gives an empty handle, and the unchanged count below shows that no batch is
  // left over from the attempt.
  EXPECT_FALSE(manager.AddMesh(seed, material, At(0)));
  EXPECT_TRUE(log.Contains("DynamicMesh::Init faild"));
  EXPECT_EQ(EngineObject::AllOf<DynamicMesh>().size(), 6u);
}

TEST_F(BatchingTest, NormalsTurnWithAnInstanceWhateverItsScale) {
  DynamicMesh::JOB_ENABLE = false;
  const Ref<Mesh> seed = Seed(3);
  const Quat turn = FromEuler(0, 30, 0);
  const auto scaled = manager.AddMesh(seed, material, ComposeMatrix(kUp, turn, {4, 2, 3}));
  // A y scale of 0 makes this matrix singular, so normals that relied on its full inverse would be
  // lost.
  manager.AddMesh(seed, material, ComposeMatrix(kUp, turn, {1, 0, 1}));
  Step();
  EXPECT_THAT(Drawn(scaled).Positions()[0], IsNear(kUp + turn * kRight * 4.0f));
  EXPECT_THAT(Drawn(scaled).Normals()[0], IsNear(turn * kRight));
  EXPECT_THAT(Drawn(scaled).Normals()[3], IsNear(turn * kRight));
  EXPECT_EQ(Drawn(scaled).Indices(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(BatchingTest, AHiddenInstanceStaysHiddenWhenItMoves) {
  DynamicMesh::JOB_ENABLE = false;
  const auto instance = manager.AddMesh(Seed(3), material, At(1));
  manager.SetEnable(instance, false);
  // Null for the mesh keeps the seed's shape and changes the matrix alone: once enabled, (1, 0, 0)
  // lands on (1, 0, 2).
  manager.UpdateDynamicMesh(instance, nullptr, At(2));
  Step();
  EXPECT_EQ(Drawn(instance).Positions()[0], kZero);
  EXPECT_FALSE(manager.GetDynamicMesh(instance)->GetRenderer()->Enabled());

  manager.SetEnable(instance, true);
  Step();
  EXPECT_EQ(Drawn(instance).Positions()[0], Vec3(1, 0, 2));
  EXPECT_TRUE(manager.GetDynamicMesh(instance)->GetRenderer()->Enabled());
}

TEST_F(BatchingTest, ABatchReadsItsSeedOnceAndANewInstanceTakesOverAFreedRange) {
  DynamicMesh::JOB_ENABLE = false;
  const Ref<Mesh> seed = Seed(3);
  seed->SetColors(std::vector(3, Color32{1, 2, 3, 4}));
  seed->SetUvs(0, std::vector(3, Vec2(0.5f, 1)));
  const auto first = manager.AddMesh(seed, material, At(1));
  const auto second = manager.AddMesh(seed, material, At(2));
  const MeshData& read = Require(manager.GetDynamicMesh(first)->SeedMeshData());
  EXPECT_EQ(read.VertexCount(), 3);
  // Counts indices, so one triangle gives 3.
  EXPECT_EQ(read.TriangleCount(), 3);
  EXPECT_TRUE(read.HasData(MeshData::Normals));
  EXPECT_TRUE(read.HasData(MeshData::UV0));
  EXPECT_FALSE(read.HasData(MeshData::Colors));
  Step();

  manager.RemoveMesh(first);
  Step();
  // Removal collapses the range to the origin and leaves the second instance at vertices 3 to 5,
  // which frees range 0 for the third.
  EXPECT_EQ(Drawn(second).Positions()[0], kZero);
  const auto third = manager.AddMesh(seed, material, At(3));
  EXPECT_EQ(third->index, 0);
  Step();
  EXPECT_EQ(Drawn(third).Positions()[0], Vec3(1, 0, 3));
  EXPECT_EQ(Drawn(third).Positions()[3], Vec3(1, 0, 2));
  EXPECT_EQ(Drawn(third).VertexCount(), 6);
  EXPECT_EQ(Drawn(third).Uvs<2>(0)[5], Vec2(0.5f, 1));
}

TEST_F(BatchingTest, AMeshBuffersMaskFollowsTheListsItIsGivenAndOutlivesThem) {
  MeshData data;
  data.GetDataSafeNew<Vec3>(MeshData::Vertices, 3).assign(3, kZero);
  data.GetDataSafeNew<int>(MeshData::Triangles, 6).assign(6, 0);
  EXPECT_EQ(data.DataMask(), 1u | 64u);
  // Vertices are bit 1 and triangles bit 64, so an empty vertex list takes the mask from 65 to 64.
  data.SetData(MeshData::Vertices, PooledList<Vec3>());
  EXPECT_EQ(data.DataMask(), 64u);
  EXPECT_FALSE(data.HasData(MeshData::Vertices));
  EXPECT_TRUE(data.HasData(MeshData::Triangles));
  MeshData::DestoryMeshData(data);
  // The mask keeps bit 64 although the lists are gone, so HasData has to look further than the
  // mask.
  EXPECT_EQ(data.DataMask(), 64u);
  // The counts tell what the buffer holds, and it holds nothing now.
  EXPECT_EQ(data.TriangleCount(), 0);
  EXPECT_FALSE(data.HasData(MeshData::Triangles));
}

TEST_F(BatchingTest, BuildsOnBothThreadsKeepEachInstanceInItsOwnRange) {
  const Ref<Mesh> seed = Seed(300);
  const auto kept = manager.AddMesh(seed, material, At(0));
  for (int round = 1; round <= 200; ++round) {
    const auto passing = manager.AddMesh(seed, material, At(-1));
    const auto alone = manager.AddMesh(Seed(3000), material, At(-1));
    manager.UpdateDynamicMesh(kept, seed, At(static_cast<float>(round)));
    Step();
    manager.RemoveMesh(passing);
    manager.RemoveMesh(alone);
    Step();
    ASSERT_EQ(Drawn(kept).VertexCount(), 600);
    // Vertices 0 to 299 belong to kept and 300 to 599 to passing, so these two checks stand on
    // either side of the border.
    ASSERT_EQ(Drawn(kept).Positions()[299], Vec3(1, 0, round));
    ASSERT_EQ(Drawn(kept).Positions()[300], kZero);
  }
  manager.Final();
}

}  // namespace
}  // namespace quorvel::test
