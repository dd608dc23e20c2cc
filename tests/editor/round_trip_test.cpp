/*
 * Follows one island from the editor to the running game. The fixture writes the island as an
 * editor stage in a source folder; the test edits it with brushes and undo steps, saves it, and
 * opens it again through a second host. It then packs the folder, starts the game on the result
 * and looks for the same edits there. The stages depend on each other in that order, and positions
 * or heights noted while editing are what the game is compared with at the end.
 */
#include <filesystem>

#include "app/register.h"
#include "content.h"
#include "editor/brushes/combine_mesh_brush.h"
#include "editor/brushes/cube_brush.h"
#include "editor/brushes/height_brush.h"
#include "editor/brushes/monster_brush.h"
#include "editor/brushes/stage_item_brush.h"
#include "editor/editor_host.h"
#include "editor_test.h"
#include "engine/base/files.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "island_builder.h"
#include "packer/commands.h"
#include "stage/cell_util.h"
#include "stage/export/grid_export.h"
#include "stage/stage_manager.h"
#include "stage/stage_path_helper.h"
#include "steps.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

/// The sample's island in a game's source folder, edited in the editor, saved, packed and played.
class EditorRoundTrip : public test::EditorTest {
 public:
  // Places for the strokes, 8 units apart on the ground. The brushes used there have a size of 1,
  // so one stroke does not disturb the result of another.
  static constexpr Vec3 kHill{61, 0, 61}, kRoad{69, 0, 61}, kItem{61, 8, 69}, kGrass{69, 0, 69};

  EditorRoundTrip() {
    // The folder has to exist before the copy, which creates the shaders folder but not the
    // folders above it.
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    sample::Content content(folder.Path("source"));
    sample::WriteBuildings(content);
    const Ref<EditorStageAsset> island = sample::BuildIsland(1, 64);
    sample::AddIslandContent(content, island);
    // Saved under the path that the test later opens with "Assets/" in front.
    content.Save(*island, StagePathHelper::GetEditorStagePath(1));
  }

  /// One undo step that records `asset`, edits it and marks it for saving, as the editor's panels do.
  template <class Edit>
  static void Step(const Ref<EngineObject>& asset, Edit edit) {
    // The new group's number is noted before anything is recorded, so that the collapse at the end
    // can fold all that follows into this one undo step.
    EditorAdapter::IncrementCurrentGroup();
    const int group = EditorAdapter::GetCurrentGroup();
    // The asset is recorded before the edit, while it still has the state that an undo must bring
    // back.
    EditorAdapter::RecordObject(asset, "Edit");
    edit();
    EditorAdapter::SetDirty(asset);
    EditorAdapter::CollapseUndoOperations(group);
  }
  static bool Stroke(BrushBase& brush, StageEditor& editor, Vec3 at) {
    // A stroke in a group of its own, as for a click: position, begin, end.
    EditorAdapter::IncrementCurrentGroup();
    brush.SetBrushPos(at);
    const bool changed = brush.BrushBegin(&editor);
    // BrushEnd stands first because || skips its right side when the left is true. The other way
    // round, a stroke that had changed something would not be ended.
    return brush.BrushEnd(&editor) || changed;
  }
  // The cell under a world position, from x and z scaled by the inverse cell size; the height
  // plays no part.
  static Vec2i Cell(const SceneData& data, Vec3 at) {
    return {ToInt(at.x * data.Data().InvCellSize3d), ToInt(at.z * data.Data().InvCellSize3d)};
  }
  using EngineTest::Step;
};

