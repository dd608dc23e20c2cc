/*
 * Drives the editor's brushes over a blank stage held in memory and checks what each stroke leaves
 * in the grids, the placed records, the undo history and the drawn gizmos. The usual path is to
 * load a stage, configure a brush, send it a press, updates and a release, then read cells back
 * and compare serialised assets before the stroke, after undo and after redo. Cells are 2 units
 * wide, so the much used position 21 falls in cell 10. The brush registry, the input injector, the
 * gizmo recorder and the scene are shared by the whole process, so settings and held keys carry
 * over unless a test puts them back. A step of the engine has to follow an injected key before a
 * brush can see it, and clears the terrain's dirty marks left by earlier writes.
 */
#include "editor/brushes/brush_panel.h"
#include "editor/brushes/cell_brushes.h"
#include "editor/brushes/combine_mesh_brush.h"
#include "editor/brushes/cube_brush.h"
#include "editor/brushes/height_brush.h"
#include "editor/brushes/monster_brush.h"
#include "editor/brushes/stage_item_brush.h"
#include "editor/brushes/water_block_brush.h"
#include "editor/editor_host.h"
#include "editor/panels/editor_panels.h"
#include "editor_test.h"
#include "engine/assets/asset_file.h"
#include "engine/base/files.h"
#include "engine/base/math/random.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "foundation/editing/editor_adapter.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/export/grid_export.h"
#include "stage/records/cell_layers.h"
#include "stage/records/water_records.h"

namespace quorvel {
namespace {

/// A stage editor over a blank stage whose terrain is streamed in, with a host for undo.
class BrushTest : public test::EditorTest {
 public:
  // The folder is created before the host is installed, so the host starts with an assets folder
  // that exists on disk.
  BrushTest() : host(MakeRef<EditorHost>(folder.Path("project/assets"))) {
    files::CreateFolder(host->AssetsFolder());
    host->Install();
  }
  // Uninstalling comes before the host member is released, so no installed host outlives its
  // fixture.
  ~BrushTest() override { host->Uninstall(); }

  // Boots the editor, loads a blank stage of `cells` by `cells` and steps until terrain objects
  // have appeared, as the tests read their dirty marks. The returned data belongs to the stage
  // editor. Nothing else sets `editor` and `camera` here, so a test that strokes must call this
  // first.
  SceneData& Load(int cells = 32) {
    BootEditor();
    editor = EditorRoot::GetStageEditor();
    camera = SceneObject::Create("Eye")->AddComponent<Camera>();
    // With the default 32 cells the ground is 64 units wide, so x = 32 puts the camera over the
    // middle, tilted down towards the grid.
    camera->GetTransform()->SetLocalPose({32, 40, -10}, FromEuler(50, 0, 0));
    editor->LoadStage(Blank(cells), camera);
    GameScene::Instance().SetSceneCamera(camera);
    // EXPECT rather than ASSERT, because a googletest ASSERT can only return from a function
    // without a result. If the terrain never arrives, the test goes on and its own checks fail as
    // well.
    EXPECT_TRUE(StepUntil([&] { return !Terrain().empty(); }));
    Step();
    return *editor->GetSceneData();
  }
  std::vector<Handle<TerrainObj>> Terrain() const {
    std::vector<Handle<SceneObj>> objs;
    GameScene::Instance().GetObjByType(Rect{0, 0, 1000, 1000}, &reflect::TypeOf<TerrainObj>(), objs);
    std::vector<Handle<TerrainObj>> terrain;
    for (const Handle<SceneObj>& obj : objs) terrain.push_back(obj.As<TerrainObj>());
    return terrain;
  }
  // The mark stays until the next engine step, so a test that wants to tie it to one stroke steps
  // first. Handles can be empty, hence the check before the call.
  bool AnyTerrainDirty() const {
    return std::ranges::any_of(Terrain(), [](const Handle<TerrainObj>& t) { return t && t->MeshDirty(); });
  }
  // Writes straight into the asset's cells, past the editor, so it adds no undo step. An undo
  // after it goes back to the heights the last stroke started from.
  void Fill(SceneData& data, uint8_t height) {
    const Ref<HeightAsset> heights = data.GetHeightAsset();
    std::ranges::fill(heights->Cells(), height);
  }
  // Returns a copy, as the asset's own span would change along with the next stroke and make
  // before and after equal.
  std::vector<uint8_t> Heights(SceneData& data) const {
    const auto cells = data.GetHeightAsset()->Cells();
    return {cells.begin(), cells.end()};
  }
  /// One stroke at `at`, with `updates` updates.
  /// As the host does on a press, each stroke starts a new undo group.
  bool Stroke(BrushBase& brush, Vec3 at, int updates = 0, Vec3 end = {}) {
    EditorAdapter::IncrementCurrentGroup();
    brush.SetBrushPos(at);
    // The answers of all three phases are joined, because a brush may edit at the press, during
    // updates or at the release, depending on its settings.
    bool changed = brush.BrushBegin(editor.Get());
    // Several updates move evenly from `at` to `end`: with three of them the brush stands at 1/3,
    // 2/3 and 3/3 of the way. A single update jumps to the end at once.
    for (int i = 0; i < updates; ++i) {
      brush.SetBrushPos(updates > 1 ? at + (end - at) * (static_cast<float>(i + 1) / updates) : end);
      changed |= brush.BrushUpdate(editor.Get());
    }
    // The release happens at exactly `end`, without the rounding of the last interpolated
    // position. Without updates the brush stays at `at`, since `end` is then only its default, the
    // origin.
    if (updates > 0) brush.SetBrushPos(end);
    changed |= brush.BrushEnd(editor.Get());
    return changed;
  }
  // Gives a brush with default settings, apart from the size, so nothing leaks in from the shared
  // registry. The static reference keeps it alive for the caller, but the next call replaces it,
  // so a reference from an earlier call must not be used afterwards.
  static HeightBrush& Fresh(int size = 1) {
    static Ref<HeightBrush> brush;
    brush = MakeRef<HeightBrush>();
    brush->SetSizeX(size);
    brush->SetSizeZ(size);
    return *brush;
  }

