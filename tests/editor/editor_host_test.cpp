/*
 * Checks the editor's host, which stands behind the static EditorAdapter calls: undo steps, saving
 * and loading of assets, questions to the designer and the progress bar. The fixture installs a
 * host over a temporary project, and the tests edit a blank stage through the stage editor. An
 * undoable edit keeps one order: open a group, record the asset, change it, then collapse the
 * groups into one step. Results are judged by the asset's text, the files on disk and the host's
 * unsaved flag. StageSaveTest builds on this with a stage file set as the host's document.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "editor/editor_host.h"
#include "editor/stage_save.h"
#include "editor_test.h"
#include "engine/assets/asset_file.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "foundation/editing/editor_adapter.h"
#include "stage/records/cell_layers.h"

namespace quorvel {
namespace {

class EditorHostTest : public test::EditorTest {
 public:
  // The assets folder is made before the host is installed, and the host then answers the
  // EditorAdapter calls of the test and of the stage editor.
  EditorHostTest() : host(MakeRef<EditorHost>(folder.Path("project/assets"))) {
    files::CreateFolder(host->AssetsFolder());
    host->Install();
  }

  /// What the panel's button does: one undo step around the edit.
  Ref<StageAreaTarget> AddArea(Vec3 at) {
    EditorAdapter::IncrementCurrentGroup();
    EditorAdapter::SetCurrentGroupName("Add area");
    const int group = EditorAdapter::GetCurrentGroup();
    // Recorded before CreateArea, because undo returns to the state at the time of the record;
    // recorded afterwards, the new area would survive the undo.
    EditorAdapter::RecordObject(editor->stage_area_target(), "Add area");
    const Ref<StageAreaTarget> area = editor->CreateArea(at, StageEditor::Default);
    EditorAdapter::CollapseUndoOperations(group);
    return area;
  }

  Ref<EditorHost> host;
};

TEST_F(EditorHostTest, UndoRestoresTheBytesAndRedoRepeatsThem) {
  LoadBlank();
  const Ref<StageAreaTargetAsset> areas = editor->stage_area_target();
  const std::string before = AssetToText(*areas);
  AddArea({20, 0, 20});
  AddArea({40, 0, 40});
  const std::string after = AssetToText(*areas);
  ASSERT_NE(before, after);
  EXPECT_EQ(host->UndoSteps().size(), 2u);
  EXPECT_EQ(host->UndoName(), "Add area");

  // The hook runs once for each move that succeeds. Two undos and two redos leave four names here;
  // the third undo and the third redo find nothing and add none.
  std::vector<std::string> undone;
  host->afterUndoRedo = [&] { undone.push_back(EditorAdapter::GetCurrentGroupName()); };
  ASSERT_TRUE(host->Undo());
  ASSERT_TRUE(host->Undo());
  EXPECT_FALSE(host->Undo());
  EXPECT_EQ(AssetToText(*areas), before);
  EXPECT_TRUE(areas->area_list.empty());
  ASSERT_TRUE(host->Redo());
  ASSERT_TRUE(host->Redo());
  EXPECT_FALSE(host->Redo());
  EXPECT_EQ(AssetToText(*areas), after);
  EXPECT_EQ(undone, std::vector<std::string>(4, "Add area"));

  // A new edit forgets what could be redone.
  host->Undo();
  AddArea({60, 0, 60});
  EXPECT_FALSE(host->CanRedo());
}

TEST_F(EditorHostTest, AGridRecordedByItsCellsKeepsOnlyThoseAndUndoesAndRedoesExactly) {
  LoadBlank(64);
  const Ref<HeightAsset> heights = editor->GetSceneData()->GetHeightAsset();
  const std::span<uint8_t> cells = heights->Cells();
  ASSERT_EQ(cells.size(), 64u * 64u);
  // The pattern gives the cells used below distinct old values: cell 5 holds 5, cell 9 holds 2 and
  // cell 4000 holds 3. A cell restored to zero or to a neighbour's value would show.
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint8_t>(i % 7);
  const std::vector<uint8_t> original(cells.begin(), cells.end());
  // One step of two groups, as a stroke makes: the second writes a cell of the first again and a new one, and a
  // whole record of the mask grid comes after its cells had changed.
  const Ref<MaskAsset> masks = editor->GetSceneData()->GetMaskAsset();
  EditorAdapter::IncrementCurrentGroup();
  const int first = EditorAdapter::GetCurrentGroup();
  // Cell 9 is listed twice here and once more in the second group, when it already holds 200. Undo
  // has to end at its first value, 2, so the oldest record of a cell decides.
  EditorAdapter::RecordCells(heights, std::vector{5, 9, 9}, "Stage_Height_Undo");
  cells[5] = cells[9] = 200;
  EditorAdapter::RecordCells(masks, std::vector{3}, "Stage_Height_Undo");
  masks->Cells()[3] = 77;
  // The whole record already sees cell 3 at 77. Going back to it alone would leave 77 there, so
  // undo must pass on to the earlier cell record to reach 0.
  EditorAdapter::RecordObject(masks, "Stage_Height_Undo");
  masks->Cells()[4] = 78;
  EditorAdapter::IncrementCurrentGroup();
  EditorAdapter::RecordCells(heights, std::vector{9, 4000}, "Stage_Height_Undo");
  cells[9] = 201;
  cells[4000] = 202;
  // Joins both groups from the first one on, so a single undo covers all three height cells and
  // both mask cells.
  EditorAdapter::CollapseUndoOperations(first);
  ASSERT_EQ(host->UndoSteps().size(), 1u);
  const std::vector<uint8_t> after(cells.begin(), cells.end());
  // Three cells of eight bytes and their index, far below the 4096 of the grid.
  EXPECT_GT(host->UndoCellBytes(), 0u);
  EXPECT_LT(host->UndoCellBytes(), 400u);

  ASSERT_TRUE(host->Undo());
  // Compares the whole grid rather than the touched cells, so a stray write elsewhere would fail
  // too.
  EXPECT_EQ(std::vector<uint8_t>(cells.begin(), cells.end()), original);
  EXPECT_EQ(masks->Cells()[3], 0);
  EXPECT_EQ(masks->Cells()[4], 0);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(std::vector<uint8_t>(cells.begin(), cells.end()), after);
  EXPECT_EQ(masks->Cells()[3], 77);
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(std::vector<uint8_t>(cells.begin(), cells.end()), original);
}

TEST_F(EditorHostTest, AfterAnUndoTheSceneShowsTheRestoredRecords) {
  LoadBlank();
  const Ref<StageAreaTargetAsset> areas = editor->stage_area_target();
  AddArea({20, 0, 20});
  AddArea({40, 0, 40});
  // Gathers the area corners among all records the scene shows, passing over records of other
  // types. It is run afresh after each move, as the scene's lists change.
  const auto shownCorners = [] {
    std::vector<Ref<EditorData>> shown;
    for (const auto& list : GameScene::Instance().ObjDatas().Values()) {
      for (const Ref<EditorData>& record : list) {
        if (record.As<AreaPointData>()) shown.push_back(record);
      }
    }
    return shown;
  };
  // An area made this way has four corners, so two areas show eight, and one undo leaves four.
  ASSERT_EQ(shownCorners().size(), 8u);
  // Rebuilds the shown corners from the asset after each move. The list is gathered from the
  // restored areas, so the scene ends up with the records that the asset now holds.
  host->afterUndoRedo = [&] {
    std::vector<Ref<EditorData>> corners;
    for (const Ref<StageAreaTarget>& area : areas->area_list) {
      for (const Ref<AreaPointData>& point : Items(area->points)) corners.push_back(point);
    }
    EditorHost::ReplaceSceneRecords(&reflect::TypeOf<AreaPointData>(), corners);
  };
  host->Undo();
  EXPECT_EQ(shownCorners().size(), 4u);
  host->Redo();
  const std::vector<Ref<EditorData>> shown = shownCorners();
  ASSERT_EQ(shown.size(), 8u);
  // Looks for the asset's own corner objects among the shown ones, not for equal positions. A
  // scene left with older copies would have the right count and still fail here.
  for (const Ref<AreaPointData>& point : *areas->area_list[1]->points) {
    EXPECT_NE(std::ranges::find(shown, Ref<EditorData>(point)), shown.end());
  }
}

TEST_F(EditorHostTest, CollapsingJoinsTheGroupsOfAStroke) {
  LoadBlank();
  EditorAdapter::IncrementCurrentGroup();
  // The number of the stroke's first group is kept, as the later collapse joins everything from
  // that group on.
  const int stroke = EditorAdapter::GetCurrentGroup();
  EditorAdapter::SetCurrentGroupName(StageEditor::STAGE_MONSTER_UNDO);
  EditorAdapter::RecordObject(editor->monster_group_asset(), StageEditor::STAGE_MONSTER_UNDO);
  const Ref<MonsterGroupTarget> group = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  for (int i = 0; i < 3; ++i) {
    EditorAdapter::IncrementCurrentGroup();
    EditorAdapter::RecordObject(editor->monster_group_asset(), StageEditor::STAGE_MONSTER_UNDO);
    editor->AddMonsterPoint({4.0f + i, 0, 4}, kOne, 0, group);
  }
  // One step for creating the monster group and one for each of the three points make four, before
  // the collapse turns them into one.
  EXPECT_EQ(host->UndoSteps().size(), 4u);
  EditorAdapter::CollapseUndoOperations(stroke);
  ASSERT_EQ(host->UndoSteps().size(), 1u);
  EXPECT_EQ(host->UndoName(), StageEditor::STAGE_MONSTER_UNDO);
  // A single undo takes back the three points together with the group that holds them.
  host->Undo();
  EXPECT_TRUE(editor->monster_group_asset()->monster_list.empty());
}

TEST_F(EditorHostTest, SavesGoThroughTheFolderAndAFailureKeepsTheOldFile) {
  LoadBlank();
  AddArea({20, 0, 20});
  // Files of the designer's own beside the stage, one named as a temporary of a writer that is gone: a save leaves
  // them all.
  const pid_t ended = ::fork();
  // The child leaves through _exit, so it runs none of the exit handlers it shares with the test.
  // Waiting for it reaps it, after which its number stands for a process that has ended.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::vector<std::string> own = {host->AssetsFolder() + fmt::format("/stage/.{}-3.tmp", ended),
                                        host->AssetsFolder() + "/stage/notes.tmp"};
  files::CreateFolder(files::Parent(own[0]));
  for (const std::string& path : own) files::File(path, files::File::Mode::Create).Write(ToBytes("kept"));
  // The path starts at "Assets", which the host maps to its own assets folder; the file is read
  // from there below.
  const Ref<StageAreaTargetAsset> saved = editor->SaveAreas("Assets/stage/areas.asset");
  ASSERT_TRUE(saved);
  for (const std::string& path : own) EXPECT_EQ(files::ReadText(path), "kept") << path;
  const std::string file = host->AssetsFolder() + "/stage/areas.asset";
  const std::string first = files::ReadText(file);
  EXPECT_NE(first.find("Area_"), std::string::npos);
  EXPECT_FALSE(host->HasUnsavedEdits());
  // After the save the path yields the very object that was saved, while asking for it as another
  // type yields nothing.
  EXPECT_EQ(EditorAdapter::LoadAssetAtPath("Assets/stage/areas.asset", reflect::TypeOf<StageAreaTargetAsset>()), saved);
  EXPECT_FALSE(EditorAdapter::LoadAssetAtPath("Assets/stage/areas.asset", reflect::TypeOf<MonsterGroupAsset>()));

  AddArea({40, 0, 40});
  files::CreateFolder(file + ".saving");                            // the temporary file cannot be written
  EXPECT_EQ(editor->SaveAreas("Assets/stage/areas.asset"), saved);  // the save's failure is the host's to report
  EXPECT_EQ(log.TakeErrors("Saving stage/areas.asset failed"), 1);
  log.TakeErrors();
  // The failed save must leave the earlier file whole and the edit marked as unsaved, or the
  // designer could close the editor and lose it.
  EXPECT_EQ(files::ReadText(file), first);
  EXPECT_TRUE(host->HasUnsavedEdits());
  files::RemoveFolder(file + ".saving");
  // With the obstacle removed, the pending edit is written without any new change to the asset.
  EXPECT_TRUE(host->SaveAssets());
  EXPECT_NE(files::ReadText(file), first);
}

TEST_F(EditorHostTest, UndoingBackToTheSavedStepLeavesNoUnsavedEdits) {
  LoadBlank();
  const Ref<StageAreaTargetAsset> areas = editor->stage_area_target();
  // As the Areas panel's buttons make their steps.
  const auto addArea = [&](Vec3 at) {
    EditorAdapter::IncrementCurrentGroup();
    EditorAdapter::SetCurrentGroupName("Add area");
    const int group = EditorAdapter::GetCurrentGroup();
    EditorAdapter::RecordObject(areas, "Add area");
    editor->CreateArea(at, StageEditor::Default);
    // Marked dirty inside the recorded group, so the change belongs to the step and undoing the
    // step can make the asset clean again. The rename further down is marked outside any record
    // and behaves differently.
    EditorAdapter::SetDirty(areas);
    EditorAdapter::CollapseUndoOperations(group);
  };
  // The stage's file holds its records, as the editor's window opens it.
  host->SetDocument(editor->GetSceneData()->GetEditorStageAsset(), "Assets/stage/stage.asset");
  addArea({20, 0, 20});
  EXPECT_TRUE(host->HasUnsavedEdits());
  ASSERT_TRUE(host->SaveAssets());
  EXPECT_FALSE(host->HasUnsavedEdits());
  addArea({40, 0, 40});
  // The save was made at one step and a second step followed. The moves therefore stand at 1, 2,
  // 1, 0 and 1 steps, and only the stops at 1 match the file.
  const struct {
    const char* move;
    bool unsaved;
  } kMoves[] = {{"undo", false}, {"redo", true}, {"undo", false}, {"undo", true}, {"redo", false}};
  for (const auto& [move, unsaved] : kMoves) {
    ASSERT_TRUE(std::string_view(move) == "undo" ? host->Undo() : host->Redo());
    EXPECT_EQ(host->HasUnsavedEdits(), unsaved) << "after the " << move << " at " << host->UndoSteps().size();
  }
  // Undone past the save, a new edit leaves the saved step behind for good.
  host->Undo();
  addArea({60, 0, 60});
  // The new edit took the place of the saved step, so that step can no longer be reached. Undoing
  // goes back to the state before the first area, which the file does not hold either.
  host->Undo();
  EXPECT_TRUE(host->HasUnsavedEdits());
  ASSERT_TRUE(host->SaveAssets());
  EXPECT_FALSE(host->HasUnsavedEdits());
  // A change that no step records is unsaved whatever is undone, until it is saved.
  addArea({80, 0, 80});
  EditorAdapter::IncrementCurrentGroup();
  areas->area_list.back()->name = "Renamed";
  EditorAdapter::SetDirty(areas);
  // This takes back the added area and returns to the depth of the last save. The rename was
  // marked dirty without a record, so the depth alone must not clear the flag.
  host->Undo();
  EXPECT_TRUE(host->HasUnsavedEdits());
  ASSERT_TRUE(host->SaveAssets());
  EXPECT_FALSE(host->HasUnsavedEdits());
}

TEST_F(EditorHostTest, PathEditsUndoAndAreReadBackAfterASave) {
  LoadBlank();
  const Ref<StagePathTargetAsset> paths = editor->stage_path_asset();
  // Wraps an edit as one named step in the usual order: group, record, edit, mark dirty, collapse.
  const auto step = [&](std::string_view name, const std::function<void()>& edit) {
    EditorAdapter::IncrementCurrentGroup();
    EditorAdapter::SetCurrentGroupName(name);
    const int group = EditorAdapter::GetCurrentGroup();
    EditorAdapter::RecordObject(paths, name);
    edit();
    EditorAdapter::SetDirty(paths);
    EditorAdapter::CollapseUndoOperations(group);
  };
  Ref<StagePathTarget> path;
  step("Add path", [&] {
    path = editor->CreateStagePathTarget(StagePathTarget::PathType::LOOP);
    path->group_id = 2;  // a path without a group fails the save's check
  });
  step("Add path point", [&] {
    editor->AddPathPoint(path, Vec3(10, 0, 10));
    editor->AddPathPoint(path, Vec3(30, 0, 10));
  });
  const std::string twoPoints = AssetToText(*paths);
  // Passing an existing point instead of a position inserts a new point next to it.
  step("Insert path point", [&] { editor->AddPathPoint(path, (*path->points)[1]); });
  const std::string threePoints = AssetToText(*paths);
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(AssetToText(*paths), twoPoints);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(AssetToText(*paths), threePoints);

  const Ref<StagePathTargetAsset> saved = editor->SaveStagePath("Assets/stage/path.asset");
  ASSERT_TRUE(saved);
  EXPECT_FALSE(host->HasUnsavedEdits());
  // A second host over the same folder has loaded nothing yet, so it must read the file. The first
  // host would hand back the saved object and prove nothing about what was written.
  const Ref<EditorHost> reader = MakeRef<EditorHost>(host->AssetsFolder());
  reader->Install();
  const Ref<StagePathTargetAsset> read =
      EditorAdapter::LoadAssetAtPath("Assets/stage/path.asset", reflect::TypeOf<StagePathTargetAsset>())
          .As<StagePathTargetAsset>();
  ASSERT_TRUE(read);
  EXPECT_NE(read, saved);
  ASSERT_EQ(read->path_list.size(), 1u);
  ASSERT_EQ(Items(read->path_list[0]->points).size(), 3u);
  // The inserted point comes after (30, 0, 10) and lies halfway between it and (10, 0, 10): x is
  // (30 + 10) / 2 = 20.
  EXPECT_EQ((*read->path_list[0]->points)[2]->pos(), Vec3(20, 0, 10));
  EXPECT_EQ((*read->path_list[0]->points)[2]->scale(), kZero);
  EXPECT_EQ(AssetToText(*read), AssetToText(*saved));
  // Gives the EditorAdapter calls back to the fixture's host, which the reader had replaced.
  host->Install();
}

TEST_F(EditorHostTest, AQuestionRunsTheActionAgainWhenAnswered) {
  LoadBlank();
  const Ref<MonsterGroupTarget> group = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  group->npc_tid = 1001;
  editor->AddMonsterPoint({-5, 0, 5}, kOne, 0, group);  // outside the stage
  Ref<MonsterGroupAsset> saved;
  // The first run stops at the question and saves nothing. The host keeps the action, and
  // Answer(true) runs it again from the start, this time past the question.
  host->RunAsking([&] { saved = editor->SaveMonster("Assets/monsters.asset"); });
  EXPECT_FALSE(saved);
  ASSERT_TRUE(host->PendingQuestion());
  EXPECT_EQ(host->PendingQuestion()->message, "导出怪物数据发生错误请检查日志 是否继续保存");
  host->Answer(true);
  EXPECT_TRUE(saved);
  EXPECT_FALSE(host->PendingQuestion());
  EXPECT_TRUE(files::IsFile(host->AssetsFolder() + "/monsters.asset"));
  // One point lies outside, yet there are two errors: the check runs once before the question and
  // once more after the answer.
  EXPECT_EQ(log.TakeErrors("保存怪物数据错误超出 场景范围"), 2);
}

/// The editor's save of a stage whose file is the host's document.
class StageSaveTest : public EditorHostTest {
 public:
  static constexpr std::string_view kStage = "Assets/stage_1.asset";
  static constexpr std::string_view kItemQuestion = "保存静物数据错误请检查日志 是否继续保存";
  static constexpr std::string_view kAreaQuestion = "保存区域数据发生错误，请检查日志 是否继续保存";

  // Saves the blank stage once and keeps the file's text, against which the tests later tell
  // whether a save touched the file.
  void Open() {
    LoadBlank();
    host->SetDocument(editor->GetSceneData()->GetEditorStageAsset(), kStage);
    ASSERT_EQ(StageSave::Run(*editor, *host, kStage).outcome, StageSave::Outcome::Saved);
    written = files::ReadText(File());
  }
  std::string File() const { return host->AssetsFolder() + "/stage_1.asset"; }
  /// Saves as the window does, the question's answers running it again.
  void Save() {
    host->RunAsking([&] { result = StageSave::Run(*editor, *host, kStage); });
  }
  // Lists what lies directly in the assets folder, leftovers of a save included. The iterator's
  // order is unspecified, so the result suits comparison only while one name is expected.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host->AssetsFolder())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::string written;
  // Each run overwrites it, so after an answer it tells how the repeated save ended, not the first
  // one.
  StageSave::Result result;
};

TEST_F(StageSaveTest, ItemsOutsideTheStageLowModelsAndBadAreasAreLoggedAskedAboutAndKeptUnsavedUntilAgreed) {
  Open();
  editor->AddStageItem(StageEditor::CreateStageItemTarget({-5, 0, 5}, kZero, kOne, "prefab/rock.prefab"));
  editor->AddStageItem(
      StageEditor::CreateStageItemTarget({8, 0, 8}, kZero, kOne, "prefab/rock" + StageEditor::LOW_ITEM));
  const Ref<StageAreaTarget> area = editor->CreateArea({20, 0, 20}, StageEditor::Default);
  area->stageAreaData->importStrongHold.emplace_back();  // a stronghold area without its kind
  EditorAdapter::SetDirty(editor->stage_area_target());

  Save();
  EXPECT_EQ(result.outcome, StageSave::Outcome::Asked);
  ASSERT_TRUE(host->PendingQuestion());
  EXPECT_EQ(host->PendingQuestion()->message, kItemQuestion);
  // Only the two items are reported: the faulty area is not reached while the items' question is
  // unanswered.
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(result.problems[0], "静物位置错误: (-5, 0, 5)");
  EXPECT_EQ(result.problems[1], "不可以将low模 种在场景中 : (8, 0, 8)");
  EXPECT_EQ(files::ReadText(File()), written);
  host->Answer(false);
  EXPECT_FALSE(host->PendingQuestion());
  EXPECT_EQ(files::ReadText(File()), written);
  EXPECT_TRUE(host->HasUnsavedEdits());

  // Agreeing to the items brings the areas' question; agreeing to both saves, once, into the stage's file alone.
  Save();
  // The earlier refusal was not remembered, so the items are asked about again. This yes carries
  // the repeated save on to the areas, where it stops at the second question.
  host->Answer(true);
  EXPECT_EQ(result.outcome, StageSave::Outcome::Asked);
  ASSERT_TRUE(host->PendingQuestion());
  EXPECT_EQ(host->PendingQuestion()->message, kAreaQuestion);
  EXPECT_TRUE(text::Contains(result.problems.back(), "据点区域没有设置 类型"));
  EXPECT_EQ(files::ReadText(File()), written);
  // The yes to the items still holds in this run, so the save passes both checks and writes the
  // file.
  host->Answer(true);
  EXPECT_EQ(result.outcome, StageSave::Outcome::Saved);
  EXPECT_FALSE(host->PendingQuestion());
  EXPECT_FALSE(host->HasUnsavedEdits());
  EXPECT_EQ(Files(), std::vector<std::string>{"stage_1.asset"});
  const std::string saved = files::ReadText(File());
  EXPECT_TRUE(text::Contains(saved, "prefab/rock" + StageEditor::LOW_ITEM));
  EXPECT_EQ(saved, AssetToText(*editor->GetSceneData()->GetEditorStageAsset()));
  log.TakeErrors();
}

TEST_F(StageSaveTest, AStageThatPassesIsWrittenWithoutAQuestion) {
  Open();
  const Ref<MonsterGroupTarget> group = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  group->npc_tid = 1001;
  editor->AddMonsterPoint({10, 0, 10}, kOne, 0, group);
  EditorAdapter::SetDirty(editor->monster_group_asset());
  Save();
  EXPECT_EQ(result.outcome, StageSave::Outcome::Saved);
  EXPECT_TRUE(result.problems.empty());
  EXPECT_FALSE(host->PendingQuestion());
  EXPECT_NE(files::ReadText(File()), written);
  EXPECT_EQ(Files(), std::vector<std::string>{"stage_1.asset"});
  // The host hands out the editing copy inside the file, and makes nothing there.
  EXPECT_EQ(EditorAdapter::LoadAssetAtPath("Assets/stage_1.asset#monsterGroup", reflect::TypeOf<MonsterGroupAsset>()),
            editor->monster_group_asset());
  // The text after '#' names a part inside the file. The type has to fit that part and the file
  // has to be the host's document, otherwise nothing is returned.
  EXPECT_FALSE(EditorAdapter::LoadAssetAtPath("Assets/stage_1.asset#monsterGroup", reflect::TypeOf<TaskAsset>()));
  EXPECT_FALSE(EditorAdapter::LoadAssetAtPath("Assets/other.asset#monsterGroup", reflect::TypeOf<MonsterGroupAsset>()));
  EditorAdapter::CreateAsset(MakeRef<TaskAsset>(), "Assets/stage_1.asset#made");
  EXPECT_EQ(log.TakeErrors("lies inside a file"), 1);
  EXPECT_EQ(Files(), std::vector<std::string>{"stage_1.asset"});
}

TEST_F(EditorHostTest, TheProgressBarReportsACancel) {
  EXPECT_FALSE(EditorAdapter::DisplayCancelableProgressBar("Ocean", "cells", 0.25f));
  ASSERT_TRUE(host->Progress());
  EXPECT_FLOAT_EQ(host->Progress()->progress, 0.25f);
  // The cancel is only noted here; the running work learns of it from the return value of its next
  // progress call.
  host->CancelProgress();
  EXPECT_TRUE(EditorAdapter::DisplayCancelableProgressBar("Ocean", "cells", 0.5f));
  EditorAdapter::ClearProgressBar();
  EXPECT_FALSE(host->Progress());
}

}  // namespace
}  // namespace quorvel
