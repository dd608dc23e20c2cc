/*
 * Drives the editor's panels by clicking controls by their labels, then checks the stage asset,
 * the host's undo name and what the panels draw next. The fixture installs a host over a temporary
 * project, and Open boots the editor, loads a blank stage under a camera that looks straight down,
 * and adds a component that draws the registered panels. Open has to run before the first Click or
 * Find, since nothing is drawn until then. Many steps build on state left by earlier ones, such as
 * the selected path, the open section or the collected items.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <set>

#include "editor/brushes/brush_base.h"
#include "editor/brushes/brush_panel.h"
#include "editor/brushes/cube_brush.h"
#include "editor/editor_host.h"
#include "editor/panels/editor_panels.h"
#include "editor/panels/stage_tools_panel.h"
#include "editor/stage/stage_editor.h"
#include "editor/view/seed_helpers.h"
#include "editor_test.h"
#include "engine/base/files.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "stage/records/terrain_textures.h"
#include "stage/records/water_records.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// Draws every registered panel in its own window, side by side, as the editor's window does.
class AllPanels : public Component {
 public:
  // Has to be set before the first frame is drawn, because OnGui dereferences it without a check.
  StageEditor* editor = nullptr;

 private:
  void OnGui() override {
    float x = 0;
    for (const EditorPanels::Panel& panel : EditorPanels::All()) {
      // The rect is made the first time a title is drawn and found again on later frames, so x
      // only decides where a window starts. The map keeps the reference valid while further titles
      // are added.
      Rect& area = _areas.try_emplace(panel.title, Rect{x, 0, 320, 700}).first->second;
      Gui::Window(panel.title, area, [&] { panel.draw(*editor); });
      x += 320;
    }
  }
  std::map<std::string, Rect> _areas;
};

// Keeps one installed host for the length of each test. The folder it reads belongs to the base
// class, so it exists before host is built, and the assets folder is on disk before Install runs.
class PanelsTest : public test::EditorTest {
 public:
  PanelsTest() : host(MakeRef<EditorHost>(folder.Path("project/assets"))) {
    files::CreateFolder(host->AssetsFolder());
    host->Install();
  }
  // Uninstalls in the destructor body, while host and the base class's members are still alive.
  ~PanelsTest() override { host->Uninstall(); }

  // Boots first, since the stage editor is asked of EditorRoot only after that. The panels come
  // last, when the stage and scene camera they work on are set, and three frames then pass so that
  // there are controls to find.
  void Open() {
    BootEditor();
    editor = EditorRoot::GetStageEditor();
    const Handle<Camera> camera = SceneObject::Create("Eye")->AddComponent<Camera>();
    // A cell is 2 units wide, so 32 lies over cell 16, the middle of the 32 by 32 cells that the
    // water tests shape. The pitch of 90 turns the view straight down.
    camera->GetTransform()->SetLocalPose({32, 40, 32}, FromEuler(90, 0, 0));
    editor->LoadStage(Blank(), camera);
    GameScene::Instance().SetSceneCamera(camera);
    // The editor is handed over before the next Step, so no frame is drawn with a null one.
    SceneObject::Create("Panels")->AddComponent<AllPanels>()->editor = &*editor;
    Step(3);
  }

  Ref<EditorHost> host;
};

// Runs one stage through a table of clicks, each with the undo name and the state it should leave
// behind.
TEST_F(PanelsTest, EachPanelIsDrawnAndItsFirstControlEditsTheStageAsOneUndoStep) {
  Open();
  struct Case {
    std::string panel;
    std::string control;
    std::string undo;  // empty when the control is no edit of a record
    std::function<bool()> done;
  };
  // The order counts: "Add point" needs the path that "New loop" made and selected, and the checks
  // after the loop need the walk begun by the fifth case.
  const std::vector<Case> cases = {
      {"Paths", "New loop", "Add path", [&] { return !editor->stage_path_asset()->path_list.empty(); }},
      {"Paths", "Add point", "Add path point", [&] { return editor->sel_stage_path_point != nullptr; }},
      {"Stage tools", "Add at camera", "Add copy stage",
       [&] { return !editor->copy_stage_asset()->copy_stage_list.empty(); }},
      {"Tools", "New brush", "Add cell monster brush",
       [&] { return !editor->cell_monster_brush_asset()->monster_brush_list.empty(); }},
      {"Tools", "Walk the stage", "", [&] { return bool(EditorRoot::Instance()->GetCharacter()); }},
      {"Brushes", "Brushing (left drag paints)", "", [&] { return editor->BrushEnable(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    ASSERT_TRUE(std::ranges::any_of(EditorPanels::All(), [&](const auto& p) { return p.title == c.panel; }));
    // A failed click ends the test here, because the later cases rest on the state this one makes.
    ASSERT_TRUE(Click(c.control));
    EXPECT_TRUE(c.done());
    // A case with no undo name skips the comparison, so the host may still name an earlier edit.
    if (!c.undo.empty()) {
      EXPECT_EQ(host->UndoName(), c.undo);
    }
  }
  // The selected path's own fields follow its points.
  EXPECT_TRUE(Gui::Find("point 1 of 1"));
  // The character is still there from the table's walking case, so the panel now offers to stop.
  EXPECT_TRUE(Gui::Find("Stop walking"));
  EXPECT_TRUE(Click("Stop walking"));
  EXPECT_FALSE(EditorRoot::Instance()->GetCharacter());
}

// Covers a task area's life: made and selected, refused by the export, exported once it has a
// task, cloned and removed.
TEST_F(PanelsTest, TaskAreasAreMadeAndExportedFromTheStageTools) {
  Open();
  ASSERT_TRUE(Click("Tasks"));
  ASSERT_TRUE(Click("Add task area at camera"));
  EXPECT_EQ(host->UndoName(), "Add task area");
  ASSERT_EQ(editor->task_asset()->task_area.size(), 1u);
  const Ref<StageAreaTarget> area = editor->sel_task_area;
  ASSERT_TRUE(area);
  // Adding an area also switches its drawing on, so the new area can be seen without another
  // click.
  EXPECT_TRUE(editor->DrawTaskArea);
  // The list marks the selected row with "> ", as the texture list does.
  EXPECT_TRUE(Gui::Find("> " + area->name));

  // An area that gives no task fails the check, and the export waits for the host's answer.
  const int stage = editor->GetSceneData()->GetEditorStageAsset()->id;
  // The file is named after the stage's id, so the path is built from the loaded stage and not
  // written out.
  const std::string file = host->AssetsFolder() + fmt::format("/tasks/stage_{}.asset", stage);
  ASSERT_TRUE(Click("Export the tasks"));
  EXPECT_EQ(log.TakeErrors("不存在任务数据"), 1);
  EXPECT_FALSE(files::IsFile(file));
  EXPECT_TRUE(Gui::Find("Not exported"));
  // One task with one entry is enough to pass the check, so the same button now writes the file.
  area->stageAreaData->task.emplace_back().commit_task_list = {7};
  ASSERT_TRUE(Click("Export the tasks"));
  EXPECT_TRUE(files::IsFile(file));

  // The clone adds a second area and Remove takes one away, leaving one area and no selection.
  ASSERT_TRUE(Click("Clone"));
  EXPECT_EQ(editor->task_asset()->task_area.size(), 2u);
  ASSERT_TRUE(Click("Remove"));
  EXPECT_EQ(editor->task_asset()->task_area.size(), 1u);
  EXPECT_FALSE(editor->sel_task_area);
}

// Takes the filter through its whole course: no region, region, collection, collision test,
// clearing. Both items name a model that doesn't exist, so the error and the empty result below
// are expected.
TEST_F(PanelsTest, TheItemFilterTakesARegionAtTheCameraCollectsItsItemsAndRunsTheCollisionTest) {
  Open();
  const auto item = [&](Vec3 at) {
    editor->AddStageItem(StageEditor::CreateStageItemTarget(at, kZero, kOne, "no_such_model"));
  };
  item({30, 0, 30});
  item({60, 0, 60});  // beyond the region
  ASSERT_TRUE(Click("Item filter"));
  EXPECT_TRUE(Gui::Find("Set a region first"));
  ASSERT_TRUE(Click("Region at the camera"));
  ASSERT_TRUE(editor->FilterRect && editor->FilterRect->size() == 4);
  // Points 0 and 2 are opposite corners of a square reaching 20 units each way from the camera: 32
  // - 20 = 12 and 32 + 20 = 52. The item at 30 falls inside and the one at 60 outside.
  EXPECT_EQ(Vec2((*editor->FilterRect)[0].x, (*editor->FilterRect)[0].z), Vec2(12, 12));
  EXPECT_EQ(Vec2((*editor->FilterRect)[2].x, (*editor->FilterRect)[2].z), Vec2(52, 52));
  EXPECT_TRUE(editor->FilterRectShow);

  ASSERT_TRUE(Click("Collect the items"));
  EXPECT_EQ(editor->FilterInstanceCache.size(), 1u);
  EXPECT_TRUE(editor->FilterResultShow);
  EXPECT_TRUE(Gui::Find("1 items in the filter"));
  // The item is counted in the filter although its model is missing; the lack is only logged, once
  // for the one item collected.
  EXPECT_EQ(log.TakeErrors("no_such_model的ResObj在存入ItemFilter时为空"), 1);

  // An item without its model has no colliders to test, so the test ends at once, with no result.
  // The test moves the main camera away while it runs, and the view comes back after it.
  SceneObject::Find("Eye")->SetTag(kMainCameraTag);
  const Handle<Camera> view = Camera::Main();
  ASSERT_TRUE(view);
  // Noted before the click, so that the last check can tell whether the view was put back exactly.
  const Vec3 viewAt = view->GetTransform()->Position();
  ASSERT_TRUE(Click("Test collisions"));
  Step(3);
  EXPECT_TRUE(Gui::Find("0 items come close to another"));
  // The run uses up the collected items and leaves no helper object behind in the scene.
  EXPECT_TRUE(editor->FilterInstanceCache.empty());
  EXPECT_FALSE(SceneObject::Find("*CollisionTestItems"));
  EXPECT_EQ(view->GetTransform()->Position(), viewAt);

  // The collision test emptied the cache, so the items are collected again to give "Clear the
  // results" something to clear.
  ASSERT_TRUE(Click("Collect the items"));
  ASSERT_TRUE(Click("Clear the results"));
  EXPECT_TRUE(editor->FilterInstanceCache.empty());
  ASSERT_TRUE(Click("Clear region"));
  // Clearing leaves an empty list and not a null one, so code that reads the region must check its
  // size too.
  EXPECT_TRUE(editor->FilterRect && editor->FilterRect->empty());
  // Takes whatever errors naming ItemFilter the second collection logged, without pinning their
  // number.
  log.TakeErrors("ItemFilter");
}

TEST_F(PanelsTest, TheBoxesSectionSwitchesTheBlockBoxesAndTheirAlpha) {
  Open();
  // The mask is static and outlives this test, so its value is kept here and written back at the
  // end.
  const uint32_t before = SceneConfig::editorVisisbleMask;
  const auto bit = static_cast<uint32_t>(SceneConfig::EVisibleMask::StaticBlock);
  ASSERT_TRUE(Click("Boxes"));
  ASSERT_TRUE(Click("Static block boxes"));
  // Comparing the whole mask shows that the toggle flips this one bit and leaves the others as
  // they were.
  EXPECT_EQ(SceneConfig::editorVisisbleMask, before ^ bit);
  ASSERT_TRUE(Click("Static block boxes"));
  EXPECT_EQ(SceneConfig::editorVisisbleMask, before);
  EXPECT_FALSE(Gui::Find("Distance check")) << "nothing to show";
  // A result is put in by hand, so the section appears on the next frame without a distance check
  // being run.
  editor->distance_result.push_back(MakeRef<MonsterPointData>());
  Step();
  ASSERT_TRUE(Click("Mark them in the scene"));
  EXPECT_TRUE(SceneObject::Find("npc_distance_result/obj0"));
  SceneConfig::editorVisisbleMask = before;
}

TEST_F(PanelsTest, TheBrushPanelShowsTheSettingsOfEachBrush) {
  Open();
  for (const Ref<BrushBase>& brush : BrushBase::AllBrush()) {
    SCOPED_TRACE(brush->GetName());
    // Sets the brush past the panel's own list, then gives the panel two frames to catch up before
    // it is read.
    editor->SetCurBrush(brush);
    Step(2);
    EXPECT_EQ(editor->CurBrush(), brush);  // the choice follows the brush set from outside
    EXPECT_TRUE(Gui::Find("Edit once per stroke"));
    EXPECT_GT(brush->SizeX(), 0);  // a brush without a footprint is given one
  }
}

// Every brush's words have to be found while the list is open, so adding a brush can fail this
// test if the list doesn't grow with it.
TEST_F(PanelsTest, TheListOfBrushesShowsEveryBrushWithNoScroll) {
  Open();
  // The current brush's words serve as the button that opens the list.
  ASSERT_TRUE(Click(BrushWords(*editor->CurBrush())));
  for (const Ref<BrushBase>& brush : BrushBase::AllBrush()) {
    EXPECT_TRUE(Gui::Find(BrushWords(*brush))) << BrushWords(*brush) << " is scrolled out of the list";
  }
}

// Checks the brushes' words first, then builds a small atlas whose tile colours tell column and
// row, so a swatch cut from the wrong tile shows at once.
TEST_F(PanelsTest, EachBrushSaysInEnglishWhatItPaintsAndTexturesAreChosenByNameAndSwatch) {
  Open();
  // Holds views and not copies, so the text BrushWords gives has to outlive the call.
  std::set<std::string_view> said;
  for (const Ref<BrushBase>& brush : BrushBase::AllBrush()) {
    SCOPED_TRACE(brush->GetName());
    EXPECT_TRUE(said.insert(BrushWords(*brush)).second) << "two brushes say the same";
    EXPECT_FALSE(BrushWords(*brush).empty());
  }
  // An atlas of 8 by 8 tiles of 4 pixels, each tile its own colour, and two textures that name tiles 1 and 10.
  const Ref<EditorStageAsset> stage = editor->GetSceneData()->GetEditorStageAsset();
  Bitmap pixels(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x)
      pixels.SetPixel(x, y, {static_cast<uint8_t>(x / 4 * 30), static_cast<uint8_t>(y / 4 * 30), 7, 255});
  }
  stage->topMaterial = MakeRef<Material>();
  stage->topMaterial->SetMainTexture(MakeRef<ImageTexture>(pixels));
  // The stage's own relations go first, so the panel can offer only the two textures added below.
  stage->textureRelationAsset->texture_relation_list.clear();
  for (const auto& [key, tile] : {std::pair("sand", 1), std::pair("snow", 10)}) {
    const auto relation = TextureRelationTarget::CreateTarget(0, tile);
    relation->key = key;
    relation->top_index = tile;
    stage->textureRelationAsset->texture_relation_list.push_back(relation);
  }
  // Tile 10 is the third of the second row from the bottom.
  const Ref<ImageTexture> swatch = TextureSwatch(stage->topMaterial->MainTexture(), 10).As<ImageTexture>();
  ASSERT_TRUE(swatch);
  // With 8 tiles to a row, tile 10 is column 2 of row 1: red 2 * 30 = 60, green 1 * 30 = 30.
  // Reading pixel (15, 15) as well shows that no neighbouring tile has leaked in.
  EXPECT_EQ(swatch->Pixels().Pixel(0, 0), (Color32{60, 30, 7, 255}));
  EXPECT_EQ(swatch->Pixels().Pixel(15, 15), (Color32{60, 30, 7, 255}));
  const Ref<CubeBrush> cube = BrushBase::GetBrush<CubeBrush>();
  editor->SetCurBrush(cube);
  Step(2);
  EXPECT_TRUE(Gui::Find(std::string(cube->GetName()) + "  " + std::string(BrushWords(*cube))));
  // The button's label joins the relation's key and its tile index, and choosing it sets the index
  // the brush paints with.
  ASSERT_TRUE(Click("snow (10)"));
  EXPECT_EQ(cube->BrushTexIndex, 10);
  EXPECT_TRUE(Gui::Find("> snow (10)"));
}

/// The records of that class that the scene holds.
template <class Record>
int SceneRecords() {
  int count = 0;
  for (const std::vector<Ref<EditorData>>& list : GameScene::Instance().ObjDatas().Values()) {
    count += static_cast<int>(std::ranges::count_if(list, [](const Ref<EditorData>& record) {
      // Compares the addresses of the class descriptions, so only records of exactly this class
      // count and derived ones don't. Null entries are skipped first, since ClassOf needs an
      // object.
      return record && &reflect::ClassOf(*record) == &reflect::TypeOf<Record>();
    }));
  }
  return count;
}

// Follows a fill from the tool's placing to the undo, comparing the stored water and the scene's
// records with the counts taken before it.
TEST_F(PanelsTest, TheOceanSeedsFillIsStoredAsWaterThatTheSceneShowsInOneUndoStep) {
  Open();
  // Ground 5 steps high round a basin of 6 by 6 cells under the middle of the view.
  SceneData& data = *editor->GetSceneData();
  for (int z = 0; z < 32; ++z) {
    // Cells 13 to 18 span 26 to 38 in world units, so the basin lies round the camera's 32. Its
    // rim, 5 steps higher, is what holds the fill in.
    for (int x = 0; x < 32; ++x) data.SetCellHeight(x, z, 13 <= x && x < 19 && 13 <= z && z < 19 ? 0 : 5);
  }
  const Ref<WaterAsset> water = data.GetWaterAsset();
  ASSERT_TRUE(water);
  host->SetDocument(data.GetEditorStageAsset(), "Assets/stage.asset");
  // Counts are taken before the fill and compared relatively, so the test doesn't need a stage
  // without water.
  const size_t seeds = water->oceanSeeds.size();
  const int shown = SceneRecords<OceanMesh>();
  ASSERT_TRUE(Click("Ocean seed"));
  ASSERT_TRUE(Click("Seed in the view's middle"));
  // The handle is kept so that the tool can still be asked after its section is closed, when it is
  // inactive.
  const Handle<SceneObject> tool = SceneObject::Find("*OceanSeed");
  ASSERT_TRUE(tool);
  EXPECT_TRUE(tool->ActiveSelf());
  // Its square is a few cells wide, not most of the view.
  EXPECT_LT(tool->GetTransform()->LocalScale().x, 0.5f);

  ASSERT_TRUE(Click("Fill"));
  ASSERT_EQ(water->oceanSeeds.size(), seeds + 1);
  const Ref<OceanSeedData> seed = water->oceanSeeds.back();
  // The fill covers the basin and stops at the rim: 6 * 6 = 36 cells.
  EXPECT_EQ(seed->oceanCells.size(), 36u);
  EXPECT_EQ(seed->height, 0);
  // The new mesh pieces carry the seed's id, which ties the drawn water to the seed it came from.
  EXPECT_TRUE(
      std::ranges::any_of(Items(water->oceanMeshes), [&](const auto& piece) { return piece->seedID == seed->id; }));
  EXPECT_GT(SceneRecords<OceanMesh>(), shown) << "the scene does not show the new water";
  EXPECT_EQ(host->UndoName(), "Fill water");
  EXPECT_TRUE(host->HasUnsavedEdits());
  EXPECT_TRUE(Gui::Find("36 water cells"));

  // The window shows the water that an undo put back.
  host->afterUndoRedo = [&] { ShowWaterSurfaces(*editor); };
  ASSERT_TRUE(host->Undo());
  // The asset is asked of the stage again and not read through the held reference, so this checks
  // what the stage holds after the undo.
  EXPECT_EQ(data.GetWaterAsset()->oceanSeeds.size(), seeds);
  EXPECT_EQ(SceneRecords<OceanMesh>(), shown) << "the undone water is still shown";

  // Closing the section hides the tool.
  ASSERT_TRUE(Click("Ocean seed"));
  EXPECT_FALSE(tool->ActiveSelf());
}

// Uses three ground heights, 15, 5 and 0, so the seed's height tells which ground it was taken
// from.
TEST_F(PanelsTest, AMovedSeedTakesTheGroundsHeightWhereItLandsAndAnUndoneFillTakesItsLineAway) {
  Open();
  // Ground 5 steps high, with a column 15 high under the middle of the view and a basin of 6 by 6 cells near a corner.
  SceneData& data = *editor->GetSceneData();
  for (int z = 0; z < 32; ++z) {
    for (int x = 0; x < 32; ++x) {
      // Cells 14 to 18 span 28 to 38 in world units and hold the camera's 32; cells 2 to 7 span 4
      // to 16, clear of the column.
      const bool column = 14 <= x && x < 19 && 14 <= z && z < 19, basin = 2 <= x && x < 8 && 2 <= z && z < 8;
      data.SetCellHeight(x, z, column ? 15 : basin ? 0 : 5);
    }
  }
  host->SetDocument(data.GetEditorStageAsset(), "Assets/stage.asset");
  host->afterUndoRedo = [&] { ShowWaterSurfaces(*editor); };
  // The view looks straight down: the ground in its middle lies below it.
  const Handle<SceneObject> eye = SceneObject::Find("Eye");
  eye->SetTag(kMainCameraTag);
  ASSERT_TRUE(Click("Ocean seed"));
  ASSERT_TRUE(Click("Seed in the view's middle"));
  const Handle<OceanSeedHelper> tool = SceneObject::Find("*OceanSeed")->GetComponent<OceanSeedHelper>();
  EXPECT_EQ(tool->PriviewH(), 15);

  // Over the basin, the seed takes its floor's height, not the column's.
  eye->GetTransform()->SetPosition({9, 40, 9});
  ASSERT_TRUE(Click("Move to the view's middle"));
  // World 9 falls in cell 4, inside the basin. A height kept from the first place would still be
  // 15 and flood the ground at 5.
  EXPECT_EQ(tool->PriviewH(), 0);
  ASSERT_TRUE(Click("Fill"));
  const Ref<OceanSeedData> seed = data.GetWaterAsset()->oceanSeeds.back();
  EXPECT_EQ(seed->oceanCells.size(), 36u) << "the fill ran over the basin's rim";
  EXPECT_EQ(seed->height, 0);
  EXPECT_TRUE(Gui::Find("36 water cells"));

  ASSERT_TRUE(host->Undo());
  // The panel's line is drawn anew each frame, so frames must pass after the undo before its
  // absence means anything.
  Step(2);
  EXPECT_FALSE(Gui::Find("36 water cells")) << "the panel still tells of the undone water";
}

}  // namespace
}  // namespace quorvel