  Ref<EditorHost> host;
  Handle<Camera> camera;
};

TEST(BrushRegistry, IsBuiltOnceInOrderAndFindsByExactClass) {
  const auto& all = BrushBase::AllBrush();
  // The same address twice shows that the list is kept and not rebuilt for each caller.
  EXPECT_EQ(&all, &BrushBase::AllBrush());
  // Entries 4 and 5 bear the same name, so a name does not identify a brush; the lookups below go
  // by class.
  const std::vector<std::string> names = {"高度刷",   "方格刷",   "功能刷",    "小模型刷", "怪刷",
                                          "怪刷",     "静物刷",   "动画刷",    "类型刷",   "编辑功能刷",
                                          "通过性刷", "任务怪刷", "水逻辑块刷"};
  // Has to stop the test on a mismatch, because the loop and the checks after it index up to entry
  // 12.
  ASSERT_EQ(all.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(all[i]->GetName(), names[i]) << i;
  EXPECT_EQ(all[0]->GetIconName(), "HeightBrush");
  EXPECT_EQ(BrushBase::GetBrush<HeightBrush>(), all[0]);
  EXPECT_EQ(BrushBase::GetBrush<CubeBrush>(), all[1]);
  EXPECT_EQ(BrushBase::GetBrush<CombineMeshBrush>(), all[3]);
  // Exact classes: a derived brush does not stand for its base.
  EXPECT_EQ(BrushBase::GetBrush<MonsterBrush>(), all[4]);
  EXPECT_EQ(BrushBase::GetBrush<TaskMonsterBrush>(), all[11]);
  EXPECT_EQ(BrushBase::GetBrush<StageItemBrush>(), all[6]);
  EXPECT_EQ(BrushBase::GetBrush<StageCinemaBrush>(), all[7]);
  EXPECT_EQ(all[7]->GetIconName(), "DefaultIcon");
  EXPECT_EQ(BrushBase::GetBrush<WaterBlockBrush>()->GetIconName(), "WaterBlockBrush");
  EXPECT_EQ(BrushBase::GetBrush<CellTypeBrush>()->GetIconName(), "CellTypeBrush");
  // The common base has no entry of its own, and a lookup that finds no exact match gives an empty
  // reference.
  EXPECT_FALSE(BrushBase::GetBrush(typeid(BrushBase)));
}

TEST(BrushFootprint, SizesAndMasksFollowTheShape) {
  HeightBrush brush;
  EXPECT_EQ(brush.SizeX(), 0);
  EXPECT_TRUE(brush.BrushData().empty());
  // A size of 0 is raised to 1. Only a brush whose size was never set has an empty footprint.
  brush.SetSizeX(0);
  EXPECT_EQ(brush.SizeX(), 1);
  brush.SetSizeZ(2);
  // The range is half open: size 2 runs from -1 up to but not including 1, which is the cell
  // before the brush and the cell under it.
  EXPECT_EQ(brush.SizeZMin(), -1);
  EXPECT_EQ(brush.SizeZMax(), 1);
  brush.SetBrushShape(EBrushShape::Round);
  // A round brush has one size: setting x carries z along to 5, and setting z on its own is
  // ignored.
  brush.SetSizeX(5);
  EXPECT_EQ(brush.SizeZ(), 5);
  brush.SetSizeZ(2);
  EXPECT_EQ(brush.SizeZ(), 5);
  const auto marked = [&] { return std::ranges::count_if(brush.BrushData(), [](int e) { return e != 0; }); };
  brush.SetSizeX(4);
  // A circle in a 4 x 4 square loses just its four corners, 16 - 4 = 12, so the first entry is
  // unmarked. At sizes 1 and 2 nothing is cut off.
  EXPECT_EQ(marked(), 12);
  EXPECT_EQ(brush.BrushData()[0], 0);
  EXPECT_EQ(brush.SizeXMin(), -2);
  EXPECT_EQ(brush.SizeXMax(), 2);
  brush.SetSizeX(1);
  EXPECT_EQ(marked(), 1);
  brush.SetSizeX(2);
  EXPECT_EQ(marked(), 4);
  // A shape value outside the enumeration marks no cell at all, rather than falling back to a
  // square.
  brush.SetBrushShape(static_cast<EBrushShape>(7));
  brush.RebuildBrush();
  EXPECT_EQ(marked(), 0);
}

// Each operation keeps its own strength. The 5 is set under the initial operation and comes back
// with BrushRise, while BrushSet still has its untouched 1. A strength of 0 is raised to 1.
TEST(HeightBrushSettings, StrengthIsRememberedPerOperation) {
  HeightBrush brush;
  brush.SetStrength(5);
  brush.SetOperType(HeightBrush::BrushSet);
  EXPECT_EQ(brush.Strength(), 1);
  brush.SetOperType(HeightBrush::BrushRise);
  EXPECT_EQ(brush.Strength(), 5);
  brush.SetStrength(0);
  EXPECT_EQ(brush.Strength(), 1);
  brush.SetOperType(99);  // outside the cache
  EXPECT_EQ(brush.Strength(), 1);
}

TEST_F(BrushTest, WithoutAStageEditorAStrokeChangesNothing) {
  HeightBrush& brush = Fresh();
  // The footprint has a size, so the refusals below come from the absent editor and not from
  // having no cells to edit.
  brush.SetSizeX(3);
  EXPECT_FALSE(brush.BrushBegin(nullptr));
  EXPECT_FALSE(brush.ModityGradient(nullptr));
  EXPECT_FALSE(brush.ModityShake(nullptr, {}));
  EXPECT_FALSE(brush.ModifyBlock(nullptr));
}

struct HeightCase {
  const char* name;
  int op;
  int strength;
  int start;     // the flat ground before the stroke
  int expected;  // at the centre cell after it
  // The default of 1 lets the rise, fall and set rows leave this out; only the flat rows need a
  // tolerance.
  int subStrength = 1;
};

TEST_F(BrushTest, EachHeightOperationChangesTheCellsUndoAndRedoTheBytes) {
  // Results stay within a byte instead of wrapping: 250 + 10 ends at 255 and 5 - 10 at 0. Flat
  // lowers a cell to 10 only when it is at most 3 above, so 13 moves and 14 stays. Flat rise
  // mirrors this from below, so 7 moves and 6 stays.
  const HeightCase cases[] = {
      {"rise", HeightBrush::BrushRise, 10, 250, 255},
      {"fall", HeightBrush::BrushFall, 10, 5, 0},
      {"set", HeightBrush::BrushSet, 42, 3, 42},
      {"flat", HeightBrush::Flat, 10, 13, 10, 3},
      {"flat leaves above", HeightBrush::Flat, 10, 14, 14, 3},
      {"flat rise", HeightBrush::FlatRise, 10, 7, 10, 3},
      {"flat rise leaves below", HeightBrush::FlatRise, 10, 6, 6, 3},
  };
  SceneData& data = Load();
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(data, static_cast<uint8_t>(c.start));
    // Clears the marks that the previous row's stroke, undo and redo left on the terrain; without
    // it the check before the stroke would fail from the second changed row on.
    Step();
    HeightBrush& brush = Fresh();
    brush.SetSizeX(3);
    brush.SetSizeZ(3);
    brush.SetOperType(c.op);
    brush.SetStrength(c.strength);
    brush.SetSubStrength(c.subStrength);
    // Both sub-strength setters get the row's value, so the table needs one column whichever of
    // them the operation reads.
    brush.SetSubStrengthFlatRise(c.subStrength);
    const std::vector<uint8_t> before = Heights(data);
    ASSERT_FALSE(AnyTerrainDirty());
    const bool changed = Stroke(brush, {21, 0, 21});
    // The answer tells whether a height really changed, so the two rows that leave the ground
    // alone expect false.
    EXPECT_EQ(changed, c.expected != c.start);
    EXPECT_EQ(data.GetCellHeight(10, 10), c.expected);
    // A corner of the footprint, which spans cells 9 to 11 in both directions.
    EXPECT_EQ(data.GetCellHeight(9, 11), c.expected);
    EXPECT_EQ(data.GetCellHeight(12, 10), c.start);  // outside the 3 x 3 footprint
    // The rest needs a step that altered bytes: without a change there is no dirty terrain to look
    // for.
    if (!changed) continue;
    EXPECT_TRUE(AnyTerrainDirty());
    const std::vector<uint8_t> after = Heights(data);
    EXPECT_EQ(host->UndoName(), StageEditor::STAGE_HEIGHT_UNDO);
    ASSERT_TRUE(host->Undo());
    EXPECT_EQ(Heights(data), before);
    ASSERT_TRUE(host->Redo());
    EXPECT_EQ(Heights(data), after);
  }
}

TEST_F(BrushTest, ControlTurnsRiseIntoFallAndSamplesTheTargetHeight) {
  SceneData& data = Load();
  Fill(data, 42);
  HeightBrush& brush = Fresh();
  brush.SetSizeX(1);
  brush.SetOperType(HeightBrush::BrushSet);
  InputInjector::Press(InputKey::LeftControl);
  // The injected press is seen only after a step; without it the brush would still act as if no
  // key were held.
  Step();
  ASSERT_TRUE(BrushBase::ControlHeld());
  // With Control held, a set stroke takes the height under the brush as its strength instead of
  // writing its own: cell (10, 10) holds 42.
  Stroke(brush, {21, 0, 21});
  EXPECT_EQ(brush.Strength(), 42);
  brush.SetOperType(HeightBrush::BrushRise);
  brush.SetStrength(5);
  // Control reverses a rise: 42 - 5 = 37.
  EXPECT_TRUE(Stroke(brush, {21, 0, 21}));
  EXPECT_EQ(data.GetCellHeight(10, 10), 37);
  data.SetCellHeight(3, 3, 0);
  brush.SetOperType(HeightBrush::BrushSet);
  Stroke(brush, {7, 0, 7});
  // The sampled cell (3, 3) holds 0, but the lower limit of 1 applies to sampled strengths too.
  EXPECT_EQ(brush.Strength(), 1);
  // The injector is shared by the process, so a key left down would reverse the strokes of later
  // tests.
  InputInjector::Release(InputKey::LeftControl);
  Step();
}

TEST_F(BrushTest, SmoothingKeepsFlatGroundAndAveragesFromTheHeightsBefore) {
  SceneData& data = Load();
  HeightBrush& brush = Fresh();
  brush.SetSizeX(5);
  brush.SetSizeZ(5);
  brush.SetOperType(HeightBrush::BrushSmooth);
  // The weights are 8 for the cell, 2 for each of its four sides and 1 for each corner, 20 in all.
  // On level ground the average is the height itself, and these values would show a fraction lost
  // on the way to a whole number, as the cell would sink by 1.
  for (int flat : {7, 14, 23, 100}) {
    Fill(data, static_cast<uint8_t>(flat));
    EXPECT_FALSE(Stroke(brush, {21, 0, 21})) << flat;
    EXPECT_EQ(data.GetCellHeight(10, 10), flat);
  }
  Fill(data, 0);
  data.SetCellHeight(10, 10, 100);
  EXPECT_TRUE(Stroke(brush, {21, 0, 21}));
  EXPECT_EQ(data.GetCellHeight(10, 10), 40);  // 8 / 20 of 100
  // A side weighs 2 / 20, which gives 10 out of 100. Had the centre been written first, its share
  // would be only 4, from the smoothed 40. The brush therefore has to read from a state taken
  // before it writes.
  EXPECT_EQ(data.GetCellHeight(11, 10), 10);  // read before the centre was written
  // A diagonal neighbour weighs 1 / 20 of 100.
  EXPECT_EQ(data.GetCellHeight(11, 11), 5);
  // At the grid's edge, the edge cells stand in for the missing neighbours.
  Fill(data, 0);
  data.SetCellHeight(0, 0, 20);
  // One cell is edited, yet its eight neighbours are still read, so even this footprint reaches
  // past the grid at cell (0, 0).
  brush.SetSizeX(1);
  brush.SetSizeZ(1);
  Stroke(brush, {1, 0, 1});
  EXPECT_EQ(data.GetCellHeight(0, 0), 20 * 13 / 20);  // itself at weights 1, 2, 2 and 8
}

// Calls the phases by hand instead of using Stroke, to see the heights between them. With the
// setting off the press leaves 10, two updates add 2 each, and the release adds nothing, which
// ends at 14.
TEST_F(BrushTest, EditOnceOffEditsOnEveryUpdateAndNotAtTheStart) {
  SceneData& data = Load();
  Fill(data, 10);
  HeightBrush& brush = Fresh();
  brush.SetSizeX(1);
  brush.SetEditOnce(false);
  brush.SetStrength(2);
  brush.SetBrushPos({21, 0, 21});
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(data.GetCellHeight(10, 10), 10);
  EXPECT_TRUE(brush.BrushUpdate(editor.Get()));
  EXPECT_TRUE(brush.BrushUpdate(editor.Get()));
  brush.BrushEnd(editor.Get());
  EXPECT_EQ(data.GetCellHeight(10, 10), 14);
}

TEST_F(BrushTest, BlockOperationsWriteTheBlockAssetWithUndo) {
  SceneData& data = Load();
  Fill(data, 12);
  // Gives the two cells of the footprint ground on either side of the strength 20: one at 12, one
  // at 25.
  data.SetCellHeight(11, 10, 25);
  HeightBrush& brush = Fresh();
  brush.SetSizeX(2);
  brush.SetSizeZ(1);
  brush.SetOperType(HeightBrush::BlockSet);
  brush.SetStrength(20);
  const std::string before = AssetToText(*data.GetBlockAsset());
  EXPECT_TRUE(Stroke(brush, {23, 0, 21}));  // cells 10 and 11 of row 10
  // BlockSet reads the strength as a top height and stores what is left above the ground: 20 - 12
  // = 8. Ground at 25 already stands higher, so its block is 0 and not negative.
  EXPECT_EQ(data.GetBlock(10, 10), 8);
  EXPECT_EQ(data.GetBlock(11, 10), 0);
  EXPECT_EQ(host->UndoName(), StageEditor::STAGE_BLOCK_UNDO);
  const std::string after = AssetToText(*data.GetBlockAsset());
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(AssetToText(*data.GetBlockAsset()), before);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(AssetToText(*data.GetBlockAsset()), after);
  brush.SetOperType(HeightBrush::BlockAdd);
  // The largest strength on top of the 8 already there has to stop at 255.
  brush.SetStrength(255);
  EXPECT_TRUE(Stroke(brush, {23, 0, 21}));
  EXPECT_TRUE(Stroke(brush, {23, 0, 21}));  // already full, still true
  EXPECT_EQ(data.GetBlock(10, 10), 255);
}

TEST_F(BrushTest, AGradientRampsBetweenItsEndsAndAddsTheEndHeightOnce) {
  SceneData& data = Load();
  HeightBrush& brush = Fresh();
  brush.SetSizeX(1);
  brush.SetOperType(HeightBrush::Gradient);
  // Reads the ten cells of row 2 from column 2 to 11, which is where a ramp from x = 5 to x = 25
  // lies.
  const auto row = [&] {
    std::vector<int> heights;
    for (int x = 2; x < 12; ++x) heights.push_back(data.GetCellHeight(x, 2));
    return heights;
  };
  // Rising from 10 to 30 over ten cells in x and one in z.
  Fill(data, 0);
  // The y of the press and of the release are the two end heights. The stroke answers false
  // although it lays the ramp, so these tests judge it by the heights in the grid.
  EXPECT_FALSE(Stroke(brush, {5, 10, 5}, 1, {25, 30, 7}));
  std::vector<int> rising = row();
  EXPECT_EQ(rising.front(), 10);
  EXPECT_TRUE(std::ranges::is_sorted(rising));
  // The steps in between are not pinned, only that the ramp has passed the midpoint of 20 by its
  // last cell.
  EXPECT_GT(rising.back(), 20);
  EXPECT_EQ(data.GetCellHeight(12, 2), 0);  // the end's own column is left out
  EXPECT_EQ(data.GetCellHeight(2, 3), 0);   // and its row
  // The release resets the start position and the flag, so the next stroke cannot join onto this
  // ramp's start.
  EXPECT_EQ(brush.beginGradientPos, Vec3{});
  EXPECT_FALSE(brush.beginGradient);
  // Falling from 30 to 10: the ramp itself, not the drop.
  Fill(data, 0);
  Stroke(brush, {5, 30, 5}, 1, {25, 10, 7});
  std::vector<int> falling = row();
  EXPECT_EQ(falling.front(), 30);
  EXPECT_TRUE(std::ranges::is_sorted(falling, std::greater<>()));
  EXPECT_LT(falling.back(), 20);
  // The lower end bounds the ramp: a value under 10 would mean that the drop of 20 had been used
  // as a height.
  EXPECT_GE(falling.back(), 10);
  // A level ramp keeps its height.
  Fill(data, 0);
  Stroke(brush, {5, 17, 5}, 1, {25, 17, 9});
  EXPECT_EQ(row(), std::vector<int>(10, 17));
  // The end at z = 9 is in row 4, so rows 2 and 3 are filled and this cell is in the second of
  // them.
  EXPECT_EQ(data.GetCellHeight(5, 3), 17);
  // Undo restores the heights that were there.
  const std::vector<uint8_t> after = Heights(data);
  EXPECT_EQ(host->UndoName(), StageEditor::STAGE_HEIGHT_UNDO);
  ASSERT_TRUE(host->Undo());
  // The zeros were put there by Fill just before the level ramp, so one undo takes back that ramp
  // alone and not the earlier ones.
  EXPECT_EQ(Heights(data), std::vector<uint8_t>(after.size(), 0));
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(Heights(data), after);
  // An end in the start's column changes nothing.
  Fill(data, 0);
  // x = 5.5 is still in column 2. With the end's column left out, the ramp has no width and no
  // cell to write.
  Stroke(brush, {5, 10, 5}, 1, {5.5f, 30, 25});
  EXPECT_EQ(Heights(data), std::vector<uint8_t>(after.size(), 0));
  // A ramp below the ground writes 0 over its cells, so it reports a write although no byte changes.
  brush.beginGradientPos = {5, -5, 5};
  brush.endGradientPos = {25, -20, 7};
  EXPECT_TRUE(brush.ModityGradient(editor.Get()));
  EXPECT_EQ(Heights(data), std::vector<uint8_t>(after.size(), 0));
}

TEST_F(BrushTest, GradientTypesCopyTheFirstCellOfARowOrColumn) {
  SceneData& data = Load();
  HeightBrush& brush = Fresh();
  brush.SetSizeX(1);
  brush.SetOperType(HeightBrush::Gradient);
  // The ramp runs diagonally over a 10 x 10 block. With type X every cell of a row takes the
  // height of the row's first cell, so height varies only with z.
  brush.gradientType = HeightBrush::GradientType::X;
  Fill(data, 0);
  Stroke(brush, {5, 10, 5}, 1, {25, 30, 25});
  for (int z = 2; z < 12; ++z) {
    for (int x = 2; x < 12; ++x) ASSERT_EQ(data.GetCellHeight(x, z), data.GetCellHeight(2, z)) << x << "," << z;
  }
  // Guards the loop above, which a completely level block would also pass.
  EXPECT_NE(data.GetCellHeight(2, 2), data.GetCellHeight(2, 11));
  // The other way round: each column repeats its cell in row 2, so height varies only with x.
  brush.gradientType = HeightBrush::GradientType::Y;
  Fill(data, 0);
  Stroke(brush, {5, 10, 5}, 1, {25, 30, 25});
  for (int z = 2; z < 12; ++z) {
    for (int x = 2; x < 12; ++x) ASSERT_EQ(data.GetCellHeight(x, z), data.GetCellHeight(x, 2)) << x << "," << z;
  }
  brush.gradientType = HeightBrush::GradientType::LINE;
  brush.SetSizeX(3);
  Fill(data, 0);
  // The end is at z = 25.5, in row 12, so the line goes from cell (2, 2) to cell (12, 12) and
  // passes through (6, 6).
  Stroke(brush, {5, 10, 5}, 1, {25, 30, 5.5f + 20});
  EXPECT_NE(data.GetCellHeight(6, 6), 0);   // on the line
  EXPECT_EQ(data.GetCellHeight(11, 2), 0);  // far from it
}

TEST_F(BrushTest, ShakeWearsDownSteepCellsOnceWithUndo) {
  SceneData& data = Load();
  HeightBrush& brush = Fresh();
  brush.SetSizeX(4);
  brush.SetSizeZ(4);
  brush.SetOperType(HeightBrush::Shake);
  brush.SetEditOnce(false);
  Fill(data, 20);
  // On level ground nothing is steep, so even three updates change nothing and the stroke answers
  // false.
  EXPECT_FALSE(Stroke(brush, {20, 0, 20}, 3, {20, 0, 20}));
  // Cell (10, 10) has its low corner at (20, 20); (11, 10) at (22, 20), 2 from the brush.
  data.SetCellHeight(10, 10, 30);
  data.SetCellHeight(11, 10, 30);
  const std::vector<uint8_t> before = Heights(data);
  // Three updates run with edit-once off, but the cells wear down a single time: a second pass
  // starting from 27 would leave (11, 10) lower than the value expected below.
  EXPECT_TRUE(Stroke(brush, {20, 0, 20}, 3, {20, 0, 20}));
  EXPECT_EQ(data.GetCellHeight(10, 10), 30);      // at the brush position
  EXPECT_EQ(data.GetCellHeight(11, 10), 30 - 3);  // 30 - 10 * 2 / 8, truncated
  EXPECT_EQ(host->UndoName(), StageEditor::STAGE_HEIGHT_UNDO);
  const std::vector<uint8_t> after = Heights(data);
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(Heights(data), before);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(Heights(data), after);
}

TEST_F(BrushTest, TheHostsPointerMakesOneUndoStepOfAStroke) {
  SceneData& data = Load();
  ASSERT_TRUE(std::ranges::any_of(EditorPanels::All(), [](const auto& p) { return p.title == "Brushes"; }));
  // Takes the registry's own brush, which outlives this test, so the size, strength and edit-once
  // setting given here stay on it.
  const Ref<HeightBrush> brush = BrushBase::GetBrush<HeightBrush>();
  brush->SetSizeX(2);
  brush->SetSizeZ(2);
  brush->SetOperType(HeightBrush::BrushRise);
  brush->SetStrength(3);
  brush->SetEditOnce(false);
  editor->SetCurBrush(brush);
  const std::vector<uint8_t> before = Heights(data);
  // Brushing off: the pointer is left to the other tools.
  EXPECT_FALSE(BrushStroke::Drive(*editor, Vec3{21, 0, 21}, true, true));
  editor->SetBrushEnable(true);
  // The two flags stand for the press itself and for the button being held. A true answer means
  // the stroke used the pointer; the release, with both flags false, is still part of the stroke.
  EXPECT_TRUE(BrushStroke::Drive(*editor, Vec3{21, 0, 21}, true, true));
  EXPECT_TRUE(BrushStroke::Drive(*editor, Vec3{21, 0, 21}, false, true));
  EXPECT_TRUE(BrushStroke::Drive(*editor, Vec3{23, 0, 21}, false, true));
  EXPECT_TRUE(BrushStroke::Drive(*editor, Vec3{23, 0, 21}, false, false));
  EXPECT_FALSE(BrushStroke::Stroking());
  // Not at the press; then cells 9 and 10, then 10 and 11.
  EXPECT_EQ(data.GetCellHeight(9, 10), 3);
  // Cell 10 is under the brush at both held positions and gains 3 twice. Cells 9 and 11 are
  // covered once each, so neither the press nor the release added anything.
  EXPECT_EQ(data.GetCellHeight(10, 10), 6);
  EXPECT_EQ(data.GetCellHeight(11, 10), 3);
  EXPECT_EQ(data.GetCellHeight(12, 10), 0);
  EXPECT_TRUE(AnyTerrainDirty());
  const std::vector<uint8_t> after = Heights(data);
  // Press, two updates and release share one step, so a single undo takes back the whole drag.
  ASSERT_EQ(host->UndoSteps().size(), 1u);
  int rebuilt = 0;
  // The host calls this after each undo and redo. The editor's callback has to run before the
  // count, as it is what marks the terrain for rebuilding once the bytes have been put back.
  host->afterUndoRedo = [&] {
    editor->OnUndoRedoCallback();
    rebuilt += AnyTerrainDirty();
  };
  // Clears the marks of the stroke itself, so that the first count can only come from the undo.
  // The step before the redo does the same for the second.
  Step();
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(Heights(data), before);
  Step();
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(Heights(data), after);
  EXPECT_EQ(rebuilt, 2);
  // Brushing is switched off and the shared brush let go, so no later pointer input goes to it.
  editor->SetBrushEnable(false);
  editor->SetCurBrush(nullptr);
}

TEST_F(BrushTest, GizmosShowTheFootprintAndTheRampAboutToBeLaid) {
  SceneData& data = Load();
  Fill(data, 5);
  // Counts the mesh shapes only, since other kinds may be recorded alongside the cubes.
  const auto cubes = [] {
    return std::ranges::count_if(Gizmos::Recorded(),
                                 [](const GizmoShape& s) { return s.kind == GizmoShape::Kind::Mesh; });
  };
  HeightBrush& brush = Fresh();
  brush.SetBrushShape(EBrushShape::Round);
  brush.SetSizeX(4);
  brush.SetBrushPos({21, 0, 21});
  Gizmos::Clear();
  brush.DrawGizmos(editor.Get());
  // The round 4 x 4 footprint has 12 marked cells, and each gets a cube.
  EXPECT_EQ(cubes(), 12);
  // The cube floats 0.2 above the ground height of 5.
  EXPECT_FLOAT_EQ(Gizmos::Recorded().front().position.y, 5.2f);
  // During a ramp, one cube for each cell that the end of the drag would set.
  brush.SetOperType(HeightBrush::Gradient);
  brush.SetBrushPos({5, 10, 5});
  brush.BrushBegin(editor.Get());
  brush.SetBrushPos({25, 30, 9});
  Gizmos::Clear();
  brush.DrawGizmos(editor.Get());
  // From cell (2, 2) to (12, 4) with the end's row and column left out: 10 columns by 2 rows.
  EXPECT_EQ(cubes(), 20);
  EXPECT_FLOAT_EQ(Gizmos::Recorded().front().position.y, 10.2f);  // the start's height, end height added once
  brush.SetBrushPos({5.5f, 30, 25});                              // the start's column: nothing
  Gizmos::Clear();
  brush.DrawGizmos(editor.Get());
  EXPECT_EQ(cubes(), 0);
  brush.BrushEnd(editor.Get());
  Gizmos::Clear();
}

TEST_F(BrushTest, AFootprintEditsOnlyTheGridAndNoneBeforeItHasASize) {
  SceneData& data = Load();
  Fill(data, 10);
  // Made directly, because Fresh would give it a size, and this first stroke needs a brush that
  // has none.
  const auto brush = MakeRef<HeightBrush>();
  brush->SetStrength(5);
  EXPECT_FALSE(Stroke(*brush, {21, 0, 21}));
  EXPECT_EQ(Heights(data), std::vector<uint8_t>(32 * 32, 10));
  brush->SetSizeX(4);
  brush->SetSizeZ(4);
  EXPECT_TRUE(Stroke(*brush, {1, 0, 1}));  // offsets -2 to 1 around cell (0, 0)
  EXPECT_EQ(data.GetCellHeight(0, 0), 15);
  EXPECT_EQ(data.GetCellHeight(1, 1), 15);
  EXPECT_EQ(data.GetCellHeight(2, 0), 10);
  // Of the 16 cells of the footprint, those at offsets -2 and -1 lie outside the grid. Only the 2
  // x 2 block from (0, 0) remains, and nothing wraps round to the far end of a row.
  EXPECT_EQ(std::ranges::count(Heights(data), 15), 4);
}

namespace cube {

// Packs a texture index and a rotation into the form a cube cell stores, with the hole bit left
// clear, so whole words can be compared at once.
uint16_t Word(int tex, int rot = 0) {
  uint16_t word = 0;
  CellUtil::SetTexIndex(word, tex);
  CellUtil::SetRot(word, rot);
  return word;
}

}  // namespace cube

class CubeBrushTest : public BrushTest {
 public:
  // Holds the brush as Fresh does: the next call replaces it and ends the use of the earlier
  // reference.
  CubeBrush& Cube(int size) {
    static Ref<CubeBrush> brush;
    brush = MakeRef<CubeBrush>();
    brush->SetSizeX(size);
    brush->SetSizeZ(size);
    return *brush;
  }
  // Joins the three layers that a road stroke writes, so one comparison shows whether undo
  // restored all of them together.
  std::string Bytes(SceneData& data) const {
    return AssetToText(*data.GetCubeMaskAsset()) + AssetToText(*data.GetEditorMaskAsset()) +
           AssetToText(*data.GetCellPassAsset());
  }
  // Looks at the texture index only, so rotated cells and holes count as well, over the whole
  // grid.
  int Painted(SceneData& data, int tex) const {
    return static_cast<int>(std::ranges::count_if(data.GetCubeMaskAsset()->Cells(),
                                                  [&](uint16_t word) { return CellUtil::GetTexIndex(word) == tex; }));
  }
};

TEST_F(CubeBrushTest, DrawingRotatingAndHolesFollowStrengthAndHeight) {
  SceneData& data = Load();
  // A fixed seed makes whatever the strokes draw from the shared random source the same in each
  // run.
  RandomSource::Shared().Seed(7);
  CubeBrush& brush = Cube(3);
  brush.BrushTexIndex = 5;
  EXPECT_TRUE(Stroke(brush, {21, 0, 21}));
  EXPECT_EQ(Painted(data, 5), 9);
  EXPECT_TRUE(AnyTerrainDirty());
  brush.BrushTexIndex = 6;
  // At these strengths no cell of the 3 x 3 footprint is painted, and the stroke answers false as
  // nothing changed.
  for (int strength : {1, 0}) {
    brush.SetBrushStrength(strength);
    EXPECT_FALSE(Stroke(brush, {21, 0, 21})) << strength;
  }
  EXPECT_EQ(Painted(data, 6), 0);
  // Only the cells lower than the centre: the centre and the higher row stay.
  brush.SetBrushStrength(100);
  brush.HeightMask = CubeBrush::EHeightMask::Low;
  for (int z = 9; z <= 11; ++z) {
    // The expression comes to z, so the rows are at 9, 10 and 11 and the centre is at 10. Only row
    // 9 is lower, which gives the three cells painted below.
    for (int x = 9; x <= 11; ++x) data.SetCellHeight(x, z, static_cast<uint8_t>(10 + z - 10));
  }
  EXPECT_TRUE(Stroke(brush, {21, 0, 21}));
  EXPECT_EQ(Painted(data, 6), 3);
  EXPECT_EQ(CellUtil::GetTexIndex(data.GetCubeMask(9, 9)), 6);
  EXPECT_EQ(CellUtil::GetTexIndex(data.GetCubeMask(10, 10)), 5);
  // A turn of rotation 3 gives 0; a hole sets the bit; "all" changes nothing.
  data.SetCubeMask(10, 10, cube::Word(5, 3));
  brush.SetOperType(CubeBrush::BrushRot);
  EXPECT_EQ(brush.BrushStrength(), 100);
  // The height mask is still Low, and the centre is not lower than itself, yet the turn and the
  // hole below both reach it: here the mask does not hold back these operations.
  brush.SetSizeX(1);
  brush.SetSizeZ(1);
  EXPECT_TRUE(Stroke(brush, {21, 0, 21}));
  EXPECT_EQ(CellUtil::GetRot(data.GetCubeMask(10, 10)), 0);
  brush.SetOperType(CubeBrush::BrushHole);
  brush.HoleType = true;
  EXPECT_TRUE(Stroke(brush, {21, 0, 21}));
  EXPECT_TRUE(CellUtil::IsHole(data.GetCubeMask(10, 10)));
  brush.SetOperType(CubeBrush::BrushAll);
  EXPECT_FALSE(Stroke(brush, {21, 0, 21}));
  // Each stroke is one step, undone to the bytes before it and redone.
  // (The "all" stroke, too, is a step: a stroke records before it knows what changes.)
  const std::string after = Bytes(data);
  // One undo for each of the turn, hole and "all" strokes, which brings back the rotation of 3
  // that was written just before them.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->Undo());
  EXPECT_EQ(CellUtil::GetRot(data.GetCubeMask(10, 10)), 3);
  EXPECT_EQ(host->RedoName(), StageEditor::STAGE_CUBE_UNDO);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->Redo());
  EXPECT_EQ(Bytes(data), after);
}

TEST_F(CubeBrushTest, ARoadPicksItsPiecesAndUndoTakesBackItsMaskAndPass) {
  SceneData& data = Load();
  CubeBrush& brush = Cube(2);
  brush.SetOperType(CubeBrush::BrushRoad);
  // Without road pieces the stroke is abandoned before any write.
  const std::string before = Bytes(data);
  EXPECT_FALSE(Stroke(brush, {21, 0, 21}));
  EXPECT_EQ(Bytes(data), before);
  const auto plain = std::make_shared<std::vector<int>>(std::vector<int>{1});
  const auto corner = std::make_shared<std::vector<int>>(std::vector<int>{2});
  const auto half = std::make_shared<std::vector<int>>(std::vector<int>{3});
  // The lists give texture 1 for plain pieces, 2 for corners and 3 for halves. The values differ
  // so that the stored word shows which list a cell drew from.
  brush.RoadSetTex(editor.Get(), &data, plain, corner, half);
  EXPECT_EQ(brush.allTexIndexs, plain);                   // the caller's lists, not copies
  EXPECT_TRUE(Stroke(brush, {21, 0, 21}));                // cells 9 and 10 in x and z
  // In a 2 x 2 road each cell meets two others at a right angle, so all four take the corner piece
  // and differ only in how it is turned.
  EXPECT_EQ(data.GetCubeMask(9, 9), cube::Word(2, 3));    // pattern 12
  EXPECT_EQ(data.GetCubeMask(10, 9), cube::Word(2, 2));   // pattern 9
  EXPECT_EQ(data.GetCubeMask(9, 10), cube::Word(2, 0));   // pattern 6
  EXPECT_EQ(data.GetCubeMask(10, 10), cube::Word(2, 1));  // pattern 3
  // Laying a road also sets the UnMonster bit and the Road pass, so undo has three assets to
  // restore and not just the cube words.
  EXPECT_EQ(data.GetEditorMask(9, 9), BitOf(EditorCellMask::UnMonster));
  EXPECT_EQ(data.GetCellPass(10, 10), static_cast<int>(PassType::Road));
  EXPECT_TRUE(AnyTerrainDirty());
  const std::string after = Bytes(data);
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(Bytes(data), before);
  EXPECT_EQ(data.GetCellPass(10, 10), 0);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(Bytes(data), after);
  // One cell next to a road on its left: a plain piece.
  brush.SetSizeX(1);
  brush.SetSizeZ(1);
  EXPECT_TRUE(Stroke(brush, {23, 0, 25}));  // cell (11, 12), left of it (10, 12) is no road
  // A cell counts as road by its texture index, even when it was written directly and not by a
  // road stroke. That makes (4, 4) the left neighbour of the next stroke's cell.
  data.SetCubeMask(4, 4, cube::Word(1));
  EXPECT_TRUE(Stroke(brush, {11, 0, 9}));  // cell (5, 4)
  EXPECT_EQ(data.GetCubeMask(5, 4), cube::Word(1, 0));
  // A cell that already holds the piece keeps its mask and pass.
  data.SetEditorMask(5, 4, 0);
  data.SetCellPass(5, 4, 0);
  // The road piece worked out for this cell equals the one stored, so the stroke skips it. The
  // mask and pass cleared above would otherwise have been written again.
  EXPECT_FALSE(Stroke(brush, {11, 0, 9}));
  EXPECT_EQ(data.GetEditorMask(5, 4), 0);
  EXPECT_EQ(data.GetCellPass(5, 4), 0);
}

TEST_F(CubeBrushTest, PartReplacementAndWholeGridOperations) {
  SceneData& data = Load();
  CubeBrush& brush = Cube(1);
  // The first list names the textures to be replaced and the second the candidates. The cell holds
  // 5, which is in the first list, and ends with 9 from the second.
  brush.SetOperType(CubeBrush::BrushPart);
  brush.SetPartReplace(editor.Get(), &data, std::make_shared<std::vector<int>>(std::vector<int>{5}),
                       std::make_shared<std::vector<int>>(std::vector<int>{7, 9}));
  data.SetCubeMask(10, 10, cube::Word(5));
  EXPECT_TRUE(Stroke(brush, {21, 0, 21}));
  EXPECT_EQ(CellUtil::GetTexIndex(data.GetCubeMask(10, 10)), 9);

  const int cells = 32 * 32;
  // The whole-grid operations need no stroke or brush position: they are called directly and here
  // cover all 1024 cells.
  brush.BrushSetTex(editor.Get(), &data, {4});
  EXPECT_EQ(Painted(data, 4), cells);
  // Two cells of another texture, one of them turned and in the last corner, show that Replace
  // touches only its source texture.
  data.SetCubeMask(31, 31, cube::Word(8, 2));
  data.SetCubeMask(0, 31, cube::Word(8));
  brush.Replace(editor.Get(), &data, 4, 3);
  EXPECT_EQ(Painted(data, 3), cells - 2);
  const std::string before = Bytes(data);
  brush.Swap(editor.Get(), &data, 3, 8);
  // A swap changes the texture index and leaves the rotation of 2 in place.
  EXPECT_EQ(data.GetCubeMask(31, 31), cube::Word(3, 2));
  EXPECT_EQ(Painted(data, 8), cells - 2);
  EXPECT_TRUE(AnyTerrainDirty());
  // Swapping the same pair again has to restore the bytes, which it could not if the first pass
  // had turned 3 into 8 and then back within the same cell.
  brush.Swap(editor.Get(), &data, 3, 8);
  EXPECT_EQ(Bytes(data), before);
}

// The brushes that paint one per-cell value.
namespace cells {

// Selects one of five grids behind one interface. Read, Write and Bytes each switch on it, so a
// new layer needs a case in all three.
enum class Layer { Mask, EditorMask, Type, Pass, Water };

// Brings the layers' different value types to int, so one table column fits them all, including
// editor masks with bit 31 set, which are negative.
int Read(SceneData& data, Layer layer, int x, int z) {
  switch (layer) {
    case Layer::Mask:
      return data.Getmask(x, z);
    case Layer::EditorMask:
      return data.GetEditorMask(x, z);
    case Layer::Type:
      return data.GetCellType(x, z);
    case Layer::Pass:
      return data.GetCellPass(x, z);
    case Layer::Water: {
      const auto& block = data.GetWaterAsset()->waterBlock;
      // A stage without a water block record reads as 0 instead of failing.
      return block ? block->GetWaterBlock(data.ToCellIndexI(x, z)) : 0;
    }
  }
  return 0;
}

// Sets up a cell without a brush, so no undo step is made. Values are cut to the width of the
// layer they go to.
void Write(SceneData& data, Layer layer, int x, int z, int value) {
  switch (layer) {
    case Layer::Mask:
      data.SetMask(x, z, static_cast<uint16_t>(value));
      break;
    case Layer::EditorMask:
      data.SetEditorMask(x, z, value);
      break;
    case Layer::Type:
      data.SetCellType(x, z, static_cast<uint16_t>(value));
      break;
    case Layer::Pass:
      data.SetCellPass(x, z, static_cast<uint8_t>(value));
      break;
    case Layer::Water: {
      // Bound by reference, so a record created here ends up in the asset; with a copy the stage
      // would stay without one.
      auto& block = data.GetWaterAsset()->waterBlock;
      if (!block) block = WaterBlock::CreateTarget();
      block->SetWaterBlock(data.ToCellIndexI(x, z), static_cast<uint8_t>(value));
      block->Update();
      break;
    }
  }
}

// The serialised text covers the whole layer, so an undo that missed a cell outside those read one
// by one would still be noticed.
std::string Bytes(SceneData& data, Layer layer) {
  switch (layer) {
    case Layer::Mask:
      return AssetToText(*data.GetMaskAsset());
    case Layer::EditorMask:
      return AssetToText(*data.GetEditorMaskAsset());
    case Layer::Type:
      return AssetToText(*data.GetCellTypeAsset());
    case Layer::Pass:
      return AssetToText(*data.GetCellPassAsset());
    case Layer::Water:
      return AssetToText(*data.GetWaterAsset());
  }
  return {};
}

// The numbers are bit positions, not mask values, and go through AddType one at a time, so limits
// and duplicates are treated as in the editor. An empty list leaves the brush with nothing to add
// or remove.
template <class T>
Ref<BrushBase> WithMask(std::vector<int> types) {
  const Ref<T> brush = MakeRef<T>();
  for (int n : types) brush->AddType(n);
  return brush;
}

// The record is made for the brush alone and is not in the stage's list, so painting needs only
// the chosen record.
Ref<BrushBase> OfType(int type) {
  const Ref<CellTypeBrush> brush = MakeRef<CellTypeBrush>();
  brush->sel_cell_type_brush = MakeRef<CellTypeBrushTarget>();
  brush->sel_cell_type_brush->cell_type = type;
  return brush;
}

Ref<BrushBase> OfPass(uint8_t pass) {
  const Ref<CellPassBrush> brush = MakeRef<CellPassBrush>();
  brush->SetPassType(pass);
  return brush;
}

Ref<BrushBase> OfWater(int strength) {
  const Ref<WaterBlockBrush> brush = MakeRef<WaterBlockBrush>();
  brush->SetStrength(strength);
  return brush;
}

}  // namespace cells

struct CellCase {
  const char* name;
  cells::Layer layer;
  // A function and not a finished brush, so each row builds its own and no settings pass from one
  // row to the next.
  std::function<Ref<BrushBase>()> make;
  int op;
  int a, b;                  // cells (10, 10) and (9, 10) before; the rest of the 2 x 2 footprint holds 0
  int aAfter, bAfter, zero;  // the same cells after, and what the zero cells become
  bool changed;
};

TEST_F(BrushTest, EachCellValueBrushPaintsItsLayerWithOneUndoStep) {
  using cells::Layer;
  // All 32 bits set, to show a delete that clears exactly the bits it names.
  constexpr int kAll = -1;
  // Draw on types and passes fills only cells holding 0, delete clears only cells holding the
  // brush's own value, and cover overwrites whatever is there. For editor masks, cover turns both
  // 7 and 0x40000 into 4. Water stays within a byte: 253 + 5 ends at 255 and 3 - 5 at 0.
  const CellCase cases[] = {
      {"mask draw", Layer::Mask,
       [] {
         // Bits 0 and 8 make 0x101, which is joined to what the cell holds: 2 becomes 0x103.
         return cells::WithMask<MaskBrush>({0, 8});
       },
       MaskBrush::BrushDraw, 0, 2, 0x101, 0x103, 0x101, true},
      {"mask delete", Layer::Mask,
       [] {
         // Only the named bits go: 0xffff without 0x101 is 0xfefe, and 0x103 keeps its 2.
         return cells::WithMask<MaskBrush>({0, 8});
       },
       MaskBrush::BrushDelete, 0x103, 0xffff, 2, 0xfefe, 0, true},
      {"mask bits modulo 32, above 15 dropped", Layer::Mask,
       [] {
         // 33 wraps to bit 1, which has the value 2. 16 stays bit 16, which the 16-bit mask cannot
         // hold, so it adds nothing: 0 becomes 2 and 1 becomes 3.
         return cells::WithMask<MaskBrush>({16, 33});
       },
       MaskBrush::BrushDraw, 0, 1, 2, 3, 2, true},
      {"mask empty list", Layer::Mask, [] { return cells::WithMask<MaskBrush>({}); }, MaskBrush::BrushDraw, 5, 0, 5, 0,
       0, false},
      {"mask empty list delete", Layer::Mask, [] { return cells::WithMask<MaskBrush>({}); }, MaskBrush::BrushDelete, 5,
       0, 5, 0, 0, false},
      {"mask has no cover", Layer::Mask, [] { return cells::WithMask<MaskBrush>({1}); }, MaskBrush::BrushCover, 5, 0, 5,
       0, 0, false},
      {"editor mask cover", Layer::EditorMask, [] { return cells::WithMask<EditorMaskBrush>({2}); },
       EditorMaskBrush::BrushCover, 7, 0x40000, 4, 4, 4, true},
      {"editor mask bit 31", Layer::EditorMask, [] { return cells::WithMask<EditorMaskBrush>({31}); },
       EditorMaskBrush::BrushDraw, 0, 1, INT32_MIN, INT32_MIN | 1, INT32_MIN, true},
      {"editor mask delete bit 31", Layer::EditorMask,
       [] {
         // Bits 31 and 0 are removed from a full mask, which leaves 0x7ffffffe. Bit 31 is the
         // sign, so the result turns positive.
         return cells::WithMask<EditorMaskBrush>({31, 0});
       },
       EditorMaskBrush::BrushDelete, kAll, 2, 0x7ffffffe, 2, 0, true},
      {"type draw only on no type", Layer::Type, [] { return cells::OfType(5); }, CellTypeBrush::BrushDraw, 3, 0, 3, 5,
       5, true},
      {"type delete only its type", Layer::Type, [] { return cells::OfType(5); }, CellTypeBrush::BrushDelete, 5, 3, 0,
       3, 0, true},
      {"type cover", Layer::Type, [] { return cells::OfType(5); }, CellTypeBrush::BrushCover, 3, 0, 5, 5, 5, true},
      {"pass draw only on pass 0", Layer::Pass, [] { return cells::OfPass(1); }, CellPassBrush::BrushDraw, 2, 0, 2, 1,
       1, true},
      {"pass delete only its value", Layer::Pass, [] { return cells::OfPass(1); }, CellPassBrush::BrushDelete, 1, 2, 0,
       2, 0, true},
      {"water rise", Layer::Water, [] { return cells::OfWater(5); }, WaterBlockBrush::BrushRise, 0, 253, 5, 255, 5,
       true},
      {"water fall removes at 0", Layer::Water, [] { return cells::OfWater(5); }, WaterBlockBrush::BrushFall, 3, 9, 0,
       4, 0, true},
  };
  SceneData& data = Load();
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<BrushBase> brush = c.make();
    brush->SetSizeX(2);
    brush->SetSizeZ(2);
    brush->SetOperType(c.op);
    // SetOperType puts a water brush's strength back to its default, so the strength has to be
    // given after the operation. The cast is empty for the other brushes.
    if (const auto water = brush.As<WaterBlockBrush>()) water->SetStrength(5);
    // All rows share one stage, so the footprint is cleared of what the previous row painted.
    for (int z : {9, 10}) {
      for (int x : {9, 10}) cells::Write(data, c.layer, x, z, 0);
    }
    cells::Write(data, c.layer, 10, 10, c.a);
    cells::Write(data, c.layer, 9, 10, c.b);
    // A marker right next to the area, two columns from the brush, which no stroke may alter.
    cells::Write(data, c.layer, 12, 10, 1);
    Step();
    const std::string before = cells::Bytes(data, c.layer);
    EXPECT_EQ(Stroke(*brush, {21, 0, 21}), c.changed);
    EXPECT_EQ(cells::Read(data, c.layer, 10, 10), c.aAfter);
    EXPECT_EQ(cells::Read(data, c.layer, 9, 10), c.bAfter);
    EXPECT_EQ(cells::Read(data, c.layer, 9, 9), c.zero);
    EXPECT_EQ(cells::Read(data, c.layer, 10, 9), c.zero);
    EXPECT_EQ(cells::Read(data, c.layer, 12, 10), 1);  // outside the footprint
    EXPECT_FALSE(AnyTerrainDirty());                   // no shown node depends on these values
    const std::string after = cells::Bytes(data, c.layer);
    EXPECT_EQ(host->UndoName(),
              c.layer == Layer::Water ? StageEditor::STAGE_WATERBLOCK_UNDO : StageEditor::STAGE_MASK_UNDO);
    // Rows that change nothing skip only this comparison. Their strokes still record a step, so
    // the undo and redo below run for them too.
    if (c.changed) {
      EXPECT_NE(after, before);
    }
    ASSERT_TRUE(host->Undo());
    EXPECT_EQ(cells::Bytes(data, c.layer), before);
    EXPECT_EQ(cells::Read(data, c.layer, 10, 10), c.a);
    ASSERT_TRUE(host->Redo());
    EXPECT_EQ(cells::Bytes(data, c.layer), after);
    EXPECT_EQ(cells::Read(data, c.layer, 10, 10), c.aAfter);
  }
}

