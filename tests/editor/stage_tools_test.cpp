/*
 * Checks the tools that edit and draw over a loaded stage: copy stages, the brush footprint, the
 * item filter, the debug drawing and the water seed helpers. Most tests set up records or
 * components, call `Redraw()`, and read the recorded shapes back through `Drawn` or `Boxes`. The
 * recording, the editor hooks and the visibility mask are shared by the whole process, so the
 * fixtures restore what they change. Blank stages have cells of 2 by 2 units unless a test passes
 * another size, and the expected positions are worked out from that.
 */
#include "debug/collider_helper.h"
#include "editor/brushes/height_brush.h"
#include "editor/editor_host.h"
#include "editor/view/editor_objects.h"
#include "editor/view/overlay_helpers.h"
#include "editor/view/seed_helpers.h"
#include "editor_test.h"
#include "engine/assets/asset_file.h"
#include "engine/base/files.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/items/template_obj.h"
#include "scene/scene_config.h"
#include "stage/records/water_records.h"

namespace quorvel {
namespace {

using test::EditorTest;
using CopyType = CopyStageTarget::CopyStageType;

// Keeps the order of recording, which tests rely on when they index the result. The recording
// stays until it is cleared, so several calls after one `Redraw()` read the same drawing.
std::vector<GizmoShape> Drawn(GizmoShape::Kind kind) {
  std::vector<GizmoShape> shapes;
  for (const GizmoShape& shape : Gizmos::Recorded()) {
    if (shape.kind == kind) shapes.push_back(shape);
  }
  return shapes;
}

/// The wire boxes drawn by `GizmosHelper::DrawCube`.
std::vector<GizmoShape> Boxes() {
  std::vector<GizmoShape> boxes;
  for (const GizmoShape& shape : Drawn(GizmoShape::Kind::WireMesh)) {
    // Compares the mesh itself, which tells these boxes from other wire meshes such as the
    // outlines of models.
    if (shape.mesh == GizmosHelper::MeshCube()) boxes.push_back(shape);
  }
  return boxes;
}

class ToolTest : public EditorTest {
 public:
  /// Runs a frame, so that new components take part, and then the editor view's drawing alone.
  void Redraw() {
    // The clearing has to come after the step, so that nothing recorded during the frame is
    // counted along with what `Collect` draws.
    Step();
    Gizmos::Clear();
    Gizmos::Collect();
  }

  // The order of the fields is what callers unpack with `[seed, object, helper]`; changing it
  // would silently swap names.
  struct Attached {
    Ref<OceanSeedData> seed;
    Handle<SceneObject> object;
    Handle<WaterSeedHelper> helper;
  };

  /// A seed of cell (3, 4), 8 steps high, given to the helper on a new object.
  static Attached AttachSeed() {
    const auto seed = MakeRef<OceanSeedData>();
    seed->x = 3;
    seed->z = 4;
    seed->height = 8;
    const Handle<SceneObject> object = SceneObject::Create("Seed");
    const Handle<WaterSeedHelper> helper = object->AddComponent<WaterSeedHelper>();
    // The record is filled in first because `SetSeed` places the object from it.
    helper->SetSeed(seed);
    return {seed, object, helper};
  }
};

// Copy stages and their drawer

class CopyStageTest : public ToolTest {
 public:
  // Sets what `CreateCopyStageTarget` reads besides its arguments: the selected stage with its id
  // and size, the chosen rotation, and the terrain of the loaded stage. Cell (5, 6) covers x from
  // 10 to 12 and z from 12 to 14.
  StageEditor& Load() {
    StageEditor& stage = LoadBlank();
    stage.SelStage = Blank(16);
    stage.SelStage->id = 7;
    stage.SelRotType = 2;
    stage.GetSceneData()->SetCellHeight(5, 6, 9);
    return stage;
  }
};

// The size and id come from the selected stage, but the height comes from the loaded one, at the
// cell under the given position.
TEST_F(CopyStageTest, ANewCopyStageTakesTheSelectedStageAndIsShownAndSelected) {
  StageEditor& stage = Load();
  const Ref<CopyStageTarget> copy = stage.CreateCopyStageTarget(CopyType::Copy, {11, 0, 13});
  EXPECT_EQ(copy->DataID(), 1);
  EXPECT_EQ(copy->stronghold_name, "<Copy-1>");
  EXPECT_EQ(copy->editor_type, CopyType::Copy);
  EXPECT_EQ(copy->map_id, 7);
  EXPECT_EQ(copy->map_size, 16);
  EXPECT_EQ(copy->rot_type, 2);
  EXPECT_EQ(copy->height, 9);  // the terrain height under the centre, cell (5, 6)
  EXPECT_EQ(copy->pos(), Vec3(11, 0, 13));
  EXPECT_EQ(stage.sel_copy_stage, copy);
  EXPECT_EQ(stage.GetCopyStage(1), copy);
  EXPECT_EQ(stage.GetCopyStage(2), nullptr);
  const Ref<CopyStageTarget> relic = stage.CreateCopyStageTarget(CopyType::Relic, {40, 0, 40});
  // Kinds share one counter, so the first relic after one copy gets 2.
  EXPECT_EQ(relic->stronghold_name, "<Relic-2>");
  // The drawer lives on the stage editor's object and shows both.
  const Handle<StrongholdHelper> drawer = stage.strongholdHelper();
  EXPECT_EQ(drawer->GetSceneObject(), stage.GetSceneObject());
  EXPECT_EQ(drawer->copy_stage_list().size(), 2u);
  stage.RemoveCopyStage(copy);
  EXPECT_EQ(stage.copy_stage_asset()->copy_stage_list, std::vector{relic});
  // Removing null must be harmless; returning at all is the check here.
  stage.RemoveCopyStage(nullptr);
}

// The kind of the copy stage decides the id range of a group made for it: relics count from 40001,
// strongholds from 30001, and copies go on with the stage's ordinary numbers.
TEST_F(CopyStageTest, MonsterGroupsOfACopyStageTakeTheirIdFromItsKind) {
  StageEditor& stage = Load();
  const Ref<MonsterGroupTarget> source = stage.CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Mob);
  source->level = 4;
  source->mob_id = 12;
  source->npc_count = 3;
  source->random = true;
  source->SetPosNum = 5;
  source->reset_time = 6;
  // Gives the source a point, so that the empty list of the new group shows that points are left
  // out rather than that there were none.
  source->point_list.push_back(MonsterPointData::CreateTarget(source->GUID(), 0));
  const Ref<CopyStageTarget> relic = stage.CreateCopyStageTarget(CopyType::Relic, {10, 0, 10});
  const Ref<CopyStageTarget> hold = stage.CreateCopyStageTarget(CopyType::StrongHold, {10, 0, 10});
  const Ref<CopyStageTarget> copy = stage.CreateCopyStageTarget(CopyType::Copy, {10, 0, 10});
  // Taken after the source has joined the list, so any growth from here on would come from the
  // groups made for the copy stages.
  const size_t groups = stage.monster_group_asset()->monster_list.size();

