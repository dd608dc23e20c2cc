/*
 * Checks the water of a stage: heights and distances measured from its surface, the filling of
 * basins, the meshes built from water cells, and the seeds that own ocean surfaces. The first
 * group works on a stage painted by hand, where each cell has a known type and height, so the
 * expected numbers can be worked out from the fixture. The sea tests use a generated island, and
 * the last test needs no stage at all. The queries depend on the loaded stage, and after its
 * destruction they answer as for dry ground.
 */
#include "animation/footing.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/post_effect_queue.h"
#include "scene/water/water_obj.h"
#include "scene/water/water_util.h"
#include "stage/stage_test.h"
#include "stage/water_levels.h"

namespace quorvel {
namespace {

constexpr float kNone = WaterLevels::INVALID_DISTANCE;
// The numbers are the cell types painted into the stage. They also end up in the names of the
// sounds, such as near_1.
constexpr int kLower = 1, kMiddle = 2, kOcean = 3;

/// A 16 by 16 stage of cells 2 wide, dry at height 12, with one cell of each kind of water and low ground at (0, 3)
/// and (15, 2).
class WaterTest : public test::StageTest {
 public:
  void SetUp() override {
    test::StageTest::SetUp();
    const auto asset = Blank(16, 16, 8);
    const auto painter = Edit(asset);
    // 16 * 16 cells. The later calls of paint overwrite single ones, so they have to follow this
    // loop.
    for (int i = 0; i < 256; ++i) painter->SetCellHeight(i, 12);
    const auto paint = [&](int x, int z, int type, int height) {
      painter->SetCellType(x, z, type);
      painter->SetCellHeight(x, z, height);
    };
    paint(4, 4, kLower, 10);
    paint(4, 6, kMiddle, 10);
    paint(10, 10, kOcean, 5);
    // Two cells that must count as dry in the queries: type 200 is no water type, and type 9 is
    // one but gets no entry in the list below.
    paint(12, 2, 200, 3);
    paint(13, 2, 9, 3);
    // Low dry ground on both borders.
    painter->SetCellHeight(0, 3, 2);
    painter->SetCellHeight(15, 2, 4);
    auto& infos = asset->water->editorWaterInfos.emplace();
    for (const auto& [type, depth] : {std::pair{kLower, WaterInfo::HeightType::Lower},
                                      {kMiddle, WaterInfo::HeightType::Middle},
                                      {kOcean, WaterInfo::HeightType::Ocean}}) {
      infos.push_back(MakeRef<WaterInfo>());
      infos.back()->cellType = type;
      infos.back()->waterHeight = depth;
      infos.back()->nearSound = fmt::format("near_{}", type);
    }
    // The painted stage has to be saved before it is loaded, since changes to the asset after this
    // line do not belong to what is on disk.
    Save(asset);
    Boot();
    stage = Load(1);
  }

  /// The centre of a cell, at a height.
  static Vec3 At(int x, int z, float y) { return {x * 2 + 1.0f, y, z * 2 + 1.0f}; }