TEST(CellBrushSettings, MasksChecksAndStrengthFollowTheirSettings) {
  MaskBrush mask;
  EXPECT_TRUE(mask.MaskType().empty());
  EXPECT_EQ(mask.GetAddMask(), 0);
  // With no types chosen the remove mask keeps all 16 bits, so a delete stroke leaves cells as
  // they are.
  EXPECT_EQ(mask.GetRemoveMask(), 0xffff);
  mask.AddType(0);
  mask.AddType(8);
  // Adding a bit that is already listed has no effect, so one RemoveType is enough to drop it.
  // Removing a bit that is not listed, as with 3 below, is harmless.
  mask.AddType(8);
  EXPECT_EQ(mask.MaskType(), (std::vector<int>{0, 8}));
  // The check answers 1 when the cell has all the chosen bits, 0 when it has some and -1 when it
  // has none.
  EXPECT_EQ(mask.CheckMask(0x101), 1);
  EXPECT_EQ(mask.CheckMask(0x100), 0);
  EXPECT_EQ(mask.CheckMask(0x2), -1);
  mask.RemoveType(0);
  mask.RemoveType(3);
  EXPECT_EQ(mask.GetAddMask(), 0x100);

  EditorMaskBrush editor;
  editor.AddType(31);
  editor.AddType(2);
  EXPECT_EQ(editor.GetAddMask(), static_cast<int32_t>(0x80000004u));
  EXPECT_EQ(editor.CheckMask(static_cast<int32_t>(0x80000004u)), 1);
  // The cell shares bit 2 but lacks bit 31, so this is a partial match; the bit worth 8 is not
  // among the chosen ones and plays no part.
  EXPECT_EQ(editor.CheckMask(4 | 8), 0);
  EXPECT_EQ(editor.CheckMask(8), -1);
  EXPECT_EQ(editor.CheckMask(INT32_MIN | 8), -2);  // the shared bits are negative

  CellPassBrush pass;
  pass.SetPassType(3);
  EXPECT_EQ(pass.CheckPass(3), 1);
  EXPECT_EQ(pass.CheckPass(0), -1);

  WaterBlockBrush water;
  EXPECT_EQ(water.Strength(), WaterBlockBrush::WATER_BLOCK_DEFAULT_HEIGHT);
  EXPECT_TRUE(water.EditOnce());
  water.SetStrength(0);
  EXPECT_EQ(water.Strength(), 1);
  water.SetSizeX(1);
  water.SetSizeZ(1);
  water.SetStrength(9);
  EXPECT_EQ(water.BrushData(), std::vector<int>{9});  // the strength marks the footprint
  // A change of operation resets the water strength to 5. The 9 set before it is gone, and so is
  // the 9 set under fall after the switch back. HeightBrush, by contrast, remembers a strength for
  // each operation.
  water.SetOperType(WaterBlockBrush::BrushFall);
  EXPECT_EQ(water.Strength(), 5);
  water.SetStrength(9);
  water.SetOperType(WaterBlockBrush::BrushRise);
  EXPECT_EQ(water.Strength(), 5);
}