  const Ref<MonsterGroupTarget> forRelic = stage.CreateMonsterGroupTarget(source, relic);
  EXPECT_EQ(forRelic->DataID(), 40001);
  EXPECT_EQ(stage.CreateMonsterGroupTarget(source, hold)->DataID(), 30001);
  // A copy shares the stage's own counter; the source group took 1.
  EXPECT_EQ(stage.CreateMonsterGroupTarget(source, copy)->DataID(), 2);
  // The stronghold's group made in between does not advance the relic's numbers.
  EXPECT_EQ(stage.CreateMonsterGroupTarget(source, relic)->DataID(), 40002);
  EXPECT_EQ(stage.monster_group_asset()->monster_list.size(), groups);  // they join no list

  EXPECT_EQ(forRelic->ParentGUID(), relic->GUID());
  // The relic is the first copy stage here, so the name begins with `form<Relic-1>-`, followed by
  // the name of the source.
  EXPECT_EQ(forRelic->name, fmt::format("form{0}-{1}", relic->stronghold_name, source->name));
  EXPECT_EQ(forRelic->editor_type, MonsterGroupTarget::EditorType::Mob);
  EXPECT_EQ(forRelic->level, 4);
  EXPECT_EQ(forRelic->mob_id, 12);
  EXPECT_EQ(forRelic->npc_count, 3);
  EXPECT_TRUE(forRelic->random);
  EXPECT_EQ(forRelic->SetPosNum, 5);
  EXPECT_EQ(forRelic->reset_time, 6);
  EXPECT_TRUE(forRelic->point_list.empty());
  EXPECT_FALSE(forRelic->canEditor);
}

TEST_F(CopyStageTest, ImportsAreEmptiedAndResettingTheDrawerLeavesTheRecords) {
  StageEditor& stage = Load();
  const Ref<CopyStageTarget> copy = stage.CreateCopyStageTarget(CopyType::StrongHold, {20, 0, 20});
  stage.CreateCopyStageTarget(CopyType::Copy, {60, 0, 20});
  copy->import_monster.push_back(MonsterGroupTarget::CreateTarget(copy->GUID(), 1));
  copy->import_area.push_back(StageAreaTarget::CreateTarget(copy->GUID(), 1));
  copy->import_stageItem.push_back(StageItemTarget::CreateTarget(copy->GUID(), 1));
  // Empties the three import lists and nothing else: the copy stage itself can still be found by
  // its id.
  StageEditor::RemoveCopyStageInfo(copy);
  EXPECT_TRUE(copy->import_monster.empty());
  EXPECT_TRUE(copy->import_area.empty());
  EXPECT_TRUE(copy->import_stageItem.empty());
  EXPECT_EQ(stage.GetCopyStage(copy->DataID()), copy);

  // Done twice on purpose: the drawer must end with the two records, not with each of them listed
  // twice.
  stage.InitCopyStage();
  stage.InitCopyStage();
  EXPECT_EQ(stage.strongholdHelper()->copy_stage_list().size(), 2u);
  // Selects one first, so that the reset has a selection to clear.
  stage.strongholdHelper()->OnSelectChange(copy);
  stage.ResetSceneTool();
  EXPECT_TRUE(stage.strongholdHelper()->copy_stage_list().empty());
  EXPECT_EQ(stage.strongholdHelper()->sel_copy_target, nullptr);
  Redraw();
  EXPECT_TRUE(Drawn(GizmoShape::Kind::Icon).empty());
  // The drawer only refers to the records; emptying it does not remove them from the asset.
  EXPECT_EQ(stage.copy_stage_asset()->copy_stage_list.size(), 2u);
}

// Each copy stage gives four lines, each starting where the last one ended. The side is the map
// size in cells times the cell width: 16 cells of 2 units make 32, so around (20, 3, 30) it runs
// from 4 to 36 in x and from 14 to 46 in z.
TEST_F(CopyStageTest, TheDrawerOutlinesEachCopyStageAndMarksTheSelectedOne) {
  StageEditor& stage = Load();
  const Ref<CopyStageTarget> a = stage.CreateCopyStageTarget(CopyType::Copy, {20, 3, 30});
  const Ref<CopyStageTarget> b = stage.CreateCopyStageTarget(CopyType::Copy, {50, 0, 50});
  b->map_size = 0;
  // Selection goes by data id, so a copy of the record counts too.
  stage.strongholdHelper()->OnSelectChange(a.Get()->CopyData().Cast<CopyStageTarget>());
  Redraw();
  const std::vector<GizmoShape> lines = Drawn(GizmoShape::Kind::Line);
  ASSERT_EQ(lines.size(), 8u);
  const std::vector<std::pair<Vec3, Vec3>> square = {
      {{4, 3, 14}, {4, 3, 46}}, {{4, 3, 46}, {36, 3, 46}}, {{36, 3, 46}, {36, 3, 14}}, {{36, 3, 14}, {4, 3, 14}}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].position, square[i].first);
    EXPECT_EQ(lines[i].extent, square[i].second);
    EXPECT_EQ(lines[i].color, (Color{1, 0, 0, 1}));
    // A map of size 0 is a square of no size.
    EXPECT_EQ(lines[4 + i].position, Vec3(50, 0, 50));
    EXPECT_EQ(lines[4 + i].extent, Vec3(50, 0, 50));
    // The one that is not selected is yellow, even though its square has shrunk to a point.
    EXPECT_EQ(lines[4 + i].color, (Color{1, 1, 0, 1}));
  }
  const std::vector<GizmoShape> icons = Drawn(GizmoShape::Kind::Icon);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].icon, "ItemTool.png");
  EXPECT_EQ(icons[0].position, Vec3(20, 6, 30));
  // The drawer puts the colour back when done; otherwise whatever draws next would inherit red or
  // yellow.
  EXPECT_EQ(Gizmos::CurrentColor(), kWhite);
}

