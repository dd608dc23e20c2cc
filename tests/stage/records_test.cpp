/*
 * Checks the rules the editable stage records keep when they are changed, copied, saved, validated
 * and exported. Most tests create records through CreateTarget or a blank stage, act on them
 * directly or by field name through reflection, and compare the result with the source. Identity
 * is the recurring concern: a copy keeps it, a clone gets a new one, and some parts stay shared
 * between both. Validation reports through the fixture's log, so its messages are matched as text
 * and must keep their exact wording.
 */
#include "engine/assets/asset_store.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "stage/export/combine_mesh_util.h"
#include "stage/export/grid_export.h"
#include "stage/records/editing/data_attribute.h"
#include "stage/records/mesh_records.h"
#include "stage/records/path_records.h"
#include "stage/records/spawns/monster_groups.h"
#include "stage/records/stage_assets.h"
#include "stage/records/stage_cinemas.h"
#include "stage/records/water_records.h"
#include "stage/stage_test.h"

namespace quorvel {
namespace {

using RecordsTest = test::StageTest;
using testing::ElementsAre;

// For yaws from 0 up, the byte is the angle from the yaw to 90, wrapped to one turn and scaled to
// 256 with the fraction cut. Yaw 180 gives -90, wrapped to 270, so 192. Yaw 1000 gives -910,
// wrapped to 170, so 120.9 and then 120.
TEST_F(RecordsTest, YawGivesTheDirectionByte) {
  const auto record = StageItemTarget::CreateTarget();
  for (const auto& [yaw, dir] : {std::pair(0.0f, 64),
                                 {90, 0},
                                 {180, 192},
                                 {270, 128},
                                 {360, 64},
                                 {89.9f, 0},
                                 {-10, 56},
                                 {-360, 255},
                                 {1000, 120}}) {
    record->SetRot({0, yaw, 0});
    EXPECT_EQ(record->dir(), dir) << yaw;
  }
}

TEST_F(RecordsTest, AFacingSetByNameGivesItsDirectionByte) {
  Pos pos;
  // Setting the field by name has to go through the same path as SetRot; a plain write to the
  // angle would leave the direction byte behind.
  reflect::TypeOf<Pos>().Find("rot")->Set(reflect::ViewOf(pos), 180);
  EXPECT_EQ(pos.rot(), 180);
  EXPECT_EQ(pos.dir(), 192);
}

TEST_F(RecordsTest, KeyedChangesRunBetweenTheHooksOfTheFirstInstaller) {
  std::vector<std::string> heard;
  EditorData::SetBeforeDataChange([&](std::string_view key, const auto&) { heard.push_back(fmt::format("<{}", key)); });
  // A hook is already installed, so this one is ignored; \"second\" must not appear in what was
  // heard.
  EditorData::SetBeforeDataChange([&](std::string_view, const auto&) { heard.push_back("second"); });
  EditorData::SetAfterDataChange([&](std::string_view key, const auto&) { heard.push_back(fmt::format("{}>", key)); });
  const auto kind = CellMonsterBrushData::CreateTarget(0, 7);
  // Out-of-range values are brought to the nearest limit instead of being refused: -0.2 becomes
  // 0.1, and 5 becomes 1.
  kind->SetData("proportion", -0.2f);
  kind->SetData("min_scale", 5.0f);
  // The before hook runs ahead of the conversion. A value of the wrong type is therefore
  // announced, then throws, and the after hook is not called; code that pairs the two hooks must
  // allow for that.
  EXPECT_THROW(kind->SetData("level", Vec3()), CastFailure);

  EXPECT_THAT(heard, ElementsAre("<proportion", "proportion>", "<min_scale", "min_scale>", "<level"));
  EXPECT_EQ(kind->proportion, 0.1f);
  EXPECT_EQ(kind->min_scale, 1);
  EXPECT_EQ(kind->brush_id, 7);
  EXPECT_EQ(reflect::ClassOf(*kind).Find("proportion")->Attribute<DataAttribute>()->Name(), "比重");
}

// Copy and Clone both make new child objects. A copy repeats the GUIDs of the group and its
// points, while a clone gets a new GUID and its points name it as their parent. The data id 3 and
// plain lists carry over in a clone.
TEST_F(RecordsTest, CopiesKeepIdentitiesAndClonesAdoptTheirChildren) {
  const auto group = MonsterGroupTarget::CreateTarget(0, 3);
  const auto point = MonsterPointData::CreateTarget(group->GUID(), 0);
  point->ctrl_id = 9;
  group->AddToList("point_list", point);
  group->AddToList("add_areaid", 4);

  const auto copy = Duplicates(group, Copying::Copy);
  const auto clone = Duplicates(group, Copying::Clone);
  EXPECT_EQ(copy->GUID(), group->GUID());
  EXPECT_NE(copy->point_list[0], point);
  EXPECT_EQ(copy->point_list[0]->GUID(), point->GUID());
  // Not every field follows a copy: the source point has 9 here and the copied point has the
  // default.
  EXPECT_EQ(copy->point_list[0]->ctrl_id, 0);
  EXPECT_NE(clone->GUID(), group->GUID());
  EXPECT_EQ(clone->DataID(), 3);
  EXPECT_EQ(clone->point_list[0]->ParentGUID(), clone->GUID());
  EXPECT_THAT(clone->add_areaid, ElementsAre(4));

  // A record made plainly has no identity until it copies one.
  const auto plain = MakeRef<MonsterPointData>();
  // This value marks a record without an identity. Copying from null leaves it in place, and
  // copying from a real record takes over that record's GUID.
  EXPECT_EQ(plain->GUID(), -123456);
  plain->CopyFrom(nullptr);
  EXPECT_EQ(plain->GUID(), -123456);
  plain->CopyFrom(point);
  EXPECT_EQ(plain->GUID(), point->GUID());

  group->SetPos(kOne);
  // A record of another type is no source for a point, so the position stays at zero without an
  // exception. The assets below are stricter and throw on a type mismatch.
  point->CopyFrom(group);
  EXPECT_EQ(point->pos(), kZero);
  EXPECT_THROW(MakeRef<HeightAsset>()->CopyFrom(MakeRef<MaskAsset>()), CastFailure);
}

// An optional list that was not set must not turn into an empty one on the way, whether by Clone,
// Copy or CopyFrom.
TEST_F(RecordsTest, AbsentListsAreCopiedAsAbsent) {
  EXPECT_FALSE(Duplicates(StagePathTarget::CreateTarget(0, 1), Copying::Clone)->points);
  EXPECT_FALSE(Duplicates(StageAreaTarget::CreateTarget(0, 1), Copying::Copy)->points);
  const auto monsters = MakeRef<CellMonsterAsset>();
  monsters->CopyFrom(MakeRef<CellMonsterAsset>());
  EXPECT_FALSE(monsters->index_monster_lists);
}

TEST_F(RecordsTest, ACutsceneConfigurationKeepsAbsentListsAbsentAndSharesOnlyItsPreconditions) {
  const auto config = MakeRef<StaticCinemaConfig>();
  config->id = 4;
  EXPECT_TRUE(config->autoPlay);
  EXPECT_TRUE(config->IsEmpty());
  // This list and the next exist but hold nothing, and the configuration still counts as empty.
  // Being present is not enough; a list needs an element.
  config->triggers.emplace();
  config->finishOthersIfFinish.emplace();
  EXPECT_TRUE(config->IsEmpty());
  config->triggers->push_back(MakeRef<StaticCinemaTrigger>());
  config->preconditions.emplace({MakeRef<PlayCinemaPrecondition>()});
  EXPECT_FALSE(config->IsEmpty());

  const Ref<StaticCinemaConfig> copy = config->CopyData();
  EXPECT_EQ(copy->id, 4);
  EXPECT_NE(copy->triggers->at(0), config->triggers->at(0));
  // The trigger is duplicated but the precondition is the same object, so changing a precondition
  // through the copy also changes the original.
  EXPECT_EQ(copy->preconditions->at(0), config->preconditions->at(0));
  // Present but empty and absent are different states, and the copy keeps both apart.
  EXPECT_TRUE(copy->finishOthersIfFinish && copy->finishOthersIfFinish->empty());
  EXPECT_FALSE(copy->finishOthersIfPlay || copy->playOthersIfFinish);
}

// The clone owns new monster group and path assets, so editing them leaves the source alone. The
// exported meshes are the same object in both roots, and a sub-asset that was missing, such as the
// block, stays missing.
TEST_F(RecordsTest, AStageRootsCloneDuplicatesItsSubAssetsUnderTheirNamesAndSharesItsExportedMeshes) {
  const auto stage = MakeRef<StageAsset>();
  stage->xCount = 8;
  stage->monsterGroup = MakeRef<MonsterGroupAsset>();
  stage->monsterGroup->SetName("monsters");
  stage->path = MakeRef<PathAsset>();
  stage->combineExport = MakeRef<ExportCombineAsset>();
  const Ref<StageAsset> clone = stage->Clone();
  EXPECT_EQ(clone->xCount, 8);
  ASSERT_TRUE(clone->monsterGroup && clone->path);
  EXPECT_NE(clone->monsterGroup, stage->monsterGroup);
  EXPECT_EQ(clone->monsterGroup->Name(), "monsters");
  EXPECT_NE(clone->path, stage->path);
  EXPECT_EQ(clone->combineExport, stage->combineExport);
  EXPECT_FALSE(clone->block);
}

TEST_F(RecordsTest, TheTwoFormsOfAStageRootSaveTheirSettingsAndABareRootSavesNothing) {
  const auto working = MakeRef<RunTimeStageAsset>();
  working->xCount = 8;
  const auto stored = MakeRef<RunTimeStageAsset>();
  stored->SaveData(working);
  EXPECT_EQ(stored->xCount, 8);
  const auto editorRoot = MakeRef<EditorStageAsset>();
  editorRoot->SaveData(working);
  EXPECT_EQ(editorRoot->xCount, 8);
  // The base class accepts the call but takes nothing over, so a new kind of root has to bring its
  // own SaveData to keep its settings.
  const auto bare = MakeRef<StageBaseAsset>();
  bare->SaveData(working);
  EXPECT_EQ(bare->xCount, 0);
}

TEST_F(RecordsTest, AStageSurvivesSavingWithItsIdentities) {
  const auto stage = Blank(8, 8, 4);
  const auto area =
      stage->stageArea->area_list.emplace_back(StageAreaTarget::CreateTarget(0, stage->stageArea->editor_area_id()));
  area->SetLod(3);
  area->stageAreaData->resurrects.emplace_back().player_pos.SetRot(180);
  area->stageAreaData->resurrects[0].id = 6;
  // Index 63 is the last cell of the 8 by 8 grid, so a mask cut short while saving would show up
  // here.
  stage->cellMonsterBrush->texture_mask[63] = 5;
  // A negative value shows that the editor mask keeps its sign through saving.
  Edit(stage)->SetEditorMask(3, 4, -77);
  Edit(stage)->SetBlock(5, 2);
  Save(stage);

  // A new store is used so that the asset is read from the folder instead of being answered with
  // the object still in memory.
  const auto stored = MakeRef<FolderStore>(AssetFolder())->Load<EditorStageAsset>(stage->Path());
  const auto loaded = stored->Clone();
  const StageAreaTarget& again = *loaded->stageArea->area_list.at(0);
  EXPECT_EQ(again.GUID(), area->GUID());
  EXPECT_EQ(again.lod(), 3);
  EXPECT_EQ(again.stageAreaData->ParentGUID(), area->GUID());
  EXPECT_EQ(again.stageAreaData->resurrects.at(0).player_pos.dir(), 192);
  EXPECT_EQ(again.stageAreaData->resurrects.at(0).id, 6);
  EXPECT_EQ(loaded->stageArea->editor_area_id(), 2);
  EXPECT_EQ(loaded->cellMonsterBrush->texture_mask[63], 5);
  EXPECT_EQ(Edit(loaded)->GetEditorMask(3, 4), -77);
  EXPECT_EQ(Edit(loaded)->GetBlock(5), 2);
  // Writing to the clone must leave the stored asset alone, which shows that the mask was
  // duplicated and not shared.
  Edit(loaded)->SetEditorMask(3, 4, 1);
  EXPECT_EQ(Edit(stored)->GetEditorMask(3, 4), -77);
}

TEST_F(RecordsTest, AWaterBlockCopyFollowsItsEditsOrElseItsStoredArrays) {
  const auto stored = WaterBlock::CreateTarget();
  const reflect::TypeInfo& type = reflect::ClassOf(*stored);
  // Reads the two parallel arrays by field name, so that the test sees what is stored and not what
  // the lookup answers.
  const auto arrays = [&](const WaterBlock& block) {
    return std::pair(type.Find("water_block_index")->Get<std::vector<int>>(reflect::View(block)),
                     type.Find("water_block_height")->Get<std::vector<uint8_t>>(reflect::View(block)));
  };
  // Position by position the arrays say 4 is 3, 9 is 0, 4 is 6 and 2 is 1. The later entry for
  // cell 4 wins, so the lookup answers 6.
  type.Find("water_block_index")->Set(reflect::View(*stored), std::vector<int>{4, 9, 4, 2});
  type.Find("water_block_height")->Set(reflect::View(*stored), std::vector<uint8_t>{3, 0, 6, 1});
  EXPECT_EQ(stored->GetWaterBlock(4), 6);

  // Read only, so the copy takes the stored arrays, as edits of its own: no repeated cell, no empty one.
  const auto copy = stored->CopyData().As<WaterBlock>();
  EXPECT_EQ(copy->GUID(), stored->GUID());
  // Cell 4 appears once with its last value and keeps its place before cell 2, so the order is not
  // by index. Cell 9 is dropped because its height is 0.
  EXPECT_EQ(arrays(*copy), std::pair(std::vector<int>{4, 2}, std::vector<uint8_t>{6, 1}));
  EXPECT_EQ(copy->GetWaterBlock(9), 0);

  // Edited, so the clone takes the lookup; a value of 0 that came with the arrays is not stored again.
  stored->SetWaterBlock(2, 0);
  stored->SetWaterBlock(7, 5);
  const auto clone = stored->CloneData().As<WaterBlock>();
  EXPECT_NE(clone->GUID(), stored->GUID());
  EXPECT_EQ(arrays(*clone), std::pair(std::vector<int>{4, 7}, std::vector<uint8_t>{6, 5}));
  // Edits live in the lookup until Update writes them to the record's own arrays; a clone taken
  // before that already contains them.
  stored->Update();
  EXPECT_EQ(arrays(*stored), arrays(*clone));

  // Unedited with a missing array: nothing is copied.
  const auto broken = WaterBlock::CreateTarget();
  // Indices without heights cannot be paired, so the result has two empty arrays and answers 0.
  type.Find("water_block_index")->Set(reflect::View(*broken), std::vector<int>{1, 2});
  const auto empty = broken->CopyData().As<WaterBlock>();
  EXPECT_EQ(arrays(*empty), std::pair(std::vector<int>{}, std::vector<uint8_t>{}));
  EXPECT_EQ(empty->GetWaterBlock(1), 0);
}

TEST_F(RecordsTest, TheRunTimeCombinedMeshesRefuseEveryEdit) {
  const auto exported = MakeRef<ExportCombineAsset>();
  exported->combineMesh.push_back({.vertices = {1, 2, 3}, .triangles = {0, 1, 2}});
  const auto source = MakeRef<ExportCombineAsset>();
  // Three meshes against one: a copy that took place before the refusal would change the size
  // checked at the end.
  source->combineMesh.resize(3);
  EXPECT_THROW(exported->CopyFrom(source), Failure);
  EXPECT_THROW(exported->CloneFrom(source), Failure);
  EXPECT_THROW(exported->SaveData(source), Failure);
  EXPECT_THROW(exported->SaveData(nullptr), Failure);
  EXPECT_THROW(exported->ExportData(), Failure);
  EXPECT_THROW(exported->CheckData(), Failure);
  // Each refusal leaves the asset as it was.
  ASSERT_EQ(exported->combineMesh.size(), 1u);
  EXPECT_EQ(exported->combineMesh[0].vertices, (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(exported->combineMesh[0].triangles, (std::vector<uint16_t>{0, 1, 2}));
}

// CheckData answers true when it found a problem, not when the data is in order; the task asset
// has nothing to report and answers false.
TEST_F(RecordsTest, ChecksReportEachProblem) {
  const auto stage = Blank(4, 4, 4);
  const auto group = stage->monsterGroup->monster_list.emplace_back(MonsterGroupTarget::CreateTarget(0, 8));
  group->SetNpcCount(2);
  // The null entry is reported by its position, 0, and the check goes on to the next one, whose
  // missing tid is reported with its id 5.
  stage->copyStage->copy_stage_list = {nullptr, CopyStageTarget::CreateTarget(0, 5)};
  stage->stagePath->path_list = {StagePathTarget::CreateTarget(0, 1)};

  EXPECT_TRUE(stage->monsterGroup->CheckData());
  EXPECT_TRUE(stage->copyStage->CheckData());
  EXPECT_TRUE(stage->stagePath->CheckData());
  EXPECT_FALSE(stage->taskAsset->CheckData());
  for (const char* line : {"保存怪物8 npc_id 未指定", "NpcCount:2, PointCount:0", "has null stage0",
                           "5this stronghold tid is null", "没有设置组id"}) {
    EXPECT_EQ(log.TakeErrors(line), 1) << line;
  }
}

TEST_F(RecordsTest, AGroupTypeOtherThanMonsterOrPointNamesNoNpcAndOnlyAMobIsCheckedForItsMob) {
  using Type = MonsterGroupTarget::EditorType;
  // Each row holds a type, the ids expected after both setters have run, and the number of log
  // lines expected from the check.
  const struct {
    Type type;
    int npcTid, mobId;
    size_t npcLines, mobLines;
  } cases[] = {{Type::Monster, 7, 0, 1, 0},
               {Type::Point, 7, 0, 1, 0},
               {Type::Mob, 0, 9, 0, 1},
               {static_cast<Type>(7), 0, 0, 0, 0}};
  for (const auto& [type, npcTid, mobId, npcLines, mobLines] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    const auto group = MonsterGroupTarget::CreateTarget(0, 4);
    group->editor_type = type;
    // Both setters are called for each type, and the one that does not belong to it has no effect:
    // a mob keeps npc_tid at 0, the two others keep mob_id at 0, and the unnamed type ignores
    // both.
    group->SetNpcTid(7);
    group->SetMobId(9);
    EXPECT_EQ(group->npc_tid, npcTid);
    EXPECT_EQ(group->mob_id, mobId);

    const auto asset = MakeRef<MonsterGroupAsset>();
    asset->monster_list = {group};
    // Both ids are written straight to the fields, past the setters, so that each check would have
    // something to report. Which line appears then depends on the type alone.
    group->npc_tid = -1;
    group->mob_id = 0;
    asset->CheckData();
    EXPECT_EQ(log.TakeErrors("保存怪物4 npc_id 未指定"), npcLines);
    EXPECT_EQ(log.TakeErrors("保存怪物4 mob_id 未指定"), mobLines);
  }
}

TEST_F(RecordsTest, AFullTableAnswersNone) {
  const auto groups = MakeRef<CombineAsset>();
  // The table holds 255 materials, numbered 0 to 254.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(groups->AddCombineMaterial(MakeRef<Material>()), i);
  // A material already in the table is found again even when the table is full. Only a new one is
  // refused, with an error and the value that stands for no entry; looking that value up gives
  // null.
  EXPECT_EQ(groups->AddCombineMaterial(groups->GetCombineMaterial(254)), 254);
  EXPECT_EQ(groups->AddCombineMaterial(MakeRef<Material>()), kNoTableEntry);
  EXPECT_EQ(log.TakeErrors("is full"), 1);
  EXPECT_FALSE(groups->GetCombineMaterial(kNoTableEntry));
}

TEST_F(RecordsTest, PlacementsAreSortedByQualityAndMerged) {
  const auto mesh = MakeRef<Mesh>();
  mesh->SetPositions(std::array{kRight});
  const auto group = CombineData::CreateTarget();
  for (const int level : {5, 3, 4, 3})
    group->posDatas.push_back({{10, 0, 0}, FromEuler(0, 90, 0), {2, 1, 2}, mesh, level});

  CombineMeshUtil::MeshTable table;
  EXPECT_EQ(CombineMeshUtil::ExportCombineMeshData(*group, kZero, table)[0].export_rot, 63);
  // Exporting sorts the placements from 5, 3, 4, 3 to 3, 3, 4, 5. The indices name the last
  // placement of each level: 1 for level 3 and 2 for level 4.
  EXPECT_EQ(std::pair(group->quality3Index, group->quality4Index), (std::pair<uint16_t, uint16_t>(1, 2)));
  const auto merged = CombineMeshUtil::EditorCombineMeshData(*group, {4, 0, 0}, 4);
  // The limit of 4 leaves out the placement of level 5, and each of the other three adds the
  // mesh's single vertex.
  ASSERT_EQ(merged.at(0)->vertices.size(), 3);
  // The vertex (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 0, -2), moved to (10,
  // 0, -2) and taken relative to the origin at x 4. The turn is float arithmetic, hence the
  // tolerance.
  EXPECT_LT(Distance(merged[0]->vertices[0], Vec3(6, 0, -2)), 1e-5f);
}

TEST_F(RecordsTest, TheGridExportHasItsLayoutAndClampsHeights) {
  const auto stage = Blank(3, 2, 1);
  // Terrain and block heights add up to 260 on this cell, which is logged and stored as 255, the
  // most a byte can hold.
  Edit(stage)->SetCellHeight(0, 250);
  Edit(stage)->SetBlock(0, 10);
  Edit(stage)->SetCellType(1, 200);
  SMap map, read;
  map.AssignFrom(SMap::StageData::FromStageAsset(*stage), "a", 2, 1);
  EXPECT_EQ(log.TakeErrors("260 steps"), 1);
  OctetsWriter writer;
  map.Marshal(writer);
  OctetsReader reader(writer.Data());
  read.Unmarshal(reader);
  // Reading back what was just written cannot notice a layout changed on both sides, so the size
  // in bytes is fixed as well.
  EXPECT_EQ(writer.Data().size(), 74);
  EXPECT_EQ(read.cells, map.cells);
  EXPECT_EQ(read.cells[0].height, 255);
}

}  // namespace
}  // namespace quorvel