TEST_F(BrushTest, CellBrushesRefuseWithoutTheirInputsAndRememberTheStageEditor) {
  SceneData& data = Load();
  CellTypeBrush type;
  type.SetSizeX(1);
  type.SetSizeZ(1);
  // The brush gets its stage editor from a stroke. Until then it has no source for colours and
  // answers opaque black, and the refused stroke below does not change that.
  EXPECT_EQ(type.CheckCellType(5), (Color{0, 0, 0, 1}));  // no stroke yet
  EXPECT_FALSE(Stroke(type, {21, 0, 21}));                // no record chosen
  EXPECT_EQ(type.CheckCellType(5), (Color{0, 0, 0, 1}));
  EXPECT_FALSE(MaskBrush().BrushBegin(nullptr));
  EXPECT_FALSE(WaterBlockBrush().BrushBegin(nullptr));
  const Ref<CellTypeBrushAsset> records = data.GetCellTypeBrushAsset();
  const Ref<CellTypeBrushTarget> record = MakeRef<CellTypeBrushTarget>();
  record->cell_type = 6;
  record->brush_color = Color{0, 0, 1, 1};
  // The record goes into the stage's own list as well, because the editor's colour lookup for type
  // 6 is compared with the brush's answer.
  records->cell_brush_list.push_back(record);
  type.sel_cell_type_brush = record;
  EXPECT_TRUE(Stroke(type, {21, 0, 21}));
  EXPECT_EQ(data.GetCellType(10, 10), 6);
  EXPECT_EQ(type.CheckCellType(6), editor->GetCellTypeBrushColor(6));
  EXPECT_EQ(type.sel_cell_type_brush, record);  // the chosen record itself, not a copy

  // Control turns a fall into a rise; a stage without a water block record gets one.
  WaterBlockBrush water;
  water.SetSizeX(1);
  water.SetSizeZ(1);
  water.SetOperType(WaterBlockBrush::BrushFall);
  // Takes the record away, so the stroke has to create it. A fall from 0 stays at 0, and the
  // answer is still true.
  data.GetWaterAsset()->waterBlock = nullptr;
  EXPECT_TRUE(Stroke(water, {21, 0, 21}));  // true although nothing changed
  ASSERT_TRUE(data.GetWaterAsset()->waterBlock);
  EXPECT_EQ(data.GetWaterAsset()->waterBlock->GetWaterBlock(data.ToCellIndexI(10, 10)), 0);
  InputInjector::Press(InputKey::LeftControl);
  Step();
  // Fall with Control held raises by the default strength: 0 + 5 = 5.
  EXPECT_TRUE(Stroke(water, {21, 0, 21}));
  InputInjector::Release(InputKey::LeftControl);
  Step();
  EXPECT_EQ(data.GetWaterAsset()->waterBlock->GetWaterBlock(data.ToCellIndexI(10, 10)), 5);
  // An operation that is neither a rise nor a fall keeps the bytes, with or without Control.
  water.SetOperType(7);
  // The first pass runs without the key and the second with it, so Control is shown not to turn an
  // unknown operation into a rise or a fall. The release comes after the loop.
  for (bool control : {false, true}) {
    if (control) InputInjector::Press(InputKey::LeftControl);
    Step();
    EXPECT_TRUE(Stroke(water, {21, 0, 21}));
    EXPECT_EQ(data.GetWaterAsset()->waterBlock->GetWaterBlock(data.ToCellIndexI(10, 10)), 5) << control;
  }
  InputInjector::Release(InputKey::LeftControl);
  Step();
}

