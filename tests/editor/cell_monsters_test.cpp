/*
 * Checks how the stage editor fills patches with monsters from brushes, and how it trims, removes
 * and saves what was painted. Load must come first: it boots the editor with a scripted radius
 * table and gives a blank stage one monster group per patch. Paint then makes a brush and a layer
 * record, and BrushCellMonster turns the brush's entries into points in that record and objects in
 * the scene. The tests compare the record, the scene and the error log; the last one also installs
 * a host for undo and files.
 */
#include <climits>

#include "editor/editor_host.h"
#include "editor_test.h"
#include "engine/assets/asset_file.h"
#include "engine/base/files.h"
#include "foundation/editing/editor_adapter.h"
#include "scene/scene_obj.h"

namespace quorvel {
namespace {

/// A stage editor whose monster templates have a radius of 0.5, except 97 (a whole 3), 98 (not a number) and 99
/// (none).
class CellMonsters : public test::EditorTest {
 public:
  StageEditor& Load(int xCells = 32, int zCells = 32) {
    // The script compares ids as strings, so the editor has to pass the template id as text for 97
    // to 99 to get their special answers; the key is ignored.
    BootEditor({{"scripts/EditorUse/EditorDataHelper.lua",
                 "EditorHelper = { GetData = function(t, id, key)\n"
                 "  if id == '99' then return nil end\n"
                 "  if id == '98' then return 'wide' end\n"
                 "  if id == '97' then return 3 end\n"
                 "  return 0.5 end }"}});
    editor = EditorRoot::GetStageEditor();
    StageSettings settings;
    settings.id = 1;
    settings.xCount = xCells;
    settings.zCount = zCells;
    settings.patchSize = 16;
    // With 16 cells of 2 units to a patch, each patch is 32 units wide, which the position checks
    // rely on.
    settings.cellSize = {2, 1, 2};
    editor->LoadStage(EditorStageAsset::CreateBlank(settings), nullptr);
    const AssetDataBase& data = editor->GetSceneData()->Data();
    for (int i = 0; i < xCells * zCells; ++i) editor->GetSceneData()->SetEditorMask(i, 1);  // the brushes' mask
    // The list is indexed by patch, so it needs exactly one group for each: 4 for the default 32
    // by 32 cells, 8 for 64 by 32.
    auto& groups = editor->cell_monster_asset()->index_monster_lists.emplace();
    for (int i = 0; i < data.PatchXCount * data.PatchZCount; ++i)
      groups.push_back(CellMonsterGroupTarget::CreateTarget(0, 0));
    return *editor;
  }

  Ref<CellMonsterGroupTarget> Group(int patch) const {
    return editor->cell_monster_asset()->index_monster_lists->at(patch);
  }

  /// A brush with an entry for each (template, count), and the record of layer 0 that it paints in the patch.
  Ref<CellMonsterTarget> Paint(std::initializer_list<std::pair<int, int>> entries, int patch = 0) {
    brush = editor->CreateMonsterBrushTarget();
    for (const auto& [tid, count] : entries) {
      const Ref<CellMonsterBrushData> entry = editor->AddMonsterBrushData(brush);
      entry->npc_tid = tid;
      entry->npc_count = count;
    }
    // A layer that is taken keeps its record, so a second Paint of the same patch would return the
    // earlier record with the earlier brush's id.
    StageEditor::AddCellMonsterTarget(Group(patch), 0, brush->brush_id);
    return StageEditor::GetCellMonster(Group(patch), 0);
  }

  static std::vector<int> Ids(const Ref<CellMonsterTarget>& target) {
    std::vector<int> ids;
    for (const auto& point : target->point_list) ids.push_back(point->npc_id);
    return ids;
  }