// The brush footprint

TEST_F(ToolTest, TheBrushFootprintShowsItsCellsAndAnArrowAlongTheRotation) {
  StageEditor& stage = LoadBlank();
  const Handle<SceneBrushHelper> helper = SceneObject::Create("Footprint")->AddComponent<SceneBrushHelper>();
  helper->GetTransform()->SetPosition({21, 4, 21});
  // Redraws and gives the end of the first line, which is the shaft of the arrow. `at(0)` throws
  // if nothing was drawn.
  const auto tip = [&] {
    Redraw();
    return Drawn(GizmoShape::Kind::Line).at(0).extent;
  };
  // Set directly rather than through `init`, because the helper is to have no stage yet.
  helper->countX = helper->countZ = 4;
  struct Case {
    int rot;
    Vec3 tip;
  };
  // Rotations are quarter turns, and the tip is 9 units from the object: 0 points along +z, 1
  // along +x, 2 along -z and 3 along -x. A 5 is not reduced to 1; it draws like 0.
  for (const Case& c :
       {Case{0, {21, 4, 30}}, Case{1, {30, 4, 21}}, Case{2, {21, 4, 12}}, Case{3, {12, 4, 21}}, Case{5, {21, 4, 30}}}) {
    SCOPED_TRACE(c.rot);
    helper->ChangeRot(c.rot);
    const Vec3 at = tip();
    // Turning goes through floating point, so x and z get a tolerance. The height is not touched
    // by the turn and is compared exactly.
    EXPECT_NEAR(at.x, c.tip.x, 1e-4);
    EXPECT_EQ(at.y, c.tip.y);
    EXPECT_NEAR(at.z, c.tip.z, 1e-4);
  }
  // The barbs lie at height 0, and all three lines are red.
  EXPECT_EQ(Drawn(GizmoShape::Kind::Line).size(), 3u);
  // The last case left the arrow along +z with its tip at (21, 4, 30). The barb ends 5 units to
  // the side and 5 back from it.
  EXPECT_EQ(Drawn(GizmoShape::Kind::Line)[1].extent, Vec3(16, 0, 25));
  EXPECT_EQ(Drawn(GizmoShape::Kind::Line)[1].color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(Boxes().empty());  // no stage: the arrow alone

  // Cells of 2: i and j run from -2 to 1, so 4 by 4 boxes on the cell centres, raised by 0.2.
  helper->init(4, 4, stage.GetSceneData());
  Redraw();
  const std::vector<GizmoShape> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 16u);
  // The object at 21 stands in cell 10. Offsets -2 to 1 give cells 8 to 11, whose centres run from
  // 17 to 23.
  EXPECT_EQ(boxes.front().position, Vec3(17, 4.2f, 17));
  EXPECT_EQ(boxes.back().position, Vec3(23, 4.2f, 23));
  EXPECT_EQ(boxes.front().extent, Vec3(2, 1, 2));
  EXPECT_EQ(boxes.front().color, (Color{0, 1, 0, 1}));
}

// Cells of half a unit leave out the boxes only; the three lines of the arrow are still drawn.
TEST_F(ToolTest, AFootprintOfCellsNarrowerThanAUnitHasNoBoxes) {
  StageEditor& stage = LoadBlank(32, {0.5f, 1, 0.5f});
  const Handle<SceneBrushHelper> helper = SceneObject::Create("Footprint")->AddComponent<SceneBrushHelper>();
  helper->init(4, 4, stage.GetSceneData());
  Redraw();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Drawn(GizmoShape::Kind::Line).size(), 3u);
}

// The pivot is (1, 0, 1), so the offset (2, 0) becomes (0, 2) and the point ends at (1, 7, 3): a
// positive angle turns +x towards +z. The height of the pivot plays no part.
TEST(SceneBrushHelperMaths, RotationKeepsTheHeight) {
  const Vec3 turned = SceneBrushHelper::rotPos({3, 7, 1}, {1, 0, 1}, 90);
  EXPECT_NEAR(turned.x, 1, 1e-6);
  EXPECT_EQ(turned.y, 7);
  EXPECT_NEAR(turned.z, 3, 1e-6);
}

// Stage items and the item filter