TEST_F(BrushTest, CellBrushGizmosColourTheFootprintByOperation) {
  Load();
  // Draws one brush with one operation and returns the number of cubes and the colours in the
  // order met. The round 4 x 4 footprint should give 12 cubes.
  const auto colours = [&](BrushBase& brush, int op) {
    brush.SetBrushShape(EBrushShape::Round);
    brush.SetSizeX(4);
    brush.SetOperType(op);
    brush.SetBrushPos({21, 0, 21});
    Gizmos::Clear();
    brush.DrawGizmos(editor.Get());
    std::vector<Color> seen;
    size_t cubes = 0;
    for (const GizmoShape& s : Gizmos::Recorded()) {
      if (s.kind != GizmoShape::Kind::Mesh) continue;
      ++cubes;
      Color colour = s.color;
      colour.a = 1;  // the shade of the cube's sides is not the brush's to choose
      // Repeats of the same colour in a row are folded into one, so a single entry means that the
      // whole footprint had one colour.
      if (seen.empty() || !(seen.back() == colour)) seen.push_back(colour);
    }
    Gizmos::Clear();
    return std::pair{cubes, seen};
  };
  MaskBrush mask;
  EditorMaskBrush editorMask;
  CellTypeBrush type;
  CellPassBrush pass;
  WaterBlockBrush water;
  EXPECT_EQ(colours(mask, MaskBrush::BrushDraw), (std::pair{size_t{12}, std::vector<Color>{kGreen}}));
  EXPECT_EQ(colours(mask, MaskBrush::BrushDelete).second, std::vector<Color>{kRed});
  // Mask and pass brushes have no cover operation, so they draw no cube for it, while editor mask
  // and type brushes show it in yellow.
  EXPECT_EQ(colours(mask, MaskBrush::BrushCover).first, 0u);
  EXPECT_EQ(colours(editorMask, EditorMaskBrush::BrushCover).second, std::vector<Color>{kYellow});
  EXPECT_EQ(colours(type, CellTypeBrush::BrushCover).second, std::vector<Color>{kYellow});
  EXPECT_EQ(colours(pass, CellPassBrush::BrushDelete).second, std::vector<Color>{kRed});
  EXPECT_EQ(colours(pass, CellPassBrush::BrushCover).first, 0u);
  EXPECT_EQ(colours(water, WaterBlockBrush::BrushFall).second, std::vector<Color>{kGreen});
  // An operation the water brush does not know is still drawn, but in red, where a fall is green.
  EXPECT_EQ(colours(water, 7).second, std::vector<Color>{kRed});
}