  Ref<SceneData> stage;
};

// The surface is the cell's height plus an amount for its kind: 10 + 0.5 for the lower water, 10 +
// 1.5 for the middle one. At 10.8 the point is thus 0.3 above the first and 0.7 below the second.
TEST_F(WaterTest, HeightsAreMeasuredFromTheSurfaceOfTheCellsKindOfWater) {
  EXPECT_NEAR(WaterLevels::GetWaterHeight(At(4, 4, 10.8f)), 0.3f, 1e-5f);
  EXPECT_NEAR(WaterLevels::GetWaterHeight(At(4, 4, 9)), -1.5f, 1e-5f);
  EXPECT_NEAR(WaterLevels::GetWaterHeight(At(4, 6, 10.8f)), -0.7f, 1e-5f);
  // Above the ocean the camera is never under water.
  EXPECT_EQ(WaterLevels::GetWaterHeight(At(10, 10, 5.01f)), 0);
  // The ocean adds nothing to its cell height of 5. A point above it gets a plain 0 and not its
  // distance of 0.01, and a point exactly at 5 already gets the invalid value.
  EXPECT_EQ(WaterLevels::GetWaterHeight(At(10, 10, 5)), kNone);
  // Dry, outside the water types, and a water type without a description.
  for (const Vec2i& cell : {Vec2i(0, 0), Vec2i(12, 2), Vec2i(13, 2)}) {
    EXPECT_EQ(WaterLevels::GetWaterHeight(At(cell.x, cell.y, 3.2f)), kNone);
    // Without water this function gives 0, not the invalid value, so its result alone does not
    // tell a dry cell from an ocean cell.
    EXPECT_EQ(WaterLevels::GetWaterRealHeight(stage->ToCellIndexI(cell.x, cell.y)), 0);
  }
  EXPECT_EQ(WaterLevels::GetWaterRealHeight(stage->ToCellIndexI(4, 4)), 0.5f);
  // This overload takes a place in the world: (9, 13) lies in cell (4, 6), the middle water.
  EXPECT_EQ(WaterLevels::GetWaterRealHeight(9, 0, 13), 1.5f);
  EXPECT_EQ(WaterLevels::GetWaterRealHeight(stage->ToCellIndexI(10, 10)), 0);
  // Takes cell coordinates, unlike the call above, and measures from the cell's own ground: 10 -
  // 10.5 = -0.5.
  EXPECT_NEAR(WaterLevels::GetWaterHeightByXZ(4, 4), -0.5f, 1e-5f);
  EXPECT_NEAR(WaterLevels::GetWaterHeightByIndex(stage->ToCellIndexI(4, 6)), -1.5f, 1e-5f);
  // The scene's height with water reaches the surface.
  EXPECT_NEAR(GameScene::Instance().GetSceneHeight(9, 13, true), 11.5f, 1e-5f);
}

TEST_F(WaterTest, AMainCameraUnderWaterDisturbsTheScreenUntilItSurfaces) {
  GameGraphics& graphics = GameGraphics::Instance();
  Transform& camera = *graphics.MainCamCtrl()->GetTransform();
  PostEffectQueue2& chain = *graphics.MainCamCtrl()->ScreenEffectQueue;
  // Under water and above it alternate, so the effect has to be added and removed again at each
  // change. The last place lies far below the dry ground of height 12 and still does not count, as
  // no water is there.
  for (const auto& [place, under] :
       {std::pair{At(4, 4, 9), true}, {At(10, 10, 5.01f), false}, {At(4, 6, 10.8f), true}, {At(0, 0, 3), false}}) {
    camera.SetPosition(place);
    Step();
    EXPECT_EQ(graphics.MainCameraInWater, under) << place.x << " " << place.y;
    EXPECT_EQ(chain.GetEffect<ScreenDisturbance>() != nullptr, under);
  }
}

TEST_F(WaterTest, TheDistanceToWaterSearchesRingsOfCellsAroundThePoint) {
  Ref<WaterInfo> info;
  // Straight above the cell's own water: 13.5 - 10.5 = 3.
  EXPECT_NEAR(WaterLevels::GetWaterDistance(At(4, 4, 13.5f), info), 3, 1e-5f);
  EXPECT_EQ(info->cellType, kLower);
  // Below the surface the distance is 0 and never negative.
  EXPECT_EQ(WaterLevels::GetWaterDistance(At(4, 4, 10), info), 0);
  EXPECT_NEAR(WaterLevels::GetWaterDistance(At(4, 4, 16.9f), info), 5.9f, 1e-4f);
  // Two cells short of the water, 1.2 above its surface.
  EXPECT_NEAR(WaterLevels::GetWaterDistance(At(2, 4, 11.7f), info), 2.7f, 1e-5f);
  EXPECT_EQ(info->cellType, kLower);
  EXPECT_EQ(WaterLevels::GetWaterDistance(At(0, 14, 12), info), kNone);
  // The variable still held the lower water from the search before, so a search that finds nothing
  // must clear it.
  EXPECT_FALSE(info);
  // Footsteps hear the same.
  const IFootingGround* ground = FootingHooks::Instance().ground();
  ASSERT_TRUE(ground);
  const auto near = ground->FindNearWater(At(2, 4, 11.7f));
  ASSERT_TRUE(near);
  EXPECT_NEAR(near->distance, 2.7f, 1e-5f);
  EXPECT_EQ(near->nearSound, "near_1");
  EXPECT_TRUE(ground->CellAt(At(4, 4, 0)).isWater);
  EXPECT_EQ(ground->WaterOf(ground->CellAt(At(4, 6, 0)))->waterHeight, WaterFooting::Depth::Middle);
  // The ground for footsteps goes away with the stage, and the static queries must cope with
  // having no stage: invalid distances and a height of 0, with no access to old cells.
  StageManager::Instance().destroy();
  EXPECT_FALSE(FootingHooks::Instance().ground());
  EXPECT_EQ(WaterLevels::GetWaterDistance(At(4, 4, 10), info), kNone);
  EXPECT_EQ(WaterLevels::GetWaterHeight(At(4, 4, 10)), kNone);
  EXPECT_EQ(WaterLevels::GetWaterRealHeight(0), 0);
}

// Cell indices here are z * 8 + x. The connected low cells are 9, 10, 18 and 26. Cell (5, 5),
// index 45, is just as low but has no low neighbour, so the fill from (2, 2) does not reach it.
TEST_F(WaterTest, TheFloodFillTakesTheConnectedCellsAtOrBelowTheWater) {
  const auto asset = Blank(8, 8, 8);
  const auto basin = Edit(asset);
  for (int i = 0; i < 64; ++i) basin->SetCellHeight(i, 5);
  for (const Vec2i& cell : {Vec2i(1, 1), Vec2i(2, 1), Vec2i(2, 2), Vec2i(2, 3), Vec2i(5, 5)})
    basin->SetCellHeight(cell.x, cell.y, 2);
  const OrderedMap<int, uint8_t> filled = WaterUtil::CollectWaterCell(2, 2, 3, *basin, nullptr);
  std::vector<int> cells = filled.Keys();
  // Sorted because the order in which the fill visits the cells is not part of what is checked.
  std::ranges::sort(cells);
  EXPECT_THAT(cells, testing::ElementsAre(9, 10, 18, 26));
  EXPECT_EQ(filled.At(9), 2);

  // The start lies at 5, above the water level of 3, so there is nothing to fill.
  EXPECT_TRUE(WaterUtil::CollectWaterCell(0, 0, 3, *basin, nullptr).empty());
  // A callback that returns true stops the fill, and the cells gathered so far are dropped.
  EXPECT_TRUE(WaterUtil::CollectWaterCell(2, 2, 3, *basin, [](float) { return true; }).empty());
  asset->water->waterBlock = WaterBlock::CreateTarget();
  // Blocks cell (2, 2). A fill that starts there is empty, and one from (1, 1) gets only (1, 1)
  // and (2, 1), because the way to (2, 3) led through the blocked cell.
  asset->water->waterBlock->SetWaterBlock(18, 1);
  EXPECT_TRUE(WaterUtil::CollectWaterCell(2, 2, 3, *basin, nullptr).empty());
  EXPECT_EQ(WaterUtil::CollectWaterCell(1, 1, 3, *basin, nullptr).Count(), 2);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST_F(WaterTest, SurfacesDrawEdgeCellsAsQuadsAndTheInteriorAsRectanglesSplitAtTheMiddles) {
  const int node = StageUnits::XZDToID(0, 0, 1);
  // An edge cell becomes a grid of 3 by 3 vertices, that is four quads with 6 indices each: 24.
  // The cell lies in the first quarter of its node, so the other three lists stay empty.
  const auto single = WaterUtil::FillPatchMeshDataNew(node, std::array{stage->ToCellIndexI(2, 2)}, 2, 0, 6, nullptr);
  EXPECT_EQ(single->vertices.size(), 9);
  EXPECT_EQ(single->subTriangles0.size(), 24);
  EXPECT_TRUE(single->subTriangles1.empty() && single->subTriangles2.empty() && single->subTriangles3.empty());
  // The centre stands over the cell, half a step above the water's level.
  EXPECT_TRUE(std::ranges::count(single->vertices, Vec3(5, 6.5f, 5)));

  std::vector<int> block;
  for (int z = 2; z < 6; ++z) {
    for (int x = 2; x < 6; ++x) block.push_back(stage->ToCellIndexI(x, z));
  }
  const auto square = WaterUtil::FillPatchMeshDataNew(node, block, 2, 0, 6, nullptr);
  // The block of 4 by 4 cells straddles the middle of the node, so each quarter gets 2 by 2 of
  // them: three edge cells with 24 indices and one interior cell as a rectangle with 6. Without
  // the split, the 2 by 2 interior could not be divided among the quarters.
  for (int q = 0; q < 4; ++q) EXPECT_EQ(square->SubTriangles(q).size(), 3 * 24 + 6) << q;
  EXPECT_TRUE(std::ranges::all_of(square->colors, [](const Color& color) { return color.r == 0 || color.r == 1; }));
  // Every dry neighbour is higher than the water, so the shore shows in red.
  EXPECT_TRUE(std::ranges::count_if(square->colors, [](const Color& color) { return color.r == 1; }));

  // The same cells at level of detail 1: coarse surfaces carry no shore.
  const auto coarse = WaterUtil::FillPatchMeshDataNew(0, block, 2, 1, 6, nullptr);
  EXPECT_TRUE(std::ranges::all_of(coarse->colors, [](const Color& color) { return color.r == 0; }));
  // Cells of the first column reach out beyond the stage.
  const auto first = WaterUtil::FillPatchMeshDataNew(node, std::array{stage->ToCellIndexI(0, 3)}, 2, 0, 6, nullptr);
  EXPECT_EQ(std::ranges::min(first->vertices, {}, &Vec3::x).x, -400);
}

// The node at (1, 0) covers the cells with x from 8 to 15 and z from 0 to 7. Its masks are two
// words of 32 bits, and a cell's bit is its local z * 8 + x: cell (9, 1) is local (1, 1), bit 9,
// and cell (15, 7) is bit 63, the last one of the second word.
TEST_F(WaterTest, OceanMeshesMaskTheCellsOfTheirOwnNodeOnly) {
  const auto water = MakeRef<WaterAsset>();
  const auto leaf = OceanMesh::CreateTarget();
  leaf->SetNodeID(StageUnits::XZDToID(1, 0, 1));
  // The last two entries are wrong on purpose: cell (2, 1) belongs to another node, and 999 lies
  // beyond the 256 cells. Each is skipped with one error, and neither sets a bit.
  leaf->cells = {stage->ToCellIndexI(9, 1), stage->ToCellIndexI(15, 7), stage->ToCellIndexI(2, 1), 999};
  const auto coarse = OceanMesh::CreateTarget();
  coarse->SetNodeID(0);
  coarse->SetLod(1);
  // An old mask on a coarse mesh, which must be removed, as only the finest level gets masks here.
  coarse->masks = {7};
  water->oceanMeshes = std::vector{leaf, coarse};
  WaterUtil::SetOceanMeshMasks(water);
  EXPECT_THAT(leaf->masks, testing::ElementsAre(1u << 9, 1u << 31));
  EXPECT_TRUE(coarse->masks.empty());
  EXPECT_EQ(log.TakeErrors("nodeX=1,nodeZ=0"), 1);
  EXPECT_EQ(log.TakeErrors("CellIndexToXZ(): index=999 stage:1"), 1);
}

TEST_F(WaterTest, ACellsDepthsDoNotDependOnTheOtherCellsOfTheBuild) {
  // Cells on both borders of the stage: the neighbours beyond one border must not stand in for cells of the other.
  const int node = StageUnits::XZDToID(0, 0, 1);
  // Index 2 * 16 + 15 = 47, while cell (0, 3) of the other border is 48. A neighbour looked up as
  // index + 1 would wrap around to that cell and give this one a wrong depth.
  const int far = stage->ToCellIndexI(15, 2);
  const auto alone = WaterUtil::FillPatchMeshDataNew(node, std::array{far}, 2, 0, 6, nullptr);
  const auto both = WaterUtil::FillPatchMeshDataNew(node, std::array{stage->ToCellIndexI(0, 3), far}, 2, 0, 6, nullptr);
  ASSERT_EQ(alone->vertices.size(), 9);
  for (size_t i = 0; i < alone->vertices.size(); ++i) {
    // Vertices are matched by position, because the second mesh holds those of both cells and
    // their indices need not agree.
    const auto same = std::ranges::find(both->vertices, alone->vertices[i]);
    ASSERT_NE(same, both->vertices.end());
    EXPECT_EQ(both->colors[same - both->vertices.begin()], alone->colors[i]) << i;
  }
  // Over its own top the water stands 2 steps of 2 units deep.
  EXPECT_TRUE(std::ranges::count(alone->colors, Color(0, 0, 0, 4)));
}

}  // namespace
}  // namespace quorvel

#include "engine/render/assets/mesh.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/water/water_obj.h"

namespace quorvel {
namespace {

using SeaTest = test::StageTest;

// Builds each surface once alone and once with cells gathered in one index for the whole run. The
// index may save work but must not change vertices, colours or triangles.
TEST_F(SeaTest, SurfacesBuiltWithOneGatheringOfOceanCellsAreThoseBuiltAlone) {
  const auto asset = sample::BuildIsland(1, 64);
  const auto painter = Edit(asset);
  // Two seeds that share the sea between them, west and east, so that a node on the line between them sees the
  // other's cells beside its own.
  std::vector<Ref<OceanMesh>> pieces;
  for (const int id : {1, 2}) {
    const auto seed = asset->water->oceanSeeds.emplace_back(MakeRef<OceanSeedData>());
    seed->id = id;
    seed->height = 2;
    for (int i = 0; i < 64 * 64; ++i) {
      // The rows are 64 cells long, so i % 64 is the column: those below 32 go to seed 1, the
      // others to seed 2. Index 100, for example, is column 36 and goes to seed 2.
      if (painter->GetCellType(i) == 1 && (i % 64 < 32) == (id == 1)) seed->oceanCells.push_back(i);
    }
    const OptionalList<Ref<OceanMesh>> built = WaterUtil::FillMeshDataNew(*painter, seed, nullptr);
    ASSERT_TRUE(built);
    for (const Ref<OceanMesh>& piece : *built) {
      // Coarser pieces are left out, so the comparison runs over the finest level.
      if (piece->lod() == 0) pieces.push_back(piece);
    }
  }
  ASSERT_GT(pieces.size(), 2u);
  // Lives across the whole loop on purpose: an index made anew for each piece would never show
  // what cells gathered earlier do to a later surface.
  OceanCellIndex gathered;
  int seedsMatter = 0;
  for (const Ref<OceanMesh>& piece : pieces) {
    const auto alone = WaterUtil::BuildMeshOf(*painter, *asset->water, *piece);
    const auto shared = WaterUtil::BuildMeshOf(*painter, *asset->water, *piece, &gathered);
    EXPECT_EQ(shared->vertices, alone->vertices) << piece->nodeID();
    EXPECT_EQ(shared->colors, alone->colors) << piece->nodeID();
    for (int quarter = 0; quarter < 4; ++quarter)
      EXPECT_EQ(shared->SubTriangles(quarter), alone->SubTriangles(quarter)) << piece->nodeID();
    // Built from the piece's own cells, without its seed. Where the colours differ, ocean cells
    // outside the node had an influence, and at least one such piece is needed, or the comparison
    // above would not touch that case.
    const auto seedless = WaterUtil::FillPatchMeshDataNew(*painter, piece->nodeID(), piece->cells,
                                                          WaterUtil::WATER_CELL_RECT, 0, piece->height, nullptr);
    seedsMatter += seedless->colors != alone->colors;
  }
  EXPECT_GT(seedsMatter, 0) << "no node has its seed's ocean beside it";
}

// A coarse node and its children can cover the same sea, so a node may draw just the quadrants
// that its child mask leaves to it. The test goes through the visible nodes and compares mesh,
// index count and renderer of each water object.
TEST_F(SeaTest, TheSeaIsExportedAndDrawnOnlyForTheQuadrantsThatNoChildDraws) {
  const auto asset = sample::BuildIsland(1, 64);
  const auto painter = Edit(asset);
  const auto seed = asset->water->oceanSeeds.emplace_back(MakeRef<OceanSeedData>());
  seed->id = 1;
  seed->height = 2;
  for (int i = 0; i < 64 * 64; ++i) {
    if (painter->GetCellType(i) == 1) seed->oceanCells.push_back(i);
  }
  // The surfaces have to be in the asset before it is saved, for the export to include them.
  asset->water->oceanMeshes = WaterUtil::FillMeshDataNew(*painter, seed, nullptr);
  ASSERT_TRUE(asset->water->oceanMeshes);
  // The levels below the coarsest that has terrain.
  std::set<int> levels;
  for (const auto& piece : *asset->water->oceanMeshes) levels.insert(piece->lod());
  EXPECT_THAT(levels, testing::ElementsAre(0, 1));
  Save(asset);
  const Handle<Camera> camera = BootAndLoad(1);
  camera->GetTransform()->SetLocalPose({10, 40, -20}, FromEuler(30, 20, 0));
  // Gives the nodes and their meshes several frames to load and settle before they are examined.
  Step(20);

  int drawn = 0;
  for (const Handle<SceneNode>& node : GameScene::Instance().VisibleList()) {
    for (const auto& [record, obj] : node->SceneObjs()) {
      const auto water = obj.As<WaterObj>();
      if (!water) continue;
      const Handle<MeshRenderer> renderer = water->Renderer();
      // Such a node leaves nothing for itself to draw, so its surface must be off, and its mesh is
      // not looked at.
      if (node->Lod() >= SceneConfig::visibleLod || node->NodeChildMask() == SceneNode::Mask_NONE) {
        EXPECT_FALSE(renderer->Enabled()) << node->ID();
        continue;
      }
      ASSERT_TRUE(renderer->SharedMesh());
      const int indices = static_cast<int>(renderer->SharedMesh()->Indices().size());
      // In spite of its name, TriangleCount gives the number of indices, three for each triangle.
      EXPECT_EQ(indices, water->TriangleCount());
      // A surface left without triangles is switched off and not drawn empty.
      EXPECT_EQ(renderer->Enabled(), indices > 0);
      drawn += renderer->Enabled();
      // The surface stands half a step above the sea's level.
      if (indices) {
        EXPECT_EQ(renderer->SharedMesh()->Positions()[0].y, 2.5f);
      }
    }
  }
  EXPECT_GT(drawn, 0);
}

TEST(WaterAssetUtil, SeedsTakeTheNextIdAndTakeTheirSurfacesWithThem) {
  const auto water = MakeRef<WaterAsset>();
  // On an asset without seeds or surfaces, and even with no asset for CreateSeed, the calls report
  // failure or 0.
  EXPECT_FALSE(WaterAssetUtil::DeleteSeed(water, 1));
  EXPECT_FALSE(WaterAssetUtil::CreateSeed(nullptr));
  EXPECT_EQ(WaterAssetUtil::RemoveMeshData(water, 1), 0);
  const Ref<OceanSeedData> first = WaterAssetUtil::CreateSeed(water);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(first->maxLod, -1);
  // A null entry in the list has to be passed over by the searches and by the choice of the next
  // id.
  water->oceanSeeds.insert(water->oceanSeeds.begin(), nullptr);
  water->oceanSeeds.push_back(MakeRef<OceanSeedData>());
  water->oceanSeeds.back()->id = 7;
  // The next id is the highest one plus 1, here 7 + 1, and not derived from the number of entries.
  // Gaps such as 2 to 6 stay free.
  EXPECT_EQ(WaterAssetUtil::CreateSeed(water)->id, 8);
  EXPECT_EQ(WaterAssetUtil::GetSeed(water, 7), water->oceanSeeds[2]);
  EXPECT_FALSE(WaterAssetUtil::GetSeed(water, 2));

  std::vector<Ref<OceanMesh>> pieces(3);
  // Gives the three pieces the seeds 7, 1 and 7, so that removing seed 7 has to take out the first
  // and the last and keep the middle one.
  for (int i = 0; auto& piece : pieces) (piece = OceanMesh::CreateTarget())->seedID = i++ == 1 ? 1 : 7;
  WaterAssetUtil::AddMeshDatas(water, {pieces[0]});
  WaterAssetUtil::AddMeshDatas(water, {pieces[1], pieces[2]});
  // The second call appends to the first one's pieces and keeps their order.
  EXPECT_EQ(*water->oceanMeshes, pieces);
  const auto* before = water->oceanMeshes->data();
  EXPECT_EQ(WaterAssetUtil::RemoveMeshData(water, 3), 0);
  // When no surface matches, the list must be left as it is, and the unchanged address shows that
  // it was not built anew.
  EXPECT_EQ(water->oceanMeshes->data(), before);
  EXPECT_FALSE(WaterAssetUtil::DeleteSeed(water, 3));
  EXPECT_EQ(water->oceanSeeds.size(), 4);

  EXPECT_TRUE(WaterAssetUtil::DeleteSeed(water, 7));
  // The null entry and the seeds 1 and 8 remain. The two surfaces of seed 7 went with it, so just
  // the piece of seed 1 is left.
  EXPECT_EQ(water->oceanSeeds.size(), 3);
  EXPECT_FALSE(WaterAssetUtil::GetSeed(water, 7));
  EXPECT_EQ(*water->oceanMeshes, std::vector{pieces[1]});
}

}  // namespace
}  // namespace quorvel