TEST_F(ToolTest, AnItemIsShownWhenAddedAndGoneWhenRemoved) {
  StageEditor& stage = LoadBlank();
  const Ref<StageItemTarget> item = StageEditor::CreateStageItemTarget({10, 0, 12}, {0, 90, 0}, {2, 2, 2}, "rock", 5);
  EXPECT_EQ(item->ParentGUID(), 5);
  EXPECT_EQ(item->DataID(), 0);
  EXPECT_EQ(item->rot(), Vec3(0, 90, 0));
  EXPECT_EQ(item->scale(), Vec3(2, 2, 2));
  EXPECT_EQ(item->item_res_name, "rock");
  // Without a parent argument the item belongs to 0.
  EXPECT_EQ(StageEditor::CreateStageItemTarget({}, {}, kOne, "rock")->ParentGUID(), 0);
  stage.AddStageItem(item);
  EXPECT_TRUE(GameScene::Instance().GetObjByEditData(item));
  EXPECT_NE(std::ranges::find(Items(stage.stageDataItemAsset()->stageItems), item),
            Items(stage.stageDataItemAsset()->stageItems).end());
  stage.RemoveStageItem(item);
  EXPECT_FALSE(GameScene::Instance().GetObjByEditData(item));
  EXPECT_EQ(std::ranges::find(Items(stage.stageDataItemAsset()->stageItems), item),
            Items(stage.stageDataItemAsset()->stageItems).end());
}

