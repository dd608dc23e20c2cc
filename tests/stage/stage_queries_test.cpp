/*
 * Boots a small stage of known heights, masks and areas and checks what the stage manager and the
 * parts it feeds answer about it: cell queries, rays, the centre of the levels of detail, slices
 * in sight, area events and block meshes. BootStage writes the assets first and loads them last,
 * so many of the numbers expected below go back to what it paints. Tests that need a host make it
 * with Host and move it with MoveHost, which runs a frame so that events are recorded before the
 * next check.
 */
#include "camera/camera_hooks.h"
#include "core/ticking/transform_lod.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/helpers/physics.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "stage/stage_test.h"
#include "stage/tick/area_manager.h"
#include "stage/tick/local_actor_creator.h"
#include "world/actors/actor.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

class StageQueriesTest : public test::StageTest {
 public:
  StageManager& Stages() { return StageManager::Instance(); }

  /// 64 by 32 cells of 1 unit, all of height 2 but cell (3, 4) of height 5, and two overlapping areas of kind 1.
  void BootStage() {
    // Cells 1 unit wide make world positions and cell indices agree: x = 3.5 lies in cell 3.
    const auto stage = Blank(64, 32, 8, 1);
    const auto painted = Edit(stage);
    for (int z = 0; z < 32; ++z) {
      for (int x = 0; x < 64; ++x) painted->SetCellHeight(x, z, 2);
    }
    painted->SetCellHeight(3, 4, 5);
    // Six cells get the mask, x from 1 to 3 by z from 1 to 2. The block mesh test derives its
    // vertex count from them.
    for (int z = 1; z <= 2; ++z) {
      for (int x = 1; x <= 3; ++x) painted->SetMask(x, z, 0x0400);
    }
    SaveAsset(*Material::WithShader("Quorvel/Unlit"), AssetFolder(), "materials/block.mat");
    const auto areas = MakeRef<GameAreaAsset>();
    const auto square = [](int id, float low, float high) {
      return GameArea{
          id, 1, {{low, 0, low}, {high, 0, low}, {high, 0, high}, {low, 0, high}}, {low, 0, low}, {high, 0, high}};
    };
    // Id 5 is listed before id 3, so that the order of the list can be told from the order of the
    // ids. Both squares cover 12 to 20 on x and z; (11, 11) lies in the first alone and (21, 21)
    // in the second alone.
    areas->gameArea = {square(5, 10, 20), square(3, 12, 22)};
    SaveAsset(*areas, AssetFolder(), StagePathHelper::GetGameAreaPath(1));
    Save(stage);
    Boot();
    Load(1);
  }

  // The entity stays in the fixture for TearDown to dispose of. A second call in one test would
  // replace it, and TearDown would then end only the later one.
  Ref<Entity> Host(Vec3 at) {
    host = Entity::CreateEntity(1);
    host->GetMovableObject()->SetPosition(at);
    return host;
  }
  void MoveHost(Vec3 to) {
    host->GetMovableObject()->SetPosition(to);
    Step();
  }

  void TearDown() override {
    if (host) {
      // The manager lets go of the host first, so that it does not hold a disposed entity.
      Stages().SetHostPlayer(nullptr);
      host->Dispose();
    }
    test::StageTest::TearDown();
  }

  Ref<Entity> host;
};