TEST_F(EditorRoundTrip, EditsSavedAndPackedAreThereInTheGame) {
  // The editor, over the source folder's stage.
  BootEditor();
  const std::string stagePath = "Assets/" + StagePathHelper::GetEditorStagePath(1);
  auto host = MakeRef<EditorHost>(AssetFolder());
  host->Install();
  editor = EditorRoot::GetStageEditor();
  editor->LoadStage(host->LoadAssetAtPath(stagePath, reflect::TypeOf<EditorStageAsset>()).As<EditorStageAsset>(),
                    nullptr);
  SceneData& data = *editor->GetSceneData();
  // Ties the asset that the scene data works on to its path, so that the strokes below end up in
  // the saved stage.
  host->SetDocument(data.GetEditorStageAsset(), stagePath);

  const Vec2i hill = Cell(data, kHill), road = Cell(data, kRoad);
  const int height = data.GetCellHeight(hill.x, hill.y);
  const auto heights = MakeRef<HeightBrush>();
  heights->SetSizeX(1);
  heights->SetSizeZ(1);
  heights->SetOperType(HeightBrush::BrushRise);
  heights->SetStrength(3);
  ASSERT_TRUE(Stroke(*heights, *editor, kHill));
  // The result of the stroke is read back rather than worked out from the strength, and this
  // number is what the packed game must show.
  const int raised = data.GetCellHeight(hill.x, hill.y);
  ASSERT_GT(raised, height);

  const auto roads = MakeRef<CubeBrush>();
  roads->SetSizeX(1);
  roads->SetSizeZ(1);
  roads->SetOperType(CubeBrush::BrushRoad);
  // A single road texture serves as all three lists of pieces.
  const auto pieces = std::make_shared<std::vector<int>>(std::vector<int>{sample::kRoad});
  roads->RoadSetTex(editor.Get(), &data, pieces, pieces, pieces);
  ASSERT_TRUE(Stroke(*roads, *editor, kRoad));

  // Grass, an item and monsters, each with its brush.
  const auto placements = [&] {
    std::vector<Vec3> all;
    for (const Ref<CombineData>& group : editor->combine_asset()->datas) {
      for (const CombinePosData& placement : group->posDatas) all.push_back(placement.pos);
    }
    return all;
  };
  // The island already has grass, so the new placement is found by comparing the positions before
  // and after the stroke.
  const std::vector<Vec3> before = placements();
  // Mesh and material come from grass already on the island. This relies on the first record
  // having at least one placement.
  const Ref<CombineData> tufts = editor->combine_asset()->datas.front();
  const Ref<Mesh> tuft = tufts->posDatas.front().mesh;
  const auto grass = MakeRef<CombineMeshBrush>();
  grass->SetMeshAndMat(tuft, tufts->material, tuft->Name());
  grass->SetSizeX(1);
  grass->SetSizeZ(1);
  grass->SetRandomCount(1);
  // The table may be empty but must be there for an add. The source set below holds its own share
  // of it, so the pointer it returns does not depend on the brush.
  grass->combine_info_list = std::make_shared<combine_info_template>();
  // New placements take their quality level from the brush's table, as from the registered brush's in the window.
  StageEditor::combine_info_source = [rows = grass->combine_info_list] { return rows.get(); };
  ASSERT_TRUE(Stroke(*grass, *editor, kGrass));
  std::vector<Vec3> added = placements();
  // Exact comparison works here because the stroke leaves the old positions untouched. What
  // remains must be one position, as the brush has one sample.
  std::erase_if(added, [&](Vec3 at) { return std::ranges::find(before, at) != before.end(); });
  ASSERT_EQ(added.size(), 1u);
  const Vec3 grassAt = added.front();

  const auto items = MakeRef<StageItemBrush>();
  // Takes the model of an item already on the island, so the new item refers to something the
  // source folder contains.
  items->resName = (*editor->stageDataItemAsset()->stageItems).front()->item_res_name;
  items->seedObj = SceneObject::CreateDormant(files::Stem(items->resName));
  items->item_info_list = std::make_shared<item_info_template>();
  items->SetSizeX(1);
  items->SetSizeZ(1);
  items->SetRandomCount(1);
  ASSERT_TRUE(Stroke(*items, *editor, kItem));
  // The new item is the last in the list. The reference is kept to the end, where its name and
  // position are compared with what the game loads.
  const Ref<StageItemTarget> item = Items(editor->stageDataItemAsset()->stageItems).back();
  ASSERT_EQ(item->item_res_name, items->resName);

  // The new group becomes the selected one, and the stroke below adds its point to it.
  const Ref<MonsterGroupTarget> group = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  group->npc_tid = 1001;
  const auto monsters = MakeRef<MonsterBrush>();
  monsters->SetSizeX(1);
  monsters->SetSizeZ(1);
  ASSERT_TRUE(Stroke(*monsters, *editor, {40, 0, 40}));

  // Areas and paths are edited without a brush, so each goes through Step to be recorded and
  // marked for saving.
  Step(editor->stage_area_target(), [&] { editor->CreateArea({50, 0, 50}, StageEditor::Default)->name = "Meadow"; });
  Step(editor->stage_path_asset(), [&] {
    const Ref<StagePathTarget> path = editor->CreateStagePathTarget(StagePathTarget::PathType::LOOP);
    path->group_id = 2;
    editor->AddPathPoint(path, Vec3(30, 0, 30));
    editor->AddPathPoint(path, Vec3(50, 0, 30));
  });
  ASSERT_TRUE(host->SaveAssets());
  EXPECT_FALSE(host->HasUnsavedEdits());

  // The stage's own records are kept in the source folder, which the editor opens again.
  const auto reader = MakeRef<EditorHost>(AssetFolder());
  reader->Install();
  const Ref<EditorStageAsset> saved =
      EditorAdapter::LoadAssetAtPath(stagePath, reflect::TypeOf<EditorStageAsset>()).As<EditorStageAsset>();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->monsterGroup->monster_list.size(), 1u);
  EXPECT_EQ(saved->monsterGroup->monster_list[0]->point_list.size(), 1u);
  ASSERT_FALSE(saved->stageArea->area_list.empty());
  EXPECT_EQ(saved->stageArea->area_list.back()->name, "Meadow");
  ASSERT_EQ(saved->stagePath->path_list.size(), 1u);
  EXPECT_EQ(Items(saved->stagePath->path_list[0]->points).size(), 2u);
  // The hosts are taken out in the reverse order of their installation, and the first is released
  // before the engine stops.
  reader->Uninstall();
  host->Uninstall();
  host = nullptr;

  // The packing program turns the source folder into the installed game; then the game runs and loads the stage as
  // its scripts do.
  StopEngine();
  const std::string source = folder.Path("source"), content = folder.Path("content");
  const char* const pack[] = {"quorvel-pack", "game", source.c_str(), content.c_str()};
  {
    // The user data folder is redirected for the packing alone; the block ends the redirection
    // before the game starts.
    const test::UserDataIn data(folder);
    ASSERT_EQ(RunPackCommand(4, pack, &RegisterGame), 0);
  }
  StartEngine();
  Console::Init();
  RegisterGame(reflect::Types());
  StartClient();
  // Loading is only started here; tryLoad is asked again at each step until it reports that the
  // stage is ready.
  StageManager::Instance().loadStage(1);
  ASSERT_TRUE(StepUntil([] { return StageManager::Instance().tryLoad(); }));
  const Ref<SceneData> game = GameScene::CurrentData();
  ASSERT_TRUE(game);
  // The same cells as in the editor, now read from the packed stage: the height after the stroke,
  // the road texture and the road's pass type.
  EXPECT_EQ(game->GetCellHeight(hill.x, hill.y), raised);
  EXPECT_EQ(CellUtil::GetTexIndex(game->GetCubeMask(road.x, road.y)), sample::kRoad);
  EXPECT_EQ(game->GetCellPass(road.x, road.y), static_cast<int>(PassType::Road));

  // Streamed in around a camera above them: the item and the placement of grass.
  const Handle<Camera> camera = SceneObject::Create("Eye")->AddComponent<Camera>();
  camera->GetTransform()->SetLocalPose({65, 30, 50}, FromEuler(60, 0, 0));
  GameScene::Instance().SetSceneCamera(camera);
  StageManager::Instance().HostPlayerFinish();
  // Both flags are only ever switched on, so the item and the grass may be seen in different
  // steps.
  bool hasItem = false, hasTuft = false;
  const auto look = [&] {
    for (const auto& records : GameScene::Instance().ObjDatas().Values()) {
      for (const Ref<EditorData>& record : records) {
        if (const auto placed = record.As<StageItemTarget>()) {
          // The limit applies to the squared distance, so 0.01 allows a tenth of a unit.
          hasItem |= placed->item_res_name == item->item_res_name && SqrLength(placed->pos() - item->pos()) < 0.01f;
        } else if (const auto grass = record.As<CombineData>(); grass && grass->exportDatas) {
          // Exported grass positions are relative to their node. The node's position is added
          // before x and z are compared with the stroke's; the height is not compared.
          const Vec3 node = game->GetNodePos(grass->nodeID());
          for (const CombineExportData& each : *grass->exportDatas) {
            hasTuft |=
                SqrLength(Vec2(each.export_pos.x + node.x - grassAt.x, each.export_pos.z + node.z - grassAt.z)) < 0.01f;
          }
        }
      }
    }
    return hasItem && hasTuft;
  };
  // Gives the streaming up to 300 steps. On failure the two flags tell which of the objects was
  // missing.
  EXPECT_TRUE(StepUntil(look, 300)) << hasItem << hasTuft;
}

}  // namespace
}  // namespace quorvel