// The filter remembers what it has copied, so saving the same thing again does nothing until the
// results are cleared.
TEST_F(ToolTest, TheFilterCopiesEachThingOnceAndItsRegionTakesFourCorners) {
  StageEditor& stage = LoadBlank();
  stage.CreateFilterRoot();
  const Handle<Transform> root = stage.filterRoot->GetTransform();

  // A name with no model behind it, so the object exists but its `ResObj` stays empty.
  const Ref<StageItemTarget> item = StageEditor::CreateStageItemTarget({10, 0, 12}, {}, kOne, "no_such_model");
  stage.AddStageItem(item);
  const Handle<TemplateObj> shown = GameScene::Instance().GetObjByEditData(item).As<TemplateObj>();
  ASSERT_TRUE(shown);
  stage.SaveTemplateObjToItemFilter(shown);
  stage.SaveTemplateObjToItemFilter(shown);
  // One error for two calls: the second is dropped before it gets as far as the model. The first
  // still leaves an entry with the item's name and position.
  EXPECT_EQ(log.TakeErrors("no_such_model的ResObj在存入ItemFilter时为空 坐标为：10,0,12"), 1);
  ASSERT_EQ(stage.FilterInstanceCache.size(), 1u);
  EXPECT_EQ(stage.FilterInstanceCache[0]->Name(), "no_such_model");
  EXPECT_EQ(stage.FilterInstanceCache[0]->GetTransform()->Position(), Vec3(10, 0, 12));

  // A copied object leaves behind the parts that collect collisions, the source keeps them.
  const Handle<SceneObject> source = CreatePrimitive(Primitive::Sphere);
  source->SetName("Probe");
  const Handle<SceneObject> collecting = SceneObject::Create("Collecting");
  collecting->GetTransform()->SetParent(source->GetTransform());
  collecting->AddComponent<CollisionCollector>();
  // Switched off, to show that the copy drops such a part even when it is not active.
  collecting->SetActive(false);
  stage.SaveInstanceToItemFilter(source);
  stage.SaveInstanceToItemFilter(source);
  ASSERT_EQ(stage.FilterInstanceCache.size(), 2u);
  const Handle<SceneObject> copy = stage.FilterInstanceCache[1];
  EXPECT_EQ(copy->Name(), "Probe");
  EXPECT_EQ(copy->GetTransform()->ChildCount(), 0);
  EXPECT_EQ(source->GetTransform()->ChildCount(), 1);
  stage.SaveInstanceToItemFilterDirect(collecting);
  // The two copies made through the cache and this direct one.
  EXPECT_EQ(root->ChildCount(), 3);

  stage.SaveFilterRectToItemFilter(std::vector<Vec3>{{0, 0, 0}, {9, 0, 0}, {9, 0, 9}, {0, 0, 9}});
  // Three corners are not a region; the call is ignored and the four from before stay, as the
  // second corner shows.
  stage.SaveFilterRectToItemFilter(std::vector<Vec3>{{1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
  ASSERT_TRUE(stage.FilterRect);
  EXPECT_EQ(stage.FilterRect->at(1), Vec3(9, 0, 0));

  stage.FilterResultShow = true;
  // Clears the switch, the cache and the copies, but keeps the root object itself, so saving can
  // go on without creating it again.
  stage.ClearItemFilterResultGizmos();
  EXPECT_FALSE(stage.FilterResultShow);
  EXPECT_TRUE(stage.FilterInstanceCache.empty());
  EXPECT_TRUE(stage.filterRoot);
  EXPECT_EQ(root->ChildCount(), 0);
  stage.SaveTemplateObjToItemFilter(shown);  // once again after the clearing
  EXPECT_EQ(stage.FilterInstanceCache.size(), 1u);
  // The repeated save logs its missing model once more; this takes that error out of the log.
  log.TakeErrors("ItemFilter");

  stage.SelectPointIndex = 2;
  stage.ClearItemFilterRect();
  // The region is left present but empty, so code that reads it must check for corners and not
  // just for its presence.
  EXPECT_TRUE(stage.FilterRect && stage.FilterRect->empty());
  EXPECT_EQ(stage.SelectPointIndex, -1);
}

// The editor view's drawing

class GizmoPassTest : public ToolTest {
 public:
  // The mask is static and outlives the test. It is kept here and put back by the destructor,
  // which also runs when a check fails.
  GizmoPassTest() : _mask(SceneConfig::editorVisisbleMask) {}
  ~GizmoPassTest() override { SceneConfig::editorVisisbleMask = _mask; }

  // Changes the one bit and leaves the others as they were, so switches can be set one after
  // another.
  static void Show(SceneConfig::EVisibleMask mask, bool on) {
    const auto bit = static_cast<uint32_t>(mask);
    SceneConfig::editorVisisbleMask =
        on ? SceneConfig::editorVisisbleMask | bit : SceneConfig::editorVisisbleMask & ~bit;
  }

 private:
  uint32_t _mask;
};

TEST_F(GizmoPassTest, BlockBoxesStandOnTheirCellsWhenTheirSwitchIsOn) {
  StageEditor& stage = LoadBlank();
  SceneData& data = *stage.GetSceneData();
  data.SetCellHeight(3, 4, 10);
  data.SetBlock(data.ToCellIndexI(3, 4), 3);
  // Both switches are turned off first, so the test does not depend on what the mask held before.
  Show(SceneConfig::EVisibleMask::StaticBlock, false);
  Show(SceneConfig::EVisibleMask::WaterBlock, false);
  Redraw();
  EXPECT_TRUE(Boxes().empty());

  Show(SceneConfig::EVisibleMask::StaticBlock, true);
  // The value is not used as it stands: 0.5 gives a box with alpha 0.75 and red 1.5.
  stage.SetBlockApha(0.5f);
  Redraw();
  ASSERT_EQ(Boxes().size(), 1u);
  const GizmoShape box = Boxes()[0];
  // From height step 10 up to 13, on cell (3, 4) of 2 by 2 units.
  EXPECT_EQ(box.position, Vec3(7, 11.5f, 9));
  EXPECT_EQ(box.extent, Vec3(2, 3, 2));
  EXPECT_FLOAT_EQ(box.color.a, 0.75f);
  EXPECT_FLOAT_EQ(box.color.r, 1.5f);

  // The water asset gets its block record here, before anything can be written into it.
  data.GetWaterAsset()->waterBlock = WaterBlock::CreateTarget();
  data.GetWaterAsset()->waterBlock->SetWaterBlock(data.ToCellIndexI(5, 5), 2);
  Show(SceneConfig::EVisibleMask::StaticBlock, false);
  Show(SceneConfig::EVisibleMask::WaterBlock, true);
  Redraw();
  ASSERT_EQ(Boxes().size(), 1u);
  // Two steps of water on ground at 0 are centred at height 1; cell 5 has its centre at 11.
  EXPECT_EQ(Boxes()[0].position, Vec3(11, 1, 11));
  EXPECT_EQ(Boxes()[0].color, kBlue);
}

// Each overlay has a switch of its own, and each is tried with its data present but the switch off
// before it is turned on.
TEST_F(GizmoPassTest, TheBrushTheDistanceCheckAndTheFilterAreDrawnOnTheirSwitches) {
  StageEditor& stage = LoadBlank();
  // Picks out the distance markers by colour and size, since other overlays may draw cubes in the
  // same pass.
  const auto solidRedBoxes = [] {
    return std::ranges::count_if(Drawn(GizmoShape::Kind::Cube),
                                 [](const GizmoShape& s) { return s.color == kRed && s.extent == Vec3(1, 2, 1); });
  };
  const Ref<HeightBrush> brush = MakeRef<HeightBrush>();
  // One cell in each direction, so the enabled brush adds exactly one box.
  brush->SetSizeX(1);
  brush->SetSizeZ(1);
  stage.SetCurBrush(brush);
  Redraw();
  EXPECT_TRUE(Boxes().empty());  // selected, but brushing is off
  stage.SetBrushEnable(true);
  Redraw();
  EXPECT_EQ(Boxes().size(), 1u);
  stage.SetBrushEnable(false);

  const Ref<MonsterPointData> point = MonsterPointData::CreateTarget(0, 0);
  point->SetPos({5, 0, 5});
  // The same point twice: each entry gets its own box, without merging.
  stage.distance_result = {point, point};
  Redraw();
  EXPECT_EQ(solidRedBoxes(), 0);
  stage.show_distance_result = true;
  Redraw();
  EXPECT_EQ(solidRedBoxes(), 2);

  stage.FilterRectShow = true;
  // Set directly, so it can have three corners, which are not enough to draw anything even with
  // the switch on.
  stage.FilterRect = std::vector<Vec3>{{0, 0, 0}, {9, 0, 0}, {9, 0, 9}};
  Redraw();
  EXPECT_TRUE(Drawn(GizmoShape::Kind::Line).empty());
  stage.FilterRect->push_back({0, 0, 9});
  stage.SelectPointIndex = 1;
  // Corners are drawn on the terrain, not at their stored height. Cell (4, 0) covers x from 8 to
  // 10 and z from 0 to 2, so only (9, 0, 0) is lifted, to 6.
  stage.GetSceneData()->SetCellHeight(4, 0, 6);  // under the second corner
  Redraw();
  const auto lines = Drawn(GizmoShape::Kind::Line);
  const auto edge = [&](Vec3 a, Vec3 b) {
    return std::ranges::count_if(lines, [&](const GizmoShape& s) {
      return s.position == a && s.extent == b && s.color == StageEditor::POINT_NORMAL_COLOR;
    });
  };
  EXPECT_EQ(edge({0, 0, 0}, {9, 6, 0}), 1);
  EXPECT_EQ(edge({9, 6, 0}, {9, 0, 9}), 1);
  // The last corner joins the first again, closing the region.
  EXPECT_EQ(edge({0, 0, 9}, {0, 0, 0}), 1);
  const auto markers = Drawn(GizmoShape::Kind::Mesh);
  EXPECT_EQ(std::ranges::count_if(markers, [](const GizmoShape& s) { return s.position == Vec3(9, 6, 0); }), 1);

  stage.CreateFilterRoot();
  // A cube primitive has a mesh, so there is something to outline once the results are switched
  // on.
  stage.SaveInstanceToItemFilterDirect(CreatePrimitive(Primitive::Cube));
  stage.FilterRectShow = false;
  Redraw();
  EXPECT_TRUE(Drawn(GizmoShape::Kind::WireMesh).empty());
  stage.SetItemFilterResultGizmosActive(true);
  Redraw();
  ASSERT_EQ(Drawn(GizmoShape::Kind::WireMesh).size(), 1u);
  EXPECT_EQ(Drawn(GizmoShape::Kind::WireMesh)[0].color, StageEditor::FILTER_RESULT_COLOR);
  EXPECT_EQ(Gizmos::CurrentColor(), kWhite);
}

TEST_F(GizmoPassTest, AMobsModelStandsAtItsPointAndShowsItsRangeAndOutlineWhenSelected) {
  const Handle<SceneObject> llama = CreatePrimitive(Primitive::Cube);
  // The model is written to the asset folder before the editor boots, and the object it was made
  // from is destroyed, so the cube seen later must have been loaded from the file.
  SaveTemplate(*llama, AssetFolder(), "prefab/llama.prefab");
  DestroyNow(llama);
  // Stands in for the game's data tables. A mob is resolved in two steps: mob 7 names npc 1001,
  // which names the model; the range of 3 comes from the mob's row.
  BootEditor({{"scripts/EditorUse/EditorDataHelper.lua", R"(
    local rows = { npc_template = { ["1001"] = { model = "prefab/llama.prefab" } },
                   mob_template = { ["7"] = { main_npc_id = 1001, range_radius = 3 } } }
    EditorHelper = { GetData = function(t, id, key) local row = rows[t][id]; return row and row[key] end })"}});
  editor = EditorRoot::GetStageEditor();
  const Handle<Camera> camera = SceneObject::Create("Eye")->AddComponent<Camera>();
  // Straight above the point and looking down, so the monster is in the middle of the view.
  camera->GetTransform()->SetLocalPose({10, 30, 12}, FromEuler(90, 0, 0));
  editor->LoadStage(Blank(), camera);
  GameScene::Instance().SetSceneCamera(camera);
  Show(SceneConfig::EVisibleMask::Monster_All, true);
  const Ref<MonsterGroupTarget> group = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Mob);
  group->mob_id = 7;
  ASSERT_TRUE(editor->AddMonsterPoint({10, 0, 12}, kOne, 0, group));
  const Ref<MonsterPointData> point = group->point_list.back();
  Handle<MonsterObj> shown;
  // The object and its model turn up in later frames, so the handle is looked up again on every
  // step.
  ASSERT_TRUE(StepUntil([&] {
    shown = GameScene::Instance().GetObjByEditData(point).As<MonsterObj>();
    return shown && shown->ResObj();
  }));
  Step(2);
  EXPECT_EQ(shown->ResObj()->GetTransform()->Position(), Vec3(10, 0, 12));

  // Range and outline are drawn for selected objects only. The selection is global, so it is
  // cleared straight after the drawing; the shapes already recorded stay.
  Gizmos::SetSelection({shown->GetSceneObject()});
  Redraw();
  Gizmos::SetSelection({});
  // The mob's range: a closed ring of blue lines around the model, in its own plane.
  std::vector<GizmoShape> ring;
  for (const GizmoShape& line : Drawn(GizmoShape::Kind::Line)) {
    if (line.color == kBlue) ring.push_back(line);
  }
  ASSERT_EQ(ring.size(), 13u);
  for (const GizmoShape& line : ring) {
    // The lines are recorded in the model's own space, so the matrix has to be applied before
    // measuring. Each start must be 3 units from the point, the `range_radius` of the mob.
    const Vec3 start = Vec3(line.matrix * Vec4(line.position, 1));
    EXPECT_NEAR(glm::length(start - Vec3(10, 0, 12)), 3, 1e-3);
  }
  const auto outline = Drawn(GizmoShape::Kind::WireMesh);
  EXPECT_EQ(std::ranges::count_if(outline, [](const GizmoShape& s) { return s.color == GameScene::MONSTER_COLOR[2]; }),
            1);
}

// The seed helpers

TEST_F(ToolTest, AttachingASeedKeepsItsHeightAndDraggingEditsTheRecord) {
  // A height step of half a unit: the drawn lift alone is a whole step.
  StageEditor& stage = LoadBlank(32, {2, 0.5f, 2});
  // The terrain has 6 here and the seed 8, so the position tells which of them is used: 8 steps of
  // 0.5 plus a lift of 0.5 give 4.5.
  stage.GetSceneData()->SetCellHeight(3, 4, 6);
  const auto [seed, object, helper] = AttachSeed();
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_EQ(object->GetTransform()->Position(), Vec3(7, 4.5f, 9));
  // Read back as a height, 4.5 would be 9 steps. Several idle frames make sure that the lift does
  // not creep into the record.
  Step(3);
  EXPECT_EQ(seed->height, 8);
  EXPECT_EQ(seed->x, 3);

  // Across a corner of the cell: both coordinates change in one frame; the height stays until it is dragged.
  object->GetTransform()->SetPosition({8.5f, 4.5f, 10.5f});
  Step();
  EXPECT_EQ(seed->x, 4);
  EXPECT_EQ(seed->z, 5);
  EXPECT_EQ(seed->height, 8);
  object->GetTransform()->SetPosition({8.5f, 6.2f, 10.5f});
  Step();
  // 6.2 over a step of 0.5 is 12.4, cut to 12; the lift is not taken off when the height is
  // dragged.
  EXPECT_EQ(seed->height, 12);
  object->GetTransform()->SetPosition({8.5f, -0.3f, 10.5f});
  Step();
  EXPECT_EQ(seed->height, 0);  // clamped, not wrapped to 255
  object->GetTransform()->SetPosition({8.5f, 200, 10.5f});
  Step();
  // 200 would be 400 steps, so the height stops at the top of its byte.
  EXPECT_EQ(seed->height, 255);

  // Without a seed there is nothing to edit, so the object is switched off.
  helper->SetSeed(nullptr);
  EXPECT_FALSE(object->ActiveSelf());
}

// While no stage is loaded, the cell size is unknown and the object stays at the origin. That
// position must not be written back, or the seed would become cell (0, 0) at height 0.
TEST_F(ToolTest, ASeedAttachedBeforeItsStageIsLoadedKeepsItsRecord) {
  BootEditor();
  const auto [seed, object, helper] = AttachSeed();
  EXPECT_EQ(object->GetTransform()->Position(), Vec3(0, 0, 0));
  // A frame with the seed attached and no stage, where such a write would happen.
  Step();
  EditorRoot::GetStageEditor()->LoadStage(Blank(32, {2, 0.5f, 2}), nullptr);
  Step(2);
  EXPECT_EQ(seed->x, 3);
  EXPECT_EQ(seed->z, 4);
  EXPECT_EQ(seed->height, 8);
  // Once the stage is there, the object is placed from the untouched record.
  EXPECT_EQ(object->GetTransform()->Position(), Vec3(7, 4.5f, 9));
}

TEST_F(ToolTest, TheSeedsWaterPlaneIsDrawnAtItsCell) {
  LoadBlank();
  const auto seed = MakeRef<OceanSeedData>();
  seed->x = 2;
  seed->z = 2;
  seed->height = 3;
  const Handle<WaterSeedHelper> helper = SceneObject::Create("Seed")->AddComponent<WaterSeedHelper>();
  // The plane is 20 units wide for each unit of scale, so this one is 40 by 20.
  helper->GetTransform()->SetLocalScale({2, 1, 1});
  helper->SetSeed(seed);
  Redraw();
  const auto planes = Drawn(GizmoShape::Kind::Cube);
  ASSERT_EQ(planes.size(), 1u);
  // Cell 2 has its centre at 5, and height 3 gets the same lift of 0.5.
  EXPECT_EQ(planes[0].position, Vec3(5, 3.5f, 5));
  EXPECT_EQ(planes[0].extent, Vec3(40, 1, 20));
  EXPECT_EQ(planes[0].color, (Color{0, 0.25f, 0.1f, 1}));
  EXPECT_FALSE(Drawn(GizmoShape::Kind::Line).empty());  // the blue cylinder
}

class OceanSeedTest : public ToolTest {
 public:
  // The host lives in the test's own folder, whose assets folder has to exist before it is
  // installed. Tests may replace single hooks afterwards.
  OceanSeedTest() : host(MakeRef<EditorHost>(folder.Path("project/assets"))) {
    files::CreateFolder(host->AssetsFolder());
    host->Install();
  }
  // Takes the hooks out while the host is still alive, so the next test starts without them.
  ~OceanSeedTest() override { host->Uninstall(); }

  /// A tool over a stage of `cells` by `cells` cells whose cells (x < 4) are raised to 20.
  Handle<OceanSeedHelper> Tool(int cells) {
    // The raised strip runs the full depth of the stage, which leaves `cells - 4` columns open: 12
    // of 16, or 60 of 64. The new object stands at the origin, over the strip, so tests that want
    // water move it away.
    StageEditor& stage = LoadBlank(cells);
    SceneData& data = *stage.GetSceneData();
    for (int z = 0; z < cells; ++z) {
      for (int x = 0; x < 4; ++x) data.SetCellHeight(x, z, 20);
    }
    const Handle<OceanSeedHelper> tool = SceneObject::Create("Ocean")->AddComponent<OceanSeedHelper>();
    // The tool works only on the stage it is given here.
    tool->SetStage(stage.GetSceneData());
    return tool;
  }

  Ref<EditorHost> host;
};

TEST_F(OceanSeedTest, TheToolSnapsToItsCellAndFillsFromThere) {
  const Handle<OceanSeedHelper> tool = Tool(16);
  Step();
  // No seed cell until the first rebuild.
  EXPECT_EQ(tool->SeedX(), -1);
  ASSERT_TRUE(tool->OceanCells());
  tool->GetTransform()->SetPosition({13.2f, 0, 9.9f});
  tool->SetPriviewH(300);  // its low byte: 44
  // 13.2 and 9.9 lie in cells 6 and 4, whose centres are 13 and 9. Setting the preview height
  // snaps at once, without waiting for a frame, and puts the tool at that height.
  EXPECT_EQ(tool->GetTransform()->Position(), Vec3(13, 44, 9));
  int dirty = 0;
  tool->FunPriviewDirty = [&] { ++dirty; };
  // Takes the seed from where the tool stands, fills from it, and reports one change through
  // `FunPriviewDirty`.
  tool->Rebuild();
  EXPECT_EQ(tool->WaterHeight(), 44);
  EXPECT_EQ(tool->waterCells.Count(), 16 * 16);  // 44 covers the raised cells too
  EXPECT_EQ(tool->SeedX(), 6);
  EXPECT_EQ(tool->SeedZ(), 4);
  EXPECT_EQ(tool->SeedHeight(), 44);
  EXPECT_TRUE(tool->OceanCells()->empty());
  EXPECT_EQ(dirty, 1);
  EXPECT_FALSE(host->Progress());  // closed at the end

  tool->SetPriviewH(10);
  // Refills without a full rebuild. At 10 the strip raised to 20 holds the water back, leaving 192
  // cells.
  tool->RebuildWater();
  EXPECT_EQ(tool->waterCells.Count(), 12 * 16);  // the water stops at the raised cells
  // Cells are keyed by x + z * width, so this is the seed's cell (6, 4); the next one, (3, 4),
  // belongs to the strip.
  EXPECT_TRUE(tool->waterCells.Contains(6 + 4 * 16));
  EXPECT_FALSE(tool->waterCells.Contains(3 + 4 * 16));

  // Drawn green over open ground; red over ground above the preview height, where the fill finds nothing.
  const auto colour = [&] {
    Redraw();
    return Drawn(GizmoShape::Kind::Cube).at(0).color;
  };
  EXPECT_EQ(colour(), (Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(Drawn(GizmoShape::Kind::Sphere).at(0).color, (Color{0, 2, 0, 1}));
  // Cell (1, 1) is on the strip, at 20 above the preview height of 10.
  tool->GetTransform()->SetPosition({3, 0, 3});
  Step();
  EXPECT_EQ(colour(), (Color{1, 0, 0, 0.25f}));
  tool->RebuildWater();
  // A fill that finds nothing replaces the earlier result with an empty one.
  EXPECT_EQ(tool->waterCells.Count(), 0);
}

TEST_F(OceanSeedTest, TheProgressBarShowsEveryHundredthOfTheCellsAndCanStopTheFill) {
  const Handle<OceanSeedHelper> tool = Tool(64);
  // Cell (20, 5), on open ground.
  tool->GetTransform()->SetPosition({40, 0, 10});
  tool->SetPriviewH(10);
  std::vector<std::string> shown;
  EditorAdapter::Hooks()._funDisplayCancelableProgressBar = [&](std::string_view title, std::string_view info, float) {
    EXPECT_EQ(title, "计算水面");
    shown.emplace_back(info);
    // False means carry on; true would cancel.
    return false;
  };
  tool->RebuildWater();
  const size_t full = tool->waterCells.Count();
  EXPECT_EQ(full, 60u * 64);
  // 4096 cells: every 40th.
  ASSERT_GE(shown.size(), 3u);
  // A hundredth of 4096 is 40 when cut to a whole number, so the bar is shown at 0, 40, 80 and so
  // on.
  EXPECT_EQ(shown[0], "0/4096");
  EXPECT_EQ(shown[1], "40/4096");
  EXPECT_EQ(shown[2], "80/4096");

  // Cancelled at its second showing, the fill keeps what it had found.
  EditorAdapter::Hooks()._funDisplayCancelableProgressBar = [](std::string_view, std::string_view info, float) {
    // False for the first showing and true from the second one on, so the fill stops after at
    // least one stretch of cells.
    return info != "0/4096";
  };
  tool->RebuildWater();
  EXPECT_GT(tool->waterCells.Count(), 0u);
  EXPECT_LT(tool->waterCells.Count(), full);
}

// Differs from cancelling: a cancelled fill keeps its partial result, while one that throws leaves
// the result of the fill before it.
TEST_F(OceanSeedTest, AFailedFillKeepsTheCellsItHadAndClosesTheBar) {
  const Handle<OceanSeedHelper> tool = Tool(16);
  tool->GetTransform()->SetPosition({10, 0, 10});
  tool->SetPriviewH(10);
  std::vector<std::string> shown;
  EditorAdapter::Hooks()._funDisplayCancelableProgressBar = [&](std::string_view, std::string_view info, float) {
    shown.emplace_back(info);
    return false;
  };
  tool->RebuildWater();
  const size_t cells = tool->waterCells.Count();
  ASSERT_GT(cells, 0u);
  // Fewer than 1000 cells: every 10th.
  ASSERT_GE(shown.size(), 2u);
  // A hundredth of 256 would be 2, but the interval does not go below 10.
  EXPECT_EQ(shown[1], "10/256");
  // The return type is spelled out because a body that only throws would otherwise be taken to
  // return nothing.
  EditorAdapter::Hooks()._funDisplayCancelableProgressBar = [](std::string_view, std::string_view, float) -> bool {
    throw std::runtime_error("no bar");
  };
  bool closed = false;
  // Replaces the closing hook to see that the bar is taken down on the way out of the failure as
  // well.
  EditorAdapter::Hooks()._funClearProgressBar = [&] { closed = true; };
  tool->RebuildWater();
  // The exception does not leave `RebuildWater`; its text ends up in the log.
  EXPECT_EQ(log.TakeErrors("OceanSeed::RebuildWater hit Exception no bar"), 1);
  EXPECT_EQ(tool->waterCells.Count(), cells);
  EXPECT_TRUE(closed);
}

// A stage is loaded, but the tool was never given one with `SetStage` and does not look for it. So
// there is no snapping, no preview height in the position, no report of a change and no drawing.
TEST_F(OceanSeedTest, WithoutAStageNothingHappens) {
  LoadBlank();
  const Handle<OceanSeedHelper> tool = SceneObject::Create("Ocean")->AddComponent<OceanSeedHelper>();
  tool->GetTransform()->SetPosition({3.3f, 2, 3.3f});
  int dirty = 0;
  tool->FunPriviewDirty = [&] { ++dirty; };
  tool->SetPriviewH(12);
  tool->Rebuild();
  Step();
  Redraw();
  EXPECT_EQ(tool->GetTransform()->Position(), Vec3(3.3f, 2, 3.3f));
  EXPECT_EQ(dirty, 0);
  EXPECT_TRUE(Drawn(GizmoShape::Kind::Cube).empty());
}

}  // namespace
}  // namespace quorvel
