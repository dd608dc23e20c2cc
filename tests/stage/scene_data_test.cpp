/*
 * Checks the geometry and lookups worked out from a stage: tree ids, cell heights, monster groups
 * and the terrain mesh. Each test prepares a small asset, wraps it with Edit and asks the
 * resulting scene data, or a mesher built on it, for answers worked out by hand. Cells are
 * addressed by index or by x and z, and what lies outside the grid is refused or answered with a
 * fallback depending on the call.
 */
#include "engine/render/assets/mesh.h"
#include "foundation/helpers/mesh_data.h"
#include "scene/terrain/terrain_mesher.h"
#include "stage/export/terrain_records.h"
#include "stage/stage_test.h"

namespace quorvel {
namespace {

using SceneDataTest = test::StageTest;
using testing::ElementsAre;

TEST_F(SceneDataTest, TheTreeFollowsFromTheStagesSize) {
  const auto stage = Edit(Blank(1000, 600, 16));
  const AssetDataBase& sizes = stage->Data();
  // 1000 / 16 and 600 / 16 round up to 63 and 38 patches. Levels 0 to 6 of a four-way tree hold
  // 5461 nodes, and the 1365 above the last level can be split.
  EXPECT_THAT((std::array{sizes.Depth, sizes.MaxNodeCount, sizes.MaxSplitCount, sizes.PatchXCount, sizes.PatchZCount}),
              ElementsAre(6, 5461, 1365, 63, 38));
  EXPECT_EQ(sizes.SceneSize, 2048);
  // The levels above depth 2 hold 1 + 4 ids, and row 3, column 3 of the 4 by 4 level adds 15,
  // which gives 20.
  EXPECT_EQ(StageUnits::XZDToID(3, 3, 2), 20);
  EXPECT_THAT(*stage->GetChildrenIDs(4), ElementsAre(15, 16, 19, 20));
  EXPECT_EQ(stage->GetParentID(19), 4);
  // Positions far outside, even infinite ones, are clamped to the last node instead of overflowing
  // the conversion to an integer.
  EXPECT_EQ(stage->GetOwnerID(1e30f, kInfinity), 5460);
  // The point is at the middle of the 2048 wide scene, so with its extent it reaches into both
  // halves and only the root holds it.
  EXPECT_EQ(stage->GetOwnerID(1024.0f, 10.0f, 4.0f), 0);
  // A node at depth 4 is 2048 / 16 = 128 wide and holds a size of 100; one at depth 5, with 64,
  // would not.
  EXPECT_EQ(stage->GetDepthBySize(100, 1), 4);
  // x is clamped to 0, so the index is that of the first cell in row 3 of 1000 cells.
  EXPECT_EQ(stage->ToCellIndexI(-5, 3), 3000);
}

TEST_F(SceneDataTest, HeightsBlendTowardsASingleStepAndClampAt255) {
  const auto stage = Edit(Blank(8, 8, 4));
  stage->SetCellHeight(3, 2, 1);
  stage->SetCellHeight(1, 2, 2);
  // Both points lie in the flat cell between the raised ones. Near the neighbour one step up the
  // height blends towards it; near the one two steps up it stays 0.
  EXPECT_NEAR(stage->GetHeightSmooth(5.9f, 5), 0.8f, 1e-5f);
  EXPECT_EQ(stage->GetHeightSmooth(4.1f, 5), 0);
  stage->SetCellHeight(0, 250);
  stage->SetBlock(0, 10);
  EXPECT_EQ(stage->GetRealCellHeight(0, 0, CellHeightType::All), 255);
  EXPECT_EQ(log.TakeErrors("heigh error!!, terrainHeight = 250, staticBlockHeight = 10"), 1);
}

TEST_F(SceneDataTest, AWriteOutsideTheGridAnswersFalse) {
  const auto stage = Edit(Blank(4, 4, 4));
  // The 4 by 4 grid has the indices 0 to 15, so these are the first ones outside at either end.
  for (const int index : {-1, 16}) {
    EXPECT_FALSE(stage->SetCellHeight(index, 1) || stage->SetCubeMask(index, 1) || stage->SetMask(index, 1) ||
                 stage->SetBlock(index, 1));
  }
  // By coordinates the answer is true even for x -1, so a caller cannot use this overload to find
  // out whether a cell lies inside.
  EXPECT_TRUE(stage->SetMask(-1, 2, 0x100));
  EXPECT_FALSE(stage->CheckRoom({1, 5}));
}

TEST_F(SceneDataTest, ABlockThatCannotBeReadIsGroundAtZero) {
  const auto stage = Edit(Blank(8, 8, 4));
  for (const auto& [x, z] : {std::pair(2, 2), {3, 2}, {2, 3}, {3, 3}}) stage->SetCellHeight(x, z, 9);
  // The block covers the four raised cells, and their height 9 is halved and cut to 4. A block
  // outside the stage answers 127, which is 255 halved in the same way.
  EXPECT_EQ(stage->GetHeightAndHole(1, 1, 1).h, 4);
  EXPECT_EQ(stage->GetHeightAndHole(9, 9, 1).h, 127);

  // Without a loader every read fails; the terrain builders still get an answer.
  const SceneData detached(MakeRef<EditorStageAssetData>(Blank(8, 8, 4)));
  const SceneData::BlockTop top = detached.GetHeightAndHole(1, 1, 1);
  EXPECT_EQ(top.h, 0);
  EXPECT_FALSE(top.hole);
}

TEST_F(SceneDataTest, TaskGroupsAreFoundWithoutCopyStages) {
  const auto stage = Blank(4, 4, 4);
  // The search has to pass over the missing asset and still reach the task groups.
  stage->copyStage = nullptr;
  const auto group = stage->taskAsset->task_monster.emplace_back(MonsterGroupTarget::CreateTarget(0, 1));
  int color = 0;
  EXPECT_EQ(Edit(stage)->GetMonsterGroup(group->GUID(), color), group);
  EXPECT_EQ(color, 8);
}

TEST_F(SceneDataTest, AGroupOfAnUnnamedTypeTakesTheColourAfterTheNamedOnes) {
  const auto stage = Blank(4, 4, 4);
  const auto group = stage->monsterGroup->monster_list.emplace_back(MonsterGroupTarget::CreateTarget(0, 1));
  const auto piece = stage->copyStage->copy_stage_list.emplace_back(CopyStageTarget::CreateTarget(0, 2));
  const auto imported = piece->import_monster.emplace_back(MonsterGroupTarget::CreateTarget(0, 3));
  const auto data = Edit(stage);
  using Type = MonsterGroupTarget::EditorType;
  using Piece = CopyStageTarget::CopyStageType;
  // An unnamed type gets colour 3 and an unnamed piece gives 7, whether the value lies above or
  // below the named ones. The relic piece also gives 7, so the colour does not tell those two
  // apart.
  const struct {
    Type type;
    Piece piece;
    int groupColor, importedColor;
  } cases[] = {{Type::Mob, Piece::Copy, 2, 6},
               {static_cast<Type>(7), Piece::Relic, 3, 7},
               {static_cast<Type>(-1), static_cast<Piece>(9), 3, 7}};
  for (const auto& [type, kind, groupColor, importedColor] : cases) {
    group->editor_type = type;
    piece->editor_type = kind;
    int color = -1;
    EXPECT_EQ(data->GetMonsterGroup(group->GUID(), color), group);
    EXPECT_EQ(color, groupColor);
    EXPECT_EQ(data->GetMonsterGroup(imported->GUID(), color), imported);
    EXPECT_EQ(color, importedColor);
  }
}

TEST_F(SceneDataTest, TopsAndWallsAreMergedAndALoneSideTileServesEveryStep) {
  const auto asset = sample::BuildIsland(1, 8, 8);
  asset->height->Reset(8, 8);
  asset->cubeMask->Reset(8, 8);
  asset->textureAsset->texture_side_list[0]->side_type = TextureSideType::Half;
  const auto stage = Edit(asset);
  stage->SetCellHeight(1, 1, 3);
  stage->SetCellHeight(2, 1, 3);
  // The hole keeps the last patch from being one quad: its top splits into 4 by 3 cells and a last
  // row of 3.
  stage->SetCubeMask(7, 7, CellUtil::CELL_HOLE);

  const TerrainMesher mesher(*stage, 0);
  const TerrrainMeshData terrain = mesher.ExportBuildMesh(false);
  using R = MeshPosData;
  EXPECT_THAT(terrain.top[1].datas, ElementsAre(R{4, 0, 0, 0, 4, 4}));
  EXPECT_THAT(terrain.top[3].datas, ElementsAre(R{4, 4, 0, 0, 4, 3}, R{4, 7, 0, 0, 3, 1}));
  // The two raised cells have equal heights, so there is no wall between them. Their long walls
  // merge into one of width 2 on each side, and the ends stay single, all 3 high.
  EXPECT_THAT(terrain.side[0].datas, ElementsAre(R{1, 1, 0, 2, 2, 0, 0, 3}, R{1, 2, 0, 3, 2, 0, 0, 3},
                                                 R{1, 1, 0, 0, 0, 1, 0, 3}, R{3, 1, 0, 1, 0, 1, 0, 3}));
  MeshData top, side;
  EXPECT_EQ(mesher.EditorModeBuildMesh(top, side), 3);
  EXPECT_EQ(side.VertexCount(), 4 * 8);
  EXPECT_EQ(side.GetData<Vec4>(MeshData::UV1)->at(4), Vec4(0, 0, 0.125f, 0.0625f));

  const auto plainTop = MakeRef<Mesh>(), plainSide = MakeRef<Mesh>();
  mesher.UEBuildMesh(*plainTop, *plainSide);
  // This build merges nothing: each of the 64 cells has its own four vertices, the hole included.
  // The walls are 6 cell sides of 3 steps, with 4 vertices for each step.
  EXPECT_EQ(plainTop->VertexCount(), 64 * 4);
  EXPECT_EQ(plainSide->VertexCount(), 6 * 3 * 4);
}

TEST_F(SceneDataTest, WallsBetweenTwoHolesAreHiddenAndOthersFaceTheLowerSide) {
  const auto asset = sample::BuildIsland(1, 8, 8);
  asset->height->Reset(8, 8);
  asset->cubeMask->Reset(8, 8);
  const auto stage = Edit(asset);
  stage->SetCellHeight(1, 1, 2);
  // The two heights differ, so there is a one-step drop between the cells for the hole rule to
  // hide, and the long walls cannot merge.
  stage->SetCellHeight(2, 1, 1);
  stage->SetCubeMask(1, 1, CellUtil::CELL_HOLE);
  stage->SetCubeMask(2, 1, CellUtil::CELL_HOLE);

  // The walls are copied into a vector because the exported mesh is a temporary; a reference into
  // it would dangle after this line.
  const std::vector<MeshPosData> walls = TerrainMesher(*stage, 0).ExportBuildMesh(false).side.at(0).datas;
  using R = MeshPosData;
  using S = TerrainMesher::Side;
  // Rows first, each cell's two sides in turn; then columns. The wall from (1, 1) down to (2, 1) is between holes.
  EXPECT_THAT(walls, ElementsAre(R{1, 1, 0, S::SIDE_Z_NEG, 1, 0, 0, 2}, R{1, 2, 0, S::SIDE_Z, 1, 0, 0, 2},
                                 R{2, 1, 0, S::SIDE_Z_NEG, 1, 0, 0, 1}, R{2, 2, 0, S::SIDE_Z, 1, 0, 0, 1},
                                 R{1, 1, 0, S::SIDE_X_NEG, 0, 1, 0, 2}, R{3, 1, 0, S::SIDE_X, 0, 1, 0, 1}));
}

}  // namespace
}  // namespace quorvel