// The brushes that place records.
namespace placed {

/// How many records of exactly this class the scene shows.
template <class Record>
size_t Shown() {
  size_t count = 0;
  for (const auto& list : GameScene::Instance().ObjDatas().Values()) {
    // Compares the dynamic type exactly, so a record of a derived class is not counted for its
    // base. The test for null comes first, as typeid needs a real object.
    for (const Ref<EditorData>& record : list) count += record && typeid(*record) == typeid(Record);
  }
  return count;
}

/// The grass placements in the records that the scene shows.
size_t ShownGrass() {
  size_t count = 0;
  for (const auto& list : GameScene::Instance().ObjDatas().Values()) {
    for (const Ref<EditorData>& record : list) {
      // One combined record holds many tufts, so placements are added up, not records. Records of
      // other classes give an empty cast and are passed over.
      if (const Ref<CombineData> grass = record.As<CombineData>()) count += grass->posDatas.size();
    }
  }
  return count;
}

Ref<Mesh> Tuft() {
  const auto mesh = MakeRef<Mesh>();
  mesh->SetName("tuft");
  mesh->SetPositions(std::vector<Vec3>(4));
  return mesh;
}

struct Grass {
  Ref<Mesh> mesh = Tuft();
  Ref<Material> material = MakeRef<Material>();
};

// One mesh and one material for the whole process, so the seeded grass and the brush that works on
// it refer to the same pair.
Grass& TheGrass() {
  static Grass grass;
  return grass;
}

Ref<BrushBase> CombineBrush(StageEditor& editor, Vec3 at, int op, float seedHeight) {
  const Ref<CombineMeshBrush> brush = MakeRef<CombineMeshBrush>();
  brush->SetMeshAndMat(TheGrass().mesh, TheGrass().material, "tuft");
  brush->combine_info_list = std::make_shared<combine_info_template>();
  // Except for adding, an operation needs grass to act on, so one tuft is planted half a unit from
  // the brush. This `op` decides only about the seed; the operation of the stroke comes from the
  // row of the table.
  if (op != static_cast<int>(CombineMeshBrush::EOperationType::CombineAdd)) {
    // The quality level and the seed height give the low quality and auto height strokes a value
    // to change, since those rows keep the number of tufts and differ only in their bytes.
    CombineMeshPosData placement{.pos = {at.x + 0.5f, seedHeight, at.z}, .qualityLevel = 5};
    EXPECT_TRUE(editor.AddCombineMesh(TheGrass().mesh, TheGrass().material, std::span(&placement, 1), kZero, false));
  }
  return brush;
}

template <class Brush>
Ref<BrushBase> MonsterBrushFor(StageEditor& editor, Vec3 at, bool seedPoint) {
  // Half a unit beside the stroke, so removal has to work by area and not by an exact position.
  const Vec3 seedAt = at + Vec3(0.5f, 0, 0);
  const Ref<Brush> brush = MakeRef<Brush>();
  // Each kind of monster has its own call to create a group. The group is made even when no point
  // is seeded, and the brush is not handed it, so a stroke can reach it only through the editor.
  if constexpr (std::is_same_v<Brush, RareMonsterBrush>) {
    const auto group = editor.CreateRareMonsterGroupTarget();
    if (seedPoint) editor.AddRareMonsterPoint(seedAt, kOne, 0, group);
  } else if constexpr (std::is_same_v<Brush, TaskMonsterBrush>) {
    const auto group = editor.CreateTaskMonsterGroupTarget();
    if (seedPoint) editor.AddMonsterPoint(seedAt, kOne, 0, group);
  } else {
    const auto group = editor.CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
    if (seedPoint) editor.AddMonsterPoint(seedAt, kOne, 0, group);
  }
  return brush;
}

template <class Brush>
Ref<BrushBase> ItemBrushFor(StageEditor& editor, Vec3 at, bool seedRecord) {
  const Ref<Brush> brush = MakeRef<Brush>();
  static Handle<SceneObject> seed;
  // The seed object is shared between rows and made again once the handle has gone empty, for
  // instance when the object was destroyed with its scene.
  if (!seed) seed = SceneObject::CreateDormant("rock");
  brush->seedObj = seed;
  brush->item_info_list = std::make_shared<item_info_template>();
  brush->itemSize = 2;
  if (!seedRecord) return brush;
  if constexpr (std::is_same_v<Brush, StageCinemaBrush>) {
    const Ref<StageCinemaTarget> record = StageCinemaTarget::CreateTarget(0, 0);
    record->SetPos(at + Vec3(0.5f, 0, 0));
    editor.AddStageCinema(record);
  } else {
    const Ref<StageItemTarget> record = StageItemTarget::CreateTarget(0, 0);
    record->SetPos(at + Vec3(0.5f, 0, 0));
    // A level for the low quality stroke to change; without a difference in the bytes its row
    // would fail.
    record->quality_level = 3;
    editor.AddStageItem(record);
  }
  return brush;
}

std::string CombineBytes(StageEditor& editor) { return AssetToText(*editor.combine_asset()); }
std::string MonsterBytes(StageEditor& editor) { return AssetToText(*editor.monster_group_asset()); }
// Task monsters are stored in the task asset and not with the monster groups, although their
// points show up as MonsterPointData like the ordinary ones.
std::string TaskBytes(StageEditor& editor) { return AssetToText(*editor.task_asset()); }
std::string ItemBytes(StageEditor& editor) { return AssetToText(*editor.stageDataItemAsset()); }
std::string CinemaBytes(StageEditor& editor) { return AssetToText(*editor.stage_data_cinema_asset()); }

}  // namespace placed