  // The brush of the latest Paint, kept so that a test can change its entries between fills.
  Ref<CellMonsterBrushTarget> brush;
};

TEST_F(CellMonsters, AFillPlacesTheLastEntryFirstApartAndInsideThePatch) {
  Load();
  const Ref<CellMonsterTarget> target = Paint({{1001, 2}, {1002, 3}});
  editor->BrushCellMonster(brush, target, 0, Group(0));
  EXPECT_EQ(Ids(target), (std::vector<int>{1002, 1002, 1002, 1001, 1001}));
  for (size_t i = 0; i < target->point_list.size(); ++i) {
    const Ref<CellMonsterPointData>& point = target->point_list[i];
    EXPECT_GE(point->pos().x, 1);
    EXPECT_LE(point->pos().x, 32);
    EXPECT_GE(point->pos().z, 1);
    EXPECT_LE(point->pos().z, 32);
    EXPECT_EQ(point->ParentGUID(), target->GUID());
    EXPECT_TRUE(GameScene::Instance().GetObjByEditData(point));
    EXPECT_EQ(editor->FindMonsterGroup(point), target);
    for (size_t j = 0; j < i; ++j) {
      const Vec3 a = point->pos(), b = target->point_list[j]->pos();
      // Two radii of 0.5 keep the centres at least 1 apart, measured on the ground plane without
      // the height.
      EXPECT_GE(std::hypot(a.x - b.x, a.z - b.z), 1.0f);
    }
  }
  // The fill leaves the radius that it looked up in this table, keyed by template.
  EXPECT_EQ(editor->npc_radius.At(1001), 0.5);

  // A second fill replaces the points, and their objects leave the scene.
  const Ref<CellMonsterPointData> old = target->point_list[0];
  editor->BrushCellMonster(brush, target, 0, Group(0));
  EXPECT_EQ(target->point_list.size(), 5u);
  EXPECT_FALSE(GameScene::Instance().GetObjByEditData(old));
}

TEST_F(CellMonsters, AWholeRadiusIsANumberToo) {
  Load();
  const Ref<CellMonsterTarget> target = Paint({{97, 2}});
  editor->BrushCellMonster(brush, target, 0, Group(0));
  // The script returns the integer 3, not a float, and it must still be read as 3.0; two such
  // monsters then stand at least 3 + 3 = 6 apart.
  EXPECT_EQ(editor->npc_radius.At(97), 3.0);
  ASSERT_EQ(target->point_list.size(), 2u);
  const Vec3 a = target->point_list[0]->pos(), b = target->point_list[1]->pos();
  EXPECT_GE(std::hypot(a.x - b.x, a.z - b.z), 6.0f);
}

TEST_F(CellMonsters, ARefusedFillLeavesTheRecordAsItWas) {
  Load();
  const Ref<CellMonsterTarget> target = Paint({{1001, 2}});
  editor->BrushCellMonster(brush, target, 0, Group(0));
  // A copy of the list, so that a fill that changed the record in place would show up in the
  // comparisons below.
  const std::vector<Ref<CellMonsterPointData>> before = target->point_list;
  ASSERT_EQ(before.size(), 2u);

  // A count of 0 is refused with two messages, one naming the template and a general one.
  brush->monster_list[0]->npc_count = 0;
  editor->BrushCellMonster(brush, target, 0, Group(0));
  EXPECT_EQ(log.TakeErrors("笔刷中 npc 数量填写错误 npc_id1001"), 1);
  EXPECT_EQ(log.TakeErrors("配置怪点错误 请检查配置"), 1);
  EXPECT_EQ(target->point_list, before);

  brush->monster_list[0]->npc_count = 1;
  brush->monster_list[0]->npc_tid = 98;  // a radius that is no number
  editor->BrushCellMonster(brush, target, 0, Group(0));
  EXPECT_EQ(log.TakeErrors("配置怪点错误 请检查配置"), 1);
  // Empties the log of whatever else the bad radius reported, so that the next check sees only new
  // messages.
  log.TakeErrors();
  EXPECT_EQ(target->point_list, before);

  brush->monster_list[0]->npc_tid = 99;  // no radius: the fill stops without a word of its own
  editor->BrushCellMonster(brush, target, 0, Group(0));
  EXPECT_FALSE(log.Contains("配置怪点错误"));
  log.TakeErrors();
  EXPECT_EQ(target->point_list, before);

  // Without entries the total is 0, which is reported with a message of its own instead of the
  // general one.
  StageEditor::RemoveMonsterBrushData(brush, brush->monster_list[0]);
  editor->BrushCellMonster(brush, target, 0, Group(0));
  EXPECT_EQ(log.TakeErrors("怪物总数量为0 无法刷怪"), 1);
  EXPECT_EQ(target->point_list, before);
  for (const auto& point : before) EXPECT_TRUE(GameScene::Instance().GetObjByEditData(point));
}

TEST_F(CellMonsters, TheBrushMaskAndTheCellFlagsDecideWhereMonstersGo) {
  struct Case {
    int editorMask;
    size_t placed;
  };
  Load();
  const Ref<CellMonsterTarget> target = Paint({{1001, 3}});
  // The case that places three points runs first, so the 0 after it shows that a fill without a
  // fitting cell empties the record, unlike a refused fill, which keeps the old points.
  for (const Case c : {Case{1, 3}, Case{3, 0} /* shares the bit, but monsters are barred */, Case{2, 0}}) {
    for (int i = 0; i < 32 * 32; ++i) editor->GetSceneData()->SetEditorMask(i, c.editorMask);
    editor->BrushCellMonster(brush, target, 0, Group(0));
    EXPECT_EQ(target->point_list.size(), c.placed) << c.editorMask;
  }
  // The result is 1 for equal masks, 0 for 3 against 1, which share a bit but differ, and -1 for 2
  // against 1, which share none.
  EXPECT_EQ(StageEditor::CheckMask(1, 1), 1);
  EXPECT_EQ(StageEditor::CheckMask(3, 1), 0);
  EXPECT_EQ(StageEditor::CheckMask(2, 1), -1);
  // The masks share only the sign bit, so their common part is INT_MIN, a negative number, and the
  // result is -2.
  EXPECT_EQ(StageEditor::CheckMask(INT_MIN, INT_MIN | 1), -2);
}

TEST_F(CellMonsters, APatchIndexCountsRowsOfPatchXCount) {
  Load(64, 32);  // four patches across, two down
  // Patch 5 is 1 * 4 + 1, so column 1 and row 1, which starts at 32 units both ways.
  const Ref<CellMonsterTarget> target = Paint({{1001, 4}}, 5);
  editor->BrushCellMonster(brush, target, 5, Group(5));
  ASSERT_EQ(target->point_list.size(), 4u);
  for (const auto& point : target->point_list) {
    EXPECT_GE(point->pos().x, 33);
    EXPECT_LE(point->pos().x, 64);
    EXPECT_GE(point->pos().z, 33);
    EXPECT_LE(point->pos().z, 64);
    EXPECT_EQ(editor->FindMonsterGroupbyPos(point, point->pos()), target);
    // The position (5, 5) lies in patch 0, whose group has no record, so nothing is found even for
    // a point that belongs to patch 5.
    EXPECT_FALSE(editor->FindMonsterGroupbyPos(point, {5, 0, 5}));
  }
}

TEST_F(CellMonsters, TrimmingKeepsTheBrushCountOfEachMonster) {
  Load();
  const Ref<CellMonsterTarget> target = Paint({{1001, 2}, {1002, 0}});
  for (const int id : {7, 1001, 1001, 1001, 1001, 1002, 1002}) {
    // Adding points directly skips the search for a free place, so all seven can stand on one
    // spot.
    editor->AddCellMonsterData({4, 0, 4}, kOne, 0, id, target);
  }
  // Index 3 is the third 1001, the first one beyond the brush's count of 2.
  const Ref<CellMonsterPointData> removed = target->point_list[3];
  editor->ModifCellMonster(brush, target);
  // Monster 7 has no entry and goes, 1001 shrinks from four to two, and 1002 with a count of 0
  // keeps one point.
  EXPECT_EQ(Ids(target), (std::vector<int>{1001, 1001, 1002}));
  EXPECT_FALSE(GameScene::Instance().GetObjByEditData(removed));
}

TEST_F(CellMonsters, BrushesAndLayersKeepTheirRecordsTogether) {
  Load();
  const Ref<CellMonsterTarget> target = Paint({{1001, 1}});
  EXPECT_EQ(brush->brush_name, "<Brush-1>");
  EXPECT_EQ(brush->brush_mask, 1);
  EXPECT_EQ(editor->sel_brush_monster_target, brush);
  EXPECT_EQ(editor->GetBrushTarget(1), brush);
  EXPECT_EQ(brush->monster_list[0]->ParentGUID(), brush->GUID());
  EXPECT_EQ(brush->monster_list[0]->DataID(), 1);
  EXPECT_EQ(brush->monster_list[0]->level, 1);
  // This second brush gets id 2, which is then offered for the taken layer 0 and must not replace
  // the first brush's record there.
  EXPECT_EQ(editor->CreateMonsterBrushTarget()->brush_name, "<Brush-2>");

  StageEditor::AddCellMonsterTarget(Group(0), 0, 2);  // the layer is taken
  StageEditor::AddCellMonsterTarget(Group(0), 1, brush->brush_id);
  EXPECT_EQ(Group(0)->monster_list.size(), 2u);
  EXPECT_TRUE(StageEditor::HasLayer(Group(0), 1));
  EXPECT_EQ(StageEditor::GetCellMonster(Group(0), 0), target);
  StageEditor::AddCellMonsterTarget(Group(1), 0, brush->brush_id);
  editor->BrushCellMonster(brush, target, 0, Group(0));
  const Ref<CellMonsterPointData> point = target->point_list.at(0);

  // A record whose brush is gone makes the save ask; without a host that is a no.
  editor->RemoveMonsterBrushTarget(brush);
  // Removing a brush leaves its records in place: two layers in patch 0 and one in patch 1, and
  // the save reports each of them.
  EXPECT_FALSE(editor->GetBrushTarget(1));
  EXPECT_FALSE(editor->SaveCellMonster("Assets/cell_monster.asset"));
  EXPECT_EQ(log.TakeErrors("当前笔刷已经被删除但是没有清除相关数据 patch_index0"), 2);
  EXPECT_EQ(log.TakeErrors("当前笔刷已经被删除但是没有清除相关数据 patch_index1"), 1);

  // The removed brush is still held here, and its records are cleared from both patches together
  // with their scene objects; after that the save has nothing to ask.
  editor->RemoveCellMonsterByBrush(brush);
  EXPECT_TRUE(Group(0)->monster_list.empty());
  EXPECT_TRUE(Group(1)->monster_list.empty());
  EXPECT_FALSE(GameScene::Instance().GetObjByEditData(point));
  EXPECT_FALSE(editor->FindMonsterGroup(point));
  const Ref<CellMonsterAsset> saved = editor->SaveCellMonster("Assets/cell_monster.asset");
  ASSERT_TRUE(saved);
  // The save returns an asset of its own, not the one being edited.
  EXPECT_NE(saved, editor->cell_monster_asset());
  EXPECT_TRUE(editor->SaveCellMonsterBrush("Assets/cell_monster_brush.asset"));
}

TEST_F(CellMonsters, CellTypeBrushesNameColourAndClearTheirCells) {
  Load();
  const Ref<CellTypeBrushTarget> first = editor->CreateCellTypeBrushTarget();
  const Ref<CellTypeBrushTarget> second = editor->CreateCellTypeBrushTarget();
  EXPECT_EQ(second->brush_name, "<CellTypeBrush-2>");
  // Unlike a monster brush, a new cell type brush doesn't become the selected one.
  EXPECT_FALSE(editor->sel_brush_cell_type);
  EXPECT_EQ(editor->GetCellTypeBrushTarget(2), second);
  first->cell_type = 5;
  first->brush_color = Color{0, 1, 0, 1};
  // The colour is looked up by cell type, not by brush id, and a type without a brush gives white.
  EXPECT_EQ(editor->GetCellTypeBrushColor(5), first->brush_color);
  EXPECT_EQ(editor->GetCellTypeBrushColor(77), (Color{1, 1, 1, 1}));

  SceneData& data = *editor->GetSceneData();
  data.SetCellType(3, 5);
  data.SetCellType(4, 6);
  data.SetCellType(900, 5);
  // Cells of the brush's type 5 go back to 0 across the stage, which has 1024 cells, while the
  // cell of type 6 keeps its type.
  editor->RemoveCellTypeBrushTarget(first);
  EXPECT_EQ(data.GetCellType(3), 0);
  EXPECT_EQ(data.GetCellType(4), 6);
  EXPECT_EQ(data.GetCellType(900), 0);
  EXPECT_FALSE(editor->GetCellTypeBrushTarget(1));
  EXPECT_EQ(editor->SaveCellTypeBrush("Assets/cell_type_brush.asset")->cell_brush_list.size(), 1u);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST_F(CellMonsters, TheHostUndoesAFillAndSavesTheFile) {
  const Ref<EditorHost> host = MakeRef<EditorHost>(folder.Path("project/assets"));
  files::CreateFolder(host->AssetsFolder());
  host->Install();
  Load();
  const Ref<CellMonsterTarget> target = Paint({{1001, 3}});
  const Ref<CellMonsterAsset> asset = editor->cell_monster_asset();
  const std::string before = AssetToText(*asset);

  // The fill gets an undo group of its own. The asset has to be recorded before the fill changes
  // it, or the undo would have no earlier state to return to.
  EditorAdapter::IncrementCurrentGroup();
  const int group = EditorAdapter::GetCurrentGroup();
  EditorAdapter::RecordObject(asset, "Fill cell monsters");
  editor->BrushCellMonster(brush, target, 0, Group(0));
  EditorAdapter::SetDirty(asset);
  EditorAdapter::CollapseUndoOperations(group);
  ASSERT_EQ(target->point_list.size(), 3u);
  const std::string filled = AssetToText(*asset);
  ASSERT_TRUE(host->Undo());
  // The asset is fetched from the editor again and compared as text, so the check holds even if
  // undo puts another object in its place.
  EXPECT_EQ(AssetToText(*editor->cell_monster_asset()), before);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(AssetToText(*editor->cell_monster_asset()), filled);

  // The test itself creates only the assets folder, so the save has to provide the stage folder
  // below it.
  ASSERT_TRUE(editor->SaveCellMonster("Assets/stage/cell_monster.asset"));
  const std::string saved = files::ReadText(host->AssetsFolder() + "/stage/cell_monster.asset");
  EXPECT_NE(saved.find("1001"), std::string::npos);
  host->Uninstall();
}

}  // namespace
}  // namespace quorvel
