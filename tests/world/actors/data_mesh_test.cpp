/*
 * Places pieces of geometry in shared DynamicDataMesh objects and follows how their vertex regions
 * are split, freed, merged and reused. AddDataMesh finds a mesh by material and free room and
 * returns a handle to the region. RemoveDataMesh gives the region back, and a mesh left without
 * pieces moves to a cache. Handles() lists free regions as well as used ones, so its size changes
 * with a split or merge.
 */
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"
#include "world/batching/dynamic_data_mesh.h"
#include "world/batching/dynamic_mesh_manager.h"

namespace quorvel {
namespace {

class DataMeshTest : public test::EngineTest {
 public:
  struct Piece {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<int> triangles;
  };

  // The index list stays the same six entries for any vertexCount, so the count varies only the
  // vertex room a piece asks for.
  static Piece Quad(int vertexCount = 4) {
    Piece piece;
    for (int i = 0; i < vertexCount; ++i) {
      piece.vertices.emplace_back(i, 0, 0);
      piece.normals.push_back(kUp);
      piece.uvs.emplace_back(0, 0);
    }
    piece.triangles = {0, 1, 2, 0, 2, 3};
    return piece;
  }

  Ref<DynamicDataMeshHandle> Add(const Ref<Material>& material, const Piece& piece, Vec3 base = kZero) {
    return manager.AddDataMesh(material, base, piece.vertices, piece.uvs, piece.normals, piece.triangles);
  }

  // The manager is a shared instance, and the tests count its meshes from zero and take
  // DataMeshes()[0], so nothing may carry over.
  void TearDown() override { manager.Final(); }

  DynamicMeshManager& manager = DynamicMeshManager::Instance();
  Ref<Material> stone = Material::WithShader("Quorvel/Lit"), wood = Material::WithShader("Quorvel/Lit");
};

TEST_F(DataMeshTest, PiecesShareOneMeshAndAFreedRegionIsReusedInPlace) {
  stone->SetName("stone");
  const auto first = Add(stone, Quad(), {10, 0, 0});
  const auto second = Add(stone, Quad());
  ASSERT_EQ(manager.DataMeshes().size(), 1);
  const Handle<DynamicDataMesh> mesh = manager.DataMeshes()[0];
  EXPECT_EQ(mesh->GetSceneObject()->Name(), "DDM_stone");
  EXPECT_EQ(second->vertexStart, 4);
  EXPECT_EQ(mesh->GetMesh()->Positions()[1], Vec3(11, 0, 0));
  // The second piece's index 0 is stored as 0 + 4, rebased to its vertexStart.
  EXPECT_EQ(mesh->GetMesh()->Indices()[6], 4);

  manager.RemoveDataMesh(first);
  // The freed region does not merge with the free space after the second piece.
  EXPECT_EQ(mesh->Handles().size(), 3);
  EXPECT_FALSE(mesh->Handles()[0]->isUsing);
  const auto third = Add(stone, Quad(3));
  EXPECT_EQ(third->vertexStart, 0);
  // Three vertices in the freed region of four leave one over, so the list is third, one spare
  // vertex, second, tail.
  EXPECT_EQ(mesh->Handles().size(), 4);

  // Freeing a region before free space merges them.
  manager.RemoveDataMesh(second);
  EXPECT_EQ(mesh->Handles().size(), 3);
  EXPECT_EQ(mesh->Handles()[2]->vertexLength, DynamicDataMesh::MAX_VERTICES - 4);
}

TEST_F(DataMeshTest, AFullSizedPieceTakesAnotherMeshAndAnEmptiedMeshWaitsInTheCache) {
  wood->SetName("wood");
  const auto small = Add(stone, Quad());
  const auto full = Add(stone, Quad(DynamicDataMesh::MAX_VERTICES));
  ASSERT_TRUE(full);
  EXPECT_EQ(manager.DataMeshes().size(), 2);
  EXPECT_FALSE(Add(stone, Quad(DynamicDataMesh::MAX_VERTICES + 1)));
  // This mesh holds just four vertices, so it is the other material that rules it out.
  EXPECT_FALSE(manager.DataMeshes()[0]->CanAdd(wood, 1, 1));

  manager.RemoveDataMesh(small);
  ASSERT_EQ(manager.DataMeshCache().size(), 1);
  const Handle<DynamicDataMesh> cached = manager.DataMeshCache()[0];
  EXPECT_EQ(cached->GetSceneObject()->Name(), "DDM_Cached");
  // Takes the cached mesh although it last held stone, so a cached mesh is not tied to a material.
  Add(wood, Quad());
  EXPECT_TRUE(manager.DataMeshCache().empty());
  EXPECT_EQ(cached->GetSceneObject()->Name(), "DDM_wood");
  EXPECT_TRUE(cached->Enabled());
}

TEST_F(DataMeshTest, ChangingTrianglesRefusesMoreThanTheRegionHolds) {
  const auto piece = Add(stone, Quad());
  const Handle<DynamicDataMesh> mesh = manager.DataMeshes()[0];
  mesh->ChangeTriangle(piece, std::vector<int>{3, 2, 1, 3, 1, 0});
  // Seven indices exceed the region's six and log an error; the six before them fit exactly.
  mesh->ChangeTriangle(piece, std::vector<int>(7, 0));
  EXPECT_EQ(log.TakeErrors("ChangeTriangle"), 1);
  manager.RemoveDataMesh(piece);
  manager.RemoveDataMesh(piece);
  EXPECT_TRUE(log.Contains("GetDataMesh faild"));
}

}  // namespace
}  // namespace quorvel