struct PlacementCase {
  const char* name;
  std::function<Ref<BrushBase>(StageEditor&, Vec3)> make;  // the brush, with what a stroke there needs
  int op;
  std::function<std::string(StageEditor&)> bytes;  // the data that the stroke should change
  std::function<size_t()> shown;                   // the scene's records of that kind
  // Signed, since removal lowers the count. 0 is for strokes that alter a record in place.
  int shownChange;
  bool result;  // what the stroke answers
  std::string_view group;
};

TEST_F(BrushTest, EachPlacementBrushChangesItsRecordsUndoAndRedoTheBytes) {
  using namespace placed;
  using Op = CombineMeshBrush::EOperationType;
  // The inner function captures by value because it outlives this call. The row repeats the
  // operation as a number for SetOperType, so the two entries of a row have to agree.
  const auto combine = [](Op op, float seedHeight = 0) {
    return [=](StageEditor& e, Vec3 at) { return CombineBrush(e, at, static_cast<int>(op), seedHeight); };
  };
  const PlacementCase cases[] = {
      {"grass add", combine(Op::CombineAdd), 0, CombineBytes, ShownGrass, 1, true,
       StageEditor::STAGE_COMBINE_MESH_UNDO},
      {"grass remove", combine(Op::CombineRemove), 1, CombineBytes, ShownGrass, -1, true,
       StageEditor::STAGE_COMBINE_MESH_UNDO},
      {"grass clear", combine(Op::CombineClear), 2, CombineBytes, ShownGrass, -1, true,
       StageEditor::STAGE_COMBINE_MESH_UNDO},
      {"grass onto the ground", combine(Op::CombineAutoHeight, 5), 3, CombineBytes, ShownGrass, 0, true,
       StageEditor::STAGE_COMBINE_MESH_UNDO},
      {"grass low quality", combine(Op::CombineLowQuality), 7, CombineBytes, ShownGrass, 0, true,
       StageEditor::STAGE_COMBINE_MESH_UNDO},
      {"monster add", [](StageEditor& e, Vec3 at) { return MonsterBrushFor<MonsterBrush>(e, at, false); }, 0,
       MonsterBytes, Shown<MonsterPointData>, 1, true, StageEditor::STAGE_MONSTER_UNDO},
      {"monster remove", [](StageEditor& e, Vec3 at) { return MonsterBrushFor<MonsterBrush>(e, at, true); }, 1,
       MonsterBytes, Shown<MonsterPointData>, -1, true, StageEditor::STAGE_MONSTER_UNDO},
      {"rare monster add", [](StageEditor& e, Vec3 at) { return MonsterBrushFor<RareMonsterBrush>(e, at, false); }, 0,
       MonsterBytes, Shown<RareMonsterPointData>, 1, true, StageEditor::STAGE_MONSTER_UNDO},
      {"rare monster remove", [](StageEditor& e, Vec3 at) { return MonsterBrushFor<RareMonsterBrush>(e, at, true); }, 1,
       MonsterBytes, Shown<RareMonsterPointData>, -1, true, StageEditor::STAGE_MONSTER_UNDO},
      {"task monster add", [](StageEditor& e, Vec3 at) { return MonsterBrushFor<TaskMonsterBrush>(e, at, false); }, 0,
       TaskBytes, Shown<MonsterPointData>, 1, true, StageEditor::STAGE_MONSTER_UNDO},
      {"item add", [](StageEditor& e, Vec3 at) { return ItemBrushFor<StageItemBrush>(e, at, false); }, 0, ItemBytes,
       Shown<StageItemTarget>, 1, true, StageEditor::STAGE_ITEM_UNDO},
      // Remove and quality strokes answer false and leave their group open, yet they are undone.
      {"item remove", [](StageEditor& e, Vec3 at) { return ItemBrushFor<StageItemBrush>(e, at, true); }, 1, ItemBytes,
       Shown<StageItemTarget>, -1, false, StageEditor::STAGE_ITEM_UNDO},
      {"item low quality", [](StageEditor& e, Vec3 at) { return ItemBrushFor<StageItemBrush>(e, at, true); }, 2,
       ItemBytes, Shown<StageItemTarget>, 0, false, StageEditor::STAGE_ITEM_UNDO},
      {"cutscene add", [](StageEditor& e, Vec3 at) { return ItemBrushFor<StageCinemaBrush>(e, at, false); }, 0,
       CinemaBytes, Shown<StageCinemaTarget>, 1, true, StageEditor::STAGE_CINEMA_UNDO},
      {"cutscene remove", [](StageEditor& e, Vec3 at) { return ItemBrushFor<StageCinemaBrush>(e, at, true); }, 1,
       CinemaBytes, Shown<StageCinemaTarget>, -1, false, StageEditor::STAGE_CINEMA_UNDO},
  };
  Load();
  // Undo and redo restore the assets' bytes; the editor's callback then brings the shown records
  // in line with them, without which the counts after undo would be stale.
  host->afterUndoRedo = [&] { editor->OnUndoRedoCallback(); };
  // The host's table of quality levels, which new grass reads.
  BrushBase::GetBrush<CombineMeshBrush>()->combine_info_list = std::make_shared<combine_info_template>();
  float x = 0;
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case strokes ground of its own.
    x += 4;
    const Vec3 at{x, 0, 21};
    const Ref<BrushBase> brush = c.make(*editor, at);
    brush->SetSizeX(2);
    brush->SetOperType(c.op);
    // Taken after the brush is made, so groups and seeds are already included and one undo takes
    // back the stroke alone.
    const std::string before = c.bytes(*editor);
    const size_t shownBefore = c.shown();
    EXPECT_EQ(Stroke(*brush, at), c.result);
    const std::string after = c.bytes(*editor);
    const size_t shownAfter = c.shown();
    EXPECT_NE(after, before);
    // Both counts are unsigned, so they are converted before subtracting to let a removal come out
    // as -1.
    EXPECT_EQ(static_cast<int>(shownAfter) - static_cast<int>(shownBefore), c.shownChange);
    EXPECT_EQ(host->UndoName(), c.group);
    ASSERT_TRUE(host->Undo());
    EXPECT_EQ(c.bytes(*editor), before);
    EXPECT_EQ(c.shown(), shownBefore);
    ASSERT_TRUE(host->Redo());
    EXPECT_EQ(c.bytes(*editor), after);
    EXPECT_EQ(c.shown(), shownAfter);
  }
  host->afterUndoRedo = nullptr;
  // The registry's brush lives on after this test, so the table lent to it is taken away again.
  BrushBase::GetBrush<CombineMeshBrush>()->combine_info_list = nullptr;
  // The points' monsters have no template in this game's data.
  log.TakeErrors("please check data npc_template");
}