TEST_F(StageQueriesTest, CellsHeightsAndFloorsAnswerAsTheStageHasThem) {
  StageManager& stages = Stages();
  // Starting both at 9 shows that the call writes its results even where they are 0.
  int x = 9, z = 9;
  stages.convertToPosition(-0.5f, 0, 0.5f, x, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(z, 0);
  EXPECT_EQ(stages.getHeightXZ(3, 4), -1) << "without a stage";
  // No answer and an empty list both pass; only a reported area fails.
  EXPECT_FALSE(stages.GetArea(1).has_value() && !stages.GetArea(1)->empty());

  BootStage();
  EXPECT_EQ(stages.getBigMapX(), 64);
  EXPECT_EQ(stages.getBigMapZ(), 32);
  EXPECT_EQ(stages.getHeightXZ(3, 4), 5);
  // The pair is z first, then x: {4, 3} is the raised cell (3, 4). The next rectangle stops at z =
  // 3 and so misses it, and the third takes it in beside cells of height 2, which gives -1 for
  // uneven ground.
  EXPECT_EQ(stages.getRectHeight({4, 3}, 1, 1), 5);
  EXPECT_EQ(stages.getRectHeight({0, 0}, 4, 4), 2);
  EXPECT_EQ(stages.getRectHeight({3, 2}, 2, 2), -1);
  // The far border is outside: 63.5 is in the last column, 64 is not.
  EXPECT_TRUE(stages.isPosInStage(63.5f, 31.5f));
  EXPECT_FALSE(stages.isPosInStage(64, 1));

  // A block of 3 steps on floor 2 at (6, 6); an add and a remove of the same run-time bit in one call leave none.
  Lua(R"(StageManager.Instance:updateDynamicBlocks({{2, 6, 6, 3, 4, 1, 1}, {0, 7, 7, 1, 0, 2, 1}, {0, 7, 7, 1, 0, 2, 0}}))");
  // A block's seven numbers are floor, x, z, height, mask, run-time mask, and 1 to add or 0 to
  // remove.
  float height = 0;
  ASSERT_TRUE(stages.GetHeightOfPosition(Vec3(6.5f, 0, 6.5f), height));
  EXPECT_EQ(height, 2) << "floors off leave the blocks out";
  stages.setFloorEnable(true);
  stages.setFloorIndex(2);
  stages.GetHeightOfPosition(Vec3(6.5f, 0, 6.5f), height);
  // The ground's 2, two floors of 5 and the block's 3 make 15.
  EXPECT_EQ(height, 2 + 2 * 5 + 3);
  EXPECT_TRUE(stages.checkRuntimeMaskXZ(2, 6, 6, 1));
  EXPECT_EQ(stages.getMaskXZ(2, 6, 6, true), 4);
  EXPECT_FALSE(stages.checkRuntimeMaskXZ(0, 7, 7, 2));
  // One call with three entries leaves the stamp at 3, the remove counted like the adds.
  EXPECT_EQ(stages.getCellDynamicStamp(), 3);
  EXPECT_GE(stages.multiAddonBlockManager()->GetMaxFloor(), 2);
  // The scripts may hold the block manager, but reach the blocks only through the stage manager.
  EXPECT_TRUE(
      Lua<bool>("local blocks = StageManager.Instance.multiAddonBlockManager "
                "return blocks ~= nil and not pcall(function() return blocks:GetStamp() end) "
                "and not pcall(function() return blocks:GetMaxFloor() end)"));
  // Nor do they reach the two switches kept for the debug drawing and the host's lift.
  EXPECT_FALSE(Lua<bool>("return pcall(function() return StageManager.ShowLODMeshRange end)"));
  // Reading the field must raise an error; a plain nil would make pcall return true.
  EXPECT_FALSE(Lua<bool>("return pcall(function() return StageManager.ModifyTag_1_12 end)"));
  // With floors off and the block taken out again, the batch queries below see the painted ground
  // alone.
  stages.setFloorEnable(false);
  Lua(R"(StageManager.Instance:updateDynamicBlocks({{2, 6, 6, 3, 4, 1, 0}}))");

  // Batch queries write into a named global table.
  Lua("Heights = {} Tbl_CellTypes = {}");
  // Cells are read as pairs of x and z, so the lone 9 at the end is dropped and two heights come
  // back.
  Lua(R"(StageManager.Instance:GetRealCellHeight({3, 4, 0, 0, 9}, 0, -1, "Heights"))");
  EXPECT_EQ(Lua<std::string>("return table.concat(Heights, ',')"), "5,2");
  EXPECT_EQ(Lua<std::string>("return table.concat(StageManager.Instance:GetCellHeight({3, 4, 1, 1}), ',')"), "5,2");
  Lua(R"(StageManager.Instance:getCellTypess({3, 4}))");
  EXPECT_EQ(Lua<int>("return #Tbl_CellTypes"), 1);

  stages.destroy();
  EXPECT_FALSE(stages.GetArea(Vec3(15, 0, 15), 1).has_value());
  EXPECT_EQ(stages.stageID(), -1);
  EXPECT_FALSE(stages.tryLoad());
}

TEST_F(StageQueriesTest, SightCountsAndSliceSizeSetTheirNeighbours) {
  StageManager& stages = Stages();
  BootStage();
  // The result tells whether the count changed. It is 3 already, so this gives false; later 5 is
  // cut to 2, which still differs from 1 and gives true.
  EXPECT_FALSE(stages.SetSightCount(3));
  // Lowering the maximum pulls the current count of 3 down with it.
  EXPECT_TRUE(stages.SetSightCountMax(2));
  EXPECT_EQ(stages.GetSightCount(), 2);
  EXPECT_TRUE(stages.SetSightCount(1));
  EXPECT_TRUE(stages.SetSightCount(5));
  EXPECT_EQ(stages.GetSightCount(), 2) << "clamped to the maximum";
  // The creator has a ceiling of its own and cuts 5 to 3.
  stages.GetLocalActorCreator()->SetSightCountMax(5);
  EXPECT_EQ(stages.GetLocalActorCreator()->SightCountMax(), 3);
  stages.SetSliceSize(14);
  EXPECT_EQ(Actor::SERVER_DISTANCE, 80);
  EXPECT_EQ(Actor::DefaultVisibleLod, 16);
}

TEST_F(StageQueriesTest, ThePhysicsAndTheCamerasReachTheLoadedStage) {
  StageManager& stages = Stages();
  BootStage();
  const Vec3 eye(10.5f, 10, 10.5f);
  // The eye is 8 units above the ground and the ray is slanted, so it travels about 8.4 units: a
  // length of 50 reaches the terrain, 5 does not.
  const auto [hit, point] = Physics::RaycastScene(Ray(eye, Normalized(Vec3(0.3f, -1, 0.013f))), 50);
  ASSERT_TRUE(hit) << "the terrain of the loaded stage";
  EXPECT_NEAR(point.y, 2, 0.01f);
  EXPECT_FALSE(Physics::RaycastScene(Ray(eye, Normalized(Vec3(0.3f, -1, 0.013f))), 5).first) << "beyond the length";
  // A miss returns the ray's origin as its point.
  EXPECT_EQ(Physics::RaycastScene(Ray(eye, Normalized(Vec3(0.3f, 1, 0))), 50), std::pair(false, eye));

  // A camera mode that asks for the centre of the levels of detail gets the host's again.
  stages.SetHostPlayer(Host({2, 0, 2}));
  LodCalculator::Instance().SetRenderLodDatum(nullptr, 5, 2.5f);
  Step();
  // This is the host's own transform, at distance 0 from the centre once the host is the centre
  // again, hence level 0.
  Transform& near = *stages.HostTransform();
  EXPECT_EQ(TransformLod::GetRenderLod(near), LodCalculator::kLodWithoutCenter);
  CameraHooks::Instance().refreshLodCenter();
  Step();
  EXPECT_EQ(TransformLod::GetRenderLod(near), 0);

  stages.destroy();
  EXPECT_FALSE(Physics::RaycastScene(Ray(eye, Normalized(Vec3(0.3f, -1, 0.013f))), 50).first) << "no stage, no terrain";
}

TEST_F(StageQueriesTest, TheFarMeshCullRangeIsDrawnAsATranslucentSphereAroundTheHost) {
  StageManager& stages = Stages();
  BootStage();
  stages.SetHostPlayer(Host({20, 2, 10}));
  Step();
  const float radius = StageManager::Instance().LodMeshCull.z;
  EXPECT_FLOAT_EQ(radius, 30);
  const auto spheres = [] {
    std::vector<GizmoShape> found;
    for (const GizmoShape& shape : Gizmos::Recorded()) {
      // Wire spheres are gathered too, so that one drawn by mistake would spoil the count or the
      // kind checked below.
      if (shape.kind == GizmoShape::Kind::Sphere || shape.kind == GizmoShape::Kind::WireSphere) found.push_back(shape);
    }
    return found;
  };
  // Drops whatever the frames before have recorded.
  Gizmos::Clear();
  stages.OnDrawGizmos();
  EXPECT_TRUE(spheres().empty()) << "off unless switched on";
  StageManager::ShowLODMeshRange = true;
  const Color before = Gizmos::CurrentColor();
  stages.OnDrawGizmos();
  // The switch is static, so it goes off before the first assertion that could leave the test.
  StageManager::ShowLODMeshRange = false;
  ASSERT_EQ(spheres().size(), 1);
  const GizmoShape sphere = spheres()[0];
  EXPECT_EQ(sphere.kind, GizmoShape::Kind::Sphere);
  EXPECT_EQ(sphere.position, Vec3(20, 2, 10));
  EXPECT_FLOAT_EQ(sphere.extent.x, radius);
  EXPECT_EQ(sphere.color, Color(0, 0, 1, 0.6f));
  // Drawing in blue must not leak into what is drawn next.
  EXPECT_EQ(Gizmos::CurrentColor(), before);
  Gizmos::Clear();
}

TEST_F(StageQueriesTest, SlicesComeIntoSightAsTheHostCrossesThem) {
  StageManager& stages = Stages();
  BootStage();
  stages.SetSightCount(1);
  stages.SetHostPlayer(Host({2, 0, 2}));
  std::vector<std::string> heard;
  // Slices are 14 units wide, so the box from x = 40 to 50 lies in columns 2 and 3.
  const Ref<StaticGridBoundsItem> wide = stages.CreateStaticLocalActor(Vec3(40, 0, 1), Vec3(50, 0, 2));
  wide->onSliceActived = [&] { heard.push_back("in"); };
  wide->onSliceInactived = [&] { heard.push_back("out"); };
  Step();
  // The host's slice is column 0, row 0 with a sight of one slice: a rectangle of 2 by 2 slices from the corner.
  EXPECT_EQ(stages.GetLocalActorCreator()->SliceRect(), (Rect{0, 0, 28, 28}));
  EXPECT_TRUE(heard.empty());
  // x = 30 is column 2, and a sight of one slice shows columns 1 to 3. Back at x = 2 only columns
  // 0 and 1 show, and the box goes out.
  MoveHost({30, 0, 2});
  EXPECT_EQ(heard, std::vector<std::string>{"in"});
  MoveHost({40, 0, 2});
  MoveHost({40.2f, 0, 2.2f});
  EXPECT_EQ(heard, std::vector<std::string>{"in"}) << "the box lies in two slices, yet comes once";
  MoveHost({2, 0, 2});
  EXPECT_EQ(heard, (std::vector<std::string>{"in", "out"}));
  // The callbacks write into the local `heard`, so the item goes before the test returns.
  stages.DestroyStaticLocalActor(*wide);
}

TEST_F(StageQueriesTest, AreasAreEnteredInOrderAndLeftNewestFirst) {
  StageManager& stages = Stages();
  BootStage();
  stages.BeginAreaManager();
  std::vector<std::string> heard;
  stages.AddListener([&](int id, bool entered) { heard.push_back(fmt::format("{}{}", entered ? "+" : "-", id)); }, 1);
  // Both areas are of kind 1, so this listener has to stay silent.
  stages.AddListener([&](int id, bool) { heard.push_back(fmt::format("kind 2 hears {}", id)); }, 2);
  stages.SetAreaManagerHostPlayer(Host({5, 0, 5}));
  MoveHost({15, 0, 15});
  // In the order the stage lists its areas, not by id.
  EXPECT_EQ(heard, (std::vector<std::string>{"+5", "+3"}));
  // A move inside both areas raises no second event.
  MoveHost({15.3f, 0, 15});
  MoveHost({30, 0, 30});
  EXPECT_EQ(heard, (std::vector<std::string>{"+5", "+3", "-3", "-5"}));
  EXPECT_EQ(stages.GetArea(Vec3(11, 0, 11), 1), std::optional(std::vector<int>{5}));
  EXPECT_EQ(stages.GetAreaNew(Vec3(21, 0, 21), 1), std::vector<int>{3});
}

TEST_F(StageQueriesTest, BlockRendersDrawTheCellsOfTheirMaskInOneMesh) {
  StageManager& stages = Stages();
  BootStage();
  const Ref<BlockRender> render = stages.CreateBlockRender(0, 0, 5, 5, 0x0400, "materials/block.mat");
  ASSERT_TRUE(render->GetMesh());
  // Six marked cells with 4 vertices and 2 triangles apiece: 24 vertices and 12 triangles.
  EXPECT_EQ(render->GetMesh()->VertexCount(), 24);
  EXPECT_EQ(render->GetMesh()->Indices().size(), 12 * 3);
  // The name carries the mask in decimal: 0x0400 is 1024.
  EXPECT_EQ(render->Renderer()->GetSceneObject()->Name(), "BlockRender_1024");
  // A material of the scripts' own, set before the load ends, stays.
  const Ref<Material> own = Material::WithShader("Quorvel/Unlit");
  render->SetUserMaterial(own);
  ASSERT_TRUE(StepUntil([&] { return render->Renderer()->Enabled(); }));
  // Further frames give a late load the chance to overwrite the script's material.
  Step(3);
  EXPECT_EQ(render->GetCurMaterial(), own);
  EXPECT_TRUE(stages.DestroyBlockRender(render));
  EXPECT_FALSE(render->Renderer());
  EXPECT_FALSE(stages.DestroyBlockRender(nullptr));
}

TEST_F(StageQueriesTest, ARenderDestroyedWhileItsMaterialLoadsHoldsNothing) {
  StageManager& stages = Stages();
  BootStage();
  const Ref<BlockRender> early = stages.CreateBlockRender(0, 0, 5, 5, 0x0400, "materials/block.mat");
  // Destroyed in the frame that made it, before a step could finish its load; `late` is destroyed
  // after its renderer came on.
  EXPECT_TRUE(stages.DestroyBlockRender(early));
  const Ref<BlockRender> late = stages.CreateBlockRender(0, 0, 5, 5, 0x0400, "materials/block.mat");
  ASSERT_TRUE(StepUntil([&] { return late->Renderer()->Enabled(); }));
  EXPECT_TRUE(stages.DestroyBlockRender(late));
  Step(3);
  const Ref<AnyAsset> material = ResourceManager2::Instance().LoadResourceSync("materials/block.mat");
  ASSERT_TRUE(material);
  // The one reference is that of the load just above, so neither render has kept its own.
  EXPECT_EQ(material->ReferenceCount(), 1);
  material->Release();
}

}  // namespace
}  // namespace quorvel