// Runs any drawing function as part of a scene object's GUI pass, so a panel can be laid out,
// searched and clicked without its real window.
class PanelBody : public Component {
 public:
  explicit PanelBody(Gui::Body body) : _body(std::move(body)) {}

 private:
  void OnGui() override { _body(); }
  Gui::Body _body;
};

TEST_F(BrushTest, ThePanelPicksBitsAndTheStagesCellTypeRecord) {
  SceneData& data = Load();
  const Ref<CellTypeBrushTarget> record = MakeRef<CellTypeBrushTarget>();
  record->cell_type = 7;
  record->brush_name = "sand";
  data.GetCellTypeBrushAsset()->cell_brush_list.push_back(record);
  const Ref<BrushBase> mask = MakeRef<MaskBrush>();
  const Ref<CellTypeBrush> type = MakeRef<CellTypeBrush>();
  Rect area{0, 0, 400, 900};
  // The body captures the brushes and the area by reference and is called on later steps, so they
  // have to stay in scope for the rest of the test.
  SceneObject::Create("Panel")->AddComponent<PanelBody>([&] {
    Gui::Window("Cell brushes", area, [&] {
      DrawCellBrushSettings(mask, *editor);
      DrawCellBrushSettings(type, *editor);
    });
  });
  // The steps let the panel be drawn, since a widget can be found only once it has been laid out.
  // The same wait follows the click.
  Step(3);
  ASSERT_TRUE(Gui::Find("Ocean"));
  InputInjector::MoveMouse(Gui::Find("Ocean")->Center());
  InputInjector::Tap(InputKey::MouseLeft);
  Step(3);
  // The entry labelled Ocean stands for bit number 3, and the list holds that number, not the mask
  // value 8.
  EXPECT_EQ(mask.As<MaskBrush>()->MaskType(), std::vector<int>{3});
  // The only click went to Ocean, so drawing the settings is enough to give a brush without a
  // record the stage's own.
  EXPECT_EQ(type->sel_cell_type_brush, record);  // the stage's record itself
}

TEST_F(BrushTest, ThePanelShowsThePlacementBrushesWithTheirGroupAndTargets) {
  Load();
  const auto grass = std::make_shared<combine_info_template>();
  const Ref<CombineMeshBrush> combine = MakeRef<CombineMeshBrush>();
  const Ref<MonsterBrush> monster = MakeRef<MonsterBrush>();
  const Ref<StageItemBrush> item = MakeRef<StageItemBrush>();
  const Ref<MonsterGroupTarget> group = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  const Ref<StageItemTarget> placed = StageItemTarget::CreateTarget(0, 0);
  placed->item_res_name = "prefab/missing.prefab";
  placed->SetPos({3, 0, 3});
  // emplace starts a new list, so this item is the only one the panel can offer.
  editor->stageDataItemAsset()->stageItems.emplace().push_back(placed);
  // The body below captures this variable by reference, so assigning another brush changes what
  // the open panel shows from the next step on.
  Ref<BrushBase> shown = combine;
  Rect area{0, 0, 500, 1400};
  SceneObject::Create("Panel")->AddComponent<PanelBody>(
      [&] { Gui::Window("Placement brushes", area, [&] { DrawPlacementBrushSettings(shown, *editor); }); });
  Step(3);
  EXPECT_TRUE(Gui::Find("New pattern"));
  EXPECT_TRUE(Gui::Find("Fill by terrain texture"));  // with no target chosen yet
  ASSERT_TRUE(Gui::Find("New target"));
  InputInjector::MoveMouse(Gui::Find("New target")->Center());
  InputInjector::Tap(InputKey::MouseLeft);
  Step(3);
  // Has to stop the test here, because the target's name is read just below.
  ASSERT_TRUE(editor->sel_brush_combine_target);
  EXPECT_EQ(host->UndoName(), StageEditor::STAGE_COMBINE_MESH_UNDO);
  EXPECT_TRUE(Gui::Find(editor->sel_brush_combine_target->brush_name));

  shown = monster;  // the selected group's fields come from its descriptors
  Step(3);
  EXPECT_TRUE(Gui::Find("刷怪组名字"));
  // The group was made without points, and the label shows its name together with that count.
  EXPECT_TRUE(Gui::Find(fmt::format("Into: {} (0 points)", group->name)));

  shown = item;  // the stage's item models to copy
  Step(3);
  // Nothing was clicked in this panel: drawing it for a brush without a model takes over the
  // resource name of the stage's item.
  EXPECT_EQ(item->resName, "prefab/missing.prefab");
  log.TakeErrors();
}

}  // namespace
}  // namespace quorvel
