/*
 * Checks the editor's placement brushes for monsters, items, cutscenes and grass, together with
 * the stage editor's grass fills and brush targets. The first tests look at the random sample
 * pattern alone; the others mostly load a blank stage, position a brush, call BrushBegin and then
 * read the stage's records, the log or the recorded gizmos. A monster stroke works on the selected
 * group, so a group has to be created first. The checkItemQuality, combine_info_source and
 * visibleLod settings are static and outlive a brush, so the tests that change them put them back.
 */
#include <algorithm>
#include <set>

#include "cutscene/plugins/actors/placement/anchor.h"
#include "editor/brushes/combine_mesh_brush.h"
#include "editor/brushes/monster_brush.h"
#include "editor/brushes/stage_item_brush.h"
#include "editor/editor_host.h"
#include "editor_test.h"
#include "engine/assets/asset_file.h"
#include "engine/assets/template.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "scene/items/cinema_obj.h"
#include "scene/scene_config.h"
#include "stage/cell_util.h"
#include "stage/export/grid_export.h"
#include "stage/records/cell_layers.h"

namespace quorvel {
namespace {

// Distance on the ground plane. Height is left out because the brush sizes bound a pattern in x
// and z.
float Horizontal(Vec3 offset) { return std::sqrt(offset.x * offset.x + offset.z * offset.z); }

TEST(PlacementPattern, CountSeedAndRangesShapeThePattern) {
  MonsterBrush brush;
  ASSERT_EQ(brush.randomList().size(), 1u);
  EXPECT_EQ(brush.randomList()[0].pos, kZero);  // one sample sits on the centre
  // The seed moves when the count is refused, not when it is set to the value it already has: 1
  // leaves it alone, while 0 is raised to 1 and adds one to the seed.
  const int seed = brush.RandomSeed();
  brush.SetRandomCount(1);
  EXPECT_EQ(brush.RandomSeed(), seed);
  brush.SetRandomCount(0);  // kept at 1, with a new seed
  EXPECT_EQ(brush.RandomCount(), 1);
  EXPECT_EQ(brush.RandomSeed(), seed + 1);

  // Rect is chosen on purpose: the monster samples still lie within SizeX of the centre, so
  // neither the shape nor SizeZ narrows their pattern.
  brush.SetBrushShape(EBrushShape::Rect);
  brush.SetSizeX(3);
  brush.SetSizeZ(1);
  brush.SetRandomCount(40);
  float farthest = 0;
  for (const auto& sample : brush.randomList()) {
    EXPECT_LE(Horizontal(sample.pos), 3.0001f);
    farthest = std::max(farthest, Horizontal(sample.pos));
    // Rotations come from a half-open range, so 0 can occur and 360 cannot.
    EXPECT_GE(sample.rot, 0);
    EXPECT_LT(sample.rot, 360);
  }
  EXPECT_GT(farthest, 1.5f);  // a disc of radius SizeX, not of SizeZ
  // Equal ends leave a half-open range with nothing in it; the pattern then takes the lower end,
  // here 45 for every sample.
  brush.SetRotMin(45);
  brush.SetRotMax(45);
  for (const auto& sample : brush.randomList()) EXPECT_EQ(sample.rot, 45);

  // The same seed and settings give the same pattern.
  MonsterBrush again;
  // The calls repeat what brought the first brush to its seed: one count of 0, then 40. The shape
  // and SizeZ are not repeated, so the match also shows that they have no influence on the
  // positions.
  again.SetSizeX(3);
  again.SetRandomCount(0);
  again.SetRandomCount(40);
  // The rotations were pinned to 45 above and are widened again here; the comparison that follows
  // looks at positions alone.
  brush.SetRotMin(0);
  brush.SetRotMax(360);
  ASSERT_EQ(again.randomList().size(), brush.randomList().size());
  for (size_t i = 0; i < brush.randomList().size(); ++i)
    EXPECT_EQ(again.randomList()[i].pos, brush.randomList()[i].pos);

  // A task monster's pattern is one sample on the centre, and a larger SizeX does not move it.
  TaskMonsterBrush task;
  task.SetSizeX(5);
  ASSERT_EQ(task.randomList().size(), 1u);
  EXPECT_EQ(task.randomList()[0].pos, kZero);
}

TEST(PlacementPattern, GrassSpreadsOverAnEllipseAndScalesByItsSettings) {
  CombineMeshBrush brush;
  // Both ends of the scale range lie above 1, so a sample that used the range could not come out
  // as kOne.
  brush.SetScaleMin(Vec3(3));
  brush.SetScaleMax(Vec3(5));
  brush.SetSizeX(4);
  brush.SetSizeZ(1);
  brush.SetRandomCount(50);
  float widest = 0;
  for (const auto& sample : brush.randomList()) {
    // These limits are the box around the ellipse: up to 4 along x and 1 along z. The check on
    // widest then shows that x really follows SizeX, since it must pass 1.5 where SizeZ is 1.
    EXPECT_LE(std::abs(sample.pos.z), 1.0001f);
    EXPECT_LE(std::abs(sample.pos.x), 4.0001f);
    widest = std::max(widest, std::abs(sample.pos.x));
    EXPECT_EQ(sample.scale, kOne);  // equiaxed up to 1, whatever the ranges say
    EXPECT_EQ(sample.qualityLevel, -1);
  }
  EXPECT_GT(widest, 1.5f);
  // Switching equiaxed off rebuilds the pattern without a new count. One sample with another scale
  // is enough to show that the ranges now apply.
  brush.SetEquiaxed(false);
  bool scattered = false;
  for (const auto& sample : brush.randomList()) scattered |= !(sample.scale == kOne);
  EXPECT_TRUE(scattered);
}

/// A blank stage, with templates to place.
class PlacementTest : public test::EditorTest {
 public:
  // The hook is static and a test may install one that refers to its own locals. Clearing it in
  // the destructor also covers a test that an ASSERT ends early.
  ~PlacementTest() override { StageItemBrush::checkItemQuality = nullptr; }

  // A mesh with four vertices at their default position. The tests tell meshes apart by reference,
  // and GrassTemplate reuses the name for its template.
  static Ref<Mesh> Tuft(std::string_view name) {
    const auto mesh = MakeRef<Mesh>();
    mesh->SetName(name);
    mesh->SetPositions(std::vector<Vec3>(4));
    return mesh;
  }
  // A template whose root object carries the mesh and the material on a MeshRenderer. The grass
  // fills take the mesh to place from there, which is why placements can be compared with the mesh
  // passed in here.
  static Ref<Template> GrassTemplate(const Ref<Mesh>& mesh, const Ref<Material>& material) {
    const auto made = MakeRef<Template>(mesh->Name());
    const Handle<MeshRenderer> renderer = made->Root()->AddComponent<MeshRenderer>();
    renderer->SetSharedMesh(mesh);
    renderer->SetSharedMaterial(material);
    return made;
  }
  /// A stage whose height step is half a unit.
  StageEditor& LoadHalfSteps() {
    BootEditor();
    editor = EditorRoot::GetStageEditor();
    StageSettings settings;
    settings.id = 1;
    // 32 by 32 cells with patches of 16 make two by two patches. At two units a cell, a patch is
    // 32 units wide.
    settings.xCount = settings.zCount = 32;
    settings.patchSize = 16;
    // The middle number is the height step: a cell height of 10 puts the terrain at 10 * 0.5 = 5.
    settings.cellSize = {2, 0.5f, 2};
    editor->LoadStage(EditorStageAsset::CreateBlank(settings), nullptr);
    return *editor;
  }
  // Collects the grass placements of all records into one list and skips empty records. The list
  // is a copy, so it has to be fetched again after a stroke to see what changed.
  std::vector<CombinePosData> Placements() const {
    std::vector<CombinePosData> all;
    for (const Ref<CombineData>& record : editor->combine_asset()->datas) {
      if (record) all.insert(all.end(), record->posDatas.begin(), record->posDatas.end());
    }
    return all;
  }

  // Shared by the grass tests: a brush or template gets this mesh, and the placements are then
  // compared with it.
  Ref<Mesh> tuft = Tuft("tuft");
  Ref<Material> material = MakeRef<Material>();
};

TEST_F(PlacementTest, AlignedBrushesStandOnTheCellCentre) {
  LoadBlank();
  // The position 21.3, 20.2 falls into cell (10, 10), which spans 20 to 22 on both axes. Its
  // centre is 21, 21, and the height given, 99, gives way to the cell's 7.
  editor->GetSceneData()->SetCellHeight(10, 10, 7);
  MonsterBrush brush;
  brush.SetAlignCell(true);
  brush.SetBrushPos({21.3f, 99, 20.2f});
  EXPECT_EQ(brush.BrushPos(), Vec3(21, 7, 21));
  // Without alignment the position is kept as given, including a height far from the terrain.
  brush.SetAlignCell(false);
  brush.SetBrushPos({21.3f, 99, 20.2f});
  EXPECT_EQ(brush.BrushPos(), Vec3(21.3f, 99, 20.2f));
}

TEST_F(PlacementTest, MonsterStrokesKeepTheGroupsCountsInStep) {
  LoadBlank();
  MonsterBrush brush;
  brush.SetSizeX(2);
  brush.SetBrushPos({21, 0, 21});
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));  // no group selected
  // Creating the group also selects it, so the same stroke that was refused just above now
  // succeeds.
  const Ref<MonsterGroupTarget> group = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  // The brush has one sample, on its centre, so a stroke adds one point. Two strokes give two
  // points, and both counters follow the list.
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(group->point_list.size(), 2u);
  EXPECT_EQ(group->npc_count, 2);
  EXPECT_EQ(group->SetPosNum, 2);
  EXPECT_EQ(group->point_list[0]->pos(), Vec3(21, 0, 21));

  // The stroke below adds a third point. A group that was not random would move to a count of 3;
  // SetPosNum stays at 9 because 9 is more than the three points.
  group->SetData(MonsterGroupTarget::str_RANDOM, true);
  group->SetData(MonsterGroupTarget::str_POSNUM, 9);
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(group->npc_count, 2);  // a random group keeps its count
  EXPECT_EQ(group->SetPosNum, 9);  // and an add never lowers the positions

  // A point exactly SizeX away is erased; a stroke that erases nothing still sets the counters.
  editor->AddMonsterPoint({23, 0, 21}, kOne, 0, group);
  // Four points are within reach: three on the centre and one at 23, exactly 2 away. The list ends
  // up empty, so the reach includes the rim.
  brush.SetOperType(MonsterBrush::MonsterRemove);
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  EXPECT_TRUE(group->point_list.empty());
  // The group is still marked random, yet a removing stroke writes both counters. One point is
  // left, at 40, out of reach, so the 5 becomes 1 although BrushBegin answers false.
  group->SetData(MonsterGroupTarget::str_NPCCOUNT, 5);
  editor->AddMonsterPoint({40, 0, 40}, kOne, 0, group);
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(group->SetPosNum, 1);
  EXPECT_EQ(group->npc_count, 1);

  // A single-point group refuses a second point, and the stroke still counts.
  const Ref<MonsterGroupTarget> single = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Point);
  brush.SetOperType(MonsterBrush::MonsterAdd);
  EXPECT_TRUE(brush.BrushBegin(editor.Get()));
  EXPECT_TRUE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(single->point_list.size(), 1u);
  // The first of the two strokes places the point and the second is refused, hence one message.
  EXPECT_EQ(log.TakeErrors("单点种怪只能种一个"), 1);
  log.TakeErrors("please check data npc_template");
}

TEST_F(PlacementTest, ATaskMonsterStrokePlacesOnePointAtTheCentre) {
  LoadBlank();
  TaskMonsterBrush brush;
  // The size of 6 must not scatter the point: it is expected exactly on the brush position.
  brush.SetSizeX(6);
  brush.SetBrushPos({21, 0, 21});
  const Ref<MonsterGroupTarget> group = editor->CreateTaskMonsterGroupTarget();
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  ASSERT_EQ(group->point_list.size(), 1u);
  EXPECT_EQ(group->point_list[0]->pos(), Vec3(21, 0, 21));
  EXPECT_TRUE(brush.BrushBegin(editor.Get()));  // refused by the single-point group, still true
  EXPECT_EQ(group->point_list.size(), 1u);
  log.TakeErrors("单点种怪只能种一个");
  log.TakeErrors("please check data npc_template");
}

// One case for a newly placed item. The first fields are the brush's input and the answer of the
// quality hook; quality, lod and askedFor are what must come out. A negative lod means that the
// detail level is not checked.
struct ItemCase {
  const char* name;
  std::string resName;
  float size;
  bool hookAnswer;
  std::vector<item_info_template::Data> rows;
  int quality, lod;
  std::string askedFor;
};

TEST_F(PlacementTest, NewItemsTakeTheirQualityAndDetailFromSizeHookAndRows) {
  LoadBlank();
  // Raises the static depth limit to 5, so that the cap in the cases differs from the 3 restored
  // at the end.
  SceneConfig::visibleLod = 5;
  const AssetDataBase& geometry = editor->GetSceneData()->Data();
  // The detail level expected from size alone: the tree's depth less the depth that GetDepthBySize
  // finds for a size of 0, capped at the visible 5.
  const int bySize0 = std::min(5, geometry.Depth - editor->GetSceneData()->GetDepthBySize(0, 1));
  // A row counts when its name is the seed object's name, "seed". So {"seed", 9} gives level 9,
  // capped to 5, while {"other", 1} matches nothing and the size decides. Size 20 gives quality 1
  // even though the hook says no; at 16.5 the same answer gives 3.
  const ItemCase cases[] = {
      {"large items show everywhere", "prefab/rock.prefab", 20, false, {}, 1, -1, "rock.prefab"},
      {"16.5 keeps the hook's answer", "prefab/rock.prefab", 16.5f, false, {}, 3, -1, "rock.prefab"},
      {"the hook lets it show everywhere", "a/b/tree.prefab", 2, true, {}, 1, -1, "tree.prefab"},
      {"a name without a folder", "tree", 2, true, {}, 1, -1, "tree"},
      {"one row caps at the visible depth", "tree", 0, false, {{"seed", 9}}, 3, 5, "tree"},
      {"no row and no size", "tree", 0, false, {{"other", 1}}, 3, bySize0, "tree"},
  };
  const Handle<SceneObject> seed = SceneObject::CreateDormant("seed");
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string asked;
    // The hook refers to this turn's asked and c, so it is installed anew for each case. It must
    // receive the file name without folders: "a/b/tree.prefab" is asked for as "tree.prefab".
    StageItemBrush::checkItemQuality = [&](const std::string& file) {
      asked = file;
      return c.hookAnswer;
    };
    StageItemBrush brush;
    brush.seedObj = seed;
    brush.item_info_list = std::make_shared<item_info_template>(item_info_template{c.rows});
    brush.resName = c.resName;
    brush.itemSize = c.size;
    brush.SetBrushPos({21, 0, 21});
    ASSERT_TRUE(brush.BrushBegin(editor.Get()));
    // The items of earlier cases stay on the stage. A new item goes to the end of the list, so the
    // last one belongs to this case.
    const Ref<StageItemTarget> item = Items(editor->stageDataItemAsset()->stageItems).back();
    EXPECT_EQ(item->pos(), Vec3(21, 0, 21));
    EXPECT_TRUE(item->item_lock_height);
    EXPECT_EQ(item->item_res_name, c.resName);
    EXPECT_EQ(item->quality_level, c.quality);
    if (c.lod >= 0) {
      EXPECT_EQ(item->lod(), c.lod);
    }
    // The hook is asked about large items too, although its answer does not change their quality.
    EXPECT_EQ(asked, c.askedFor);
  }
  SceneConfig::visibleLod = 3;
  log.TakeErrors();  // the placed models have no file in this game
}

TEST_F(PlacementTest, ItemStrokesDropWhatLiesOutsideAndSelectStrictlyInside) {
  LoadBlank();
  StageItemBrush brush;
  brush.seedObj = SceneObject::CreateDormant("seed");
  brush.item_info_list = std::make_shared<item_info_template>(
      item_info_template{{{"seed", 1}, {"seed", 2}}});  // two rows: logged once per record
  brush.SetSizeX(2);
  brush.SetRandomCount(3);
  // With a size of 2 the samples lie between x -22 and -18, left of the map. All three are dropped
  // with a message each, and a stroke that placed nothing answers false.
  brush.SetBrushPos({-20, 0, 21});
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(log.TakeErrors("静物位置不在地图中被舍弃"), 3);
  // The same three samples now land on the map. The doubled "seed" row is reported once for each
  // of the three records, not once for the stroke.
  brush.SetBrushPos({21, 0, 21});
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(log.TakeErrors("该种类型草在配置文件中存在多个信息"), 3);

  // An item exactly SizeX away is neither re-levelled nor removed; both strokes answer false.
  const Ref<StageItemTarget> rim = StageItemTarget::CreateTarget(0, 0);
  rim->SetPos({23, 0, 21});
  editor->AddStageItem(rim);
  // The three placed items go to quality 2, and the rim item keeps its 1.
  brush.SetOperType(StageItemBrush::StaticMiddle);
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(rim->quality_level, 1);
  size_t middle = 0;
  for (const auto& item : Items(editor->stageDataItemAsset()->stageItems)) middle += item->quality_level == 2;
  EXPECT_EQ(middle, 3u);
  brush.SetOperType(StageItemBrush::StaticRemove);
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));
  // Of four items the three inside are gone, and the one exactly 2 away is left. Monster and grass
  // strokes do reach their rim, so the brushes differ here.
  ASSERT_EQ(Items(editor->stageDataItemAsset()->stageItems).size(), 1u);
  EXPECT_EQ(Items(editor->stageDataItemAsset()->stageItems)[0], rim);
  log.TakeErrors();
}

/// A cutscene that the host has loaded, with its anchor.
class TemplateUnit : public IStageCinemaUnit {
 public:
  // The anchor is an object of its own, not a child of the root. Its position is far from the
  // brush positions used below, so a cutscene placed there must have taken it from the anchor.
  TemplateUnit() : root(SceneObject::Create("cutscene root")) {
    anchor = SceneObject::Create("anchor")->GetTransform();
    anchor->SetLocalPosition({7, 3, 9});
  }
  std::string Name() const override { return "template"; }
  bool Load(std::string_view, const Loaded&) override { return false; }
  bool IsLoading() const override { return false; }
  bool IsLoaded() const override { return true; }
  void OnLoaded() override {}
  void Play(bool) override {}
  void Finish() override {}
  // Destroy and OnDestroy share one counter, so a unit that went through both calls reads 2.
  void Destroy() override { ++destroyed; }
  void OnDestroy() override { ++destroyed; }
  Handle<Transform> RealRoot() const override { return root->GetTransform(); }
  Handle<Transform> Anchor() const override { return anchor; }
  bool HasAnchorBehaviour() const override { return true; }

  // The handle turns false once its object is destroyed, which is how the tests see whether a
  // brush removed the root.
  Handle<SceneObject> root;
  Handle<Transform> anchor;
  int destroyed = 0;
};

TEST_F(PlacementTest, AnAnchoredCutsceneStrokeUsesTheTemplateUnitOnce) {
  LoadBlank();
  StageCinemaBrush brush;
  const Handle<SceneObject> seed = SceneObject::CreateDormant("seed");
  // The anchor component sits on a child of the seed, so the brush has to look below the seed
  // object itself to find it.
  SceneObject::CreateDormant("child")->GetTransform()->SetParent(seed->GetTransform());
  seed->GetTransform()->GetChild(0)->GetSceneObject()->AddComponent<cinema::plugins::CinemaAnchor>();
  brush.seedObj = seed;
  brush.SetSizeX(4);
  brush.SetRandomCount(3);
  brush.SetBrushPos({21, 0, 21});
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));  // no template unit yet
  const auto unit = MakeRef<TemplateUnit>();
  // Hands the unit to the brush for a single stroke. The local reference keeps the unit alive, so
  // that its root can be checked after the brush has let go of it.
  brush.cinemaUnitTemplate = unit;
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  const auto cinemas = Items(editor->stage_data_cinema_asset()->liveCinemas);
  ASSERT_EQ(cinemas.size(), 3u);
  // All three samples end on the anchor's position instead of spreading around 21, 21. Unlike
  // plain items, cutscenes do not get their height locked, and their detail level is 0.
  for (const auto& cinema : cinemas) {
    EXPECT_EQ(cinema->pos(), Vec3(7, 3, 9));
    EXPECT_FALSE(cinema->item_lock_height);
    EXPECT_EQ(cinema->lod(), 0);
  }
  EXPECT_FALSE(brush.cinemaUnitTemplate);
  EXPECT_FALSE(unit->root) << "outside play mode the stroke destroys it at once";

  // The quality operations of cutscenes change nothing.
  brush.SetOperType(StageItemBrush::StaticLow);
  // The asset is compared as text, so a change in any field that is written out would show, not
  // just one in the quality.
  const std::string before = AssetToText(*editor->stage_data_cinema_asset());
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));
  EXPECT_EQ(AssetToText(*editor->stage_data_cinema_asset()), before);
  log.TakeErrors();
}

TEST_F(PlacementTest, ClearingTheCutsceneBrushEndsItsTemplateUnitAsThePlayModeWants) {
  LoadBlank();
  const auto host = MakeRef<EditorHost>(folder.Path("project/assets"));
  host->Install();
  StageCinemaBrush brush;
  // One brush serves both turns: Clear must leave it ready to take another template unit.
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "playing" : "editing");
    Engine::SetPlaying(playing);
    const auto unit = MakeRef<TemplateUnit>();
    brush.cinemaUnitTemplate = unit;
    brush.Clear();
    EXPECT_FALSE(brush.cinemaUnitTemplate);
    // While playing the cutscene ends itself; while editing its root goes at once.
    EXPECT_EQ(unit->destroyed, playing ? 2 : 0);
    EXPECT_EQ(static_cast<bool>(unit->root), playing);
  }
  host->Uninstall();
}

TEST_F(PlacementTest, GrassStrokesChooseByMeshAndReachTheRim) {
  LoadBlank();
  // An empty table that every call returns by pointer; it is static so that the pointer stays
  // valid after the call. The source itself is static too and is emptied at the end of the test.
  StageEditor::combine_info_source = [] {
    static const combine_info_template none;
    return &none;
  };
  const Ref<Mesh> pebble = Tuft("pebble");
  // Adds a single placement at quality 5, passed as a span of one element. A failed ASSERT in here
  // leaves the lambda, not the test.
  const auto place = [&](const Ref<Mesh>& mesh, Vec3 at) {
    CombineMeshPosData p{.pos = at, .qualityLevel = 5};
    ASSERT_TRUE(editor->AddCombineMesh(mesh, material, std::span(&p, 1), kZero, false));
  };
  place(tuft, {21, 4, 21});
  place(pebble, {22, 4, 21});
  place(tuft, {23, 4, 21});  // on the rim of a brush of size 2
  CombineMeshBrush brush;
  brush.SetMeshAndMat(tuft, material, "tuft");
  brush.SetSizeX(2);
  brush.SetBrushPos({21, 0, 21});
  // All three placements start at height 4 and must drop to the ground at 0, including the pebble,
  // which is not the brush's mesh, and the tuft on the rim.
  brush.SetOperType(static_cast<int>(CombineMeshBrush::EOperationType::CombineAutoHeight));
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  for (const CombinePosData& p : Placements()) EXPECT_EQ(p.pos.y, 0);
  brush.SetOperType(static_cast<int>(CombineMeshBrush::EOperationType::CombineMiddleQuality));
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  for (const CombinePosData& p : Placements()) EXPECT_EQ(p.qualityLevel, 4);  // every mesh
  // Removal does look at the mesh: both tufts go, the one on the rim too, and the pebble inside
  // the brush stays.
  brush.SetOperType(static_cast<int>(CombineMeshBrush::EOperationType::CombineRemove));
  ASSERT_TRUE(brush.BrushBegin(editor.Get()));
  ASSERT_EQ(Placements().size(), 1u);
  EXPECT_EQ(Placements()[0].mesh, pebble);  // only the brush's mesh

  // A rebuild answers whether the node holds grass, even before its objects exist.
  brush.SetOperType(static_cast<int>(CombineMeshBrush::EOperationType::CombineRebuild));
  // The pebble left over from the removal is the grass that this node holds. Nothing was placed
  // near 60, 60, so that call answers false.
  EXPECT_TRUE(brush.CombineRebuild(editor.Get(), {21, 0, 21}));
  EXPECT_FALSE(brush.CombineRebuild(editor.Get(), {60, 0, 60}));
  // An add without the host's quality table changes nothing.
  brush.SetOperType(static_cast<int>(CombineMeshBrush::EOperationType::CombineAdd));
  EXPECT_FALSE(brush.BrushBegin(editor.Get()));
  StageEditor::combine_info_source = {};
}

TEST_F(PlacementTest, ARandomFillScattersEachEntryOverItsPatchesOnTheTerrain) {
  LoadHalfSteps();
  SceneData& data = *editor->GetSceneData();
  StageEditor::combine_info_source = [] {
    static const combine_info_template none;
    return &none;
  };
  const Ref<CombineMeshBrushTarget> target = editor->CreateCombineBrushTarget();
  // One number for each cell, stored row by row as x + z * 32. 0 marks nothing, and a brush id
  // marks the cell for that brush's entries.
  std::vector<int> marks(32 * 32, 0);
  // The fill answers true when it stops with a message, here because the target has no entries
  // yet, and false when it has run through.
  EXPECT_TRUE(editor->RandomCombineMesh(marks, target));
  EXPECT_EQ(log.TakeErrors("笔刷数据为0"), 1);
  const Ref<CombineMeshBrushData> entry = editor->AddCombineBrushData(target);
  // The new entry has neither a count nor a template. Both are reported in the same run, and
  // nothing is placed.
  entry->SetData(CombineMeshBrushData::str_COMBINECOUNT, 0);
  EXPECT_TRUE(editor->RandomCombineMesh(marks, target));
  EXPECT_EQ(log.TakeErrors("草不能为0"), 1);
  EXPECT_EQ(log.TakeErrors("草模型不能为空"), 1);
  EXPECT_TRUE(Placements().empty());

  entry->SetData(CombineMeshBrushData::str_COMBINECOUNT, 3);
  entry->SetData(CombineMeshBrushData::str_COMBINETRANS, GrassTemplate(tuft, material));
  // One marked cell in the first patch gets one placement, on the terrain of a height step of half a unit.
  data.SetCellHeight(20, 3, 10);
  // Cell (20, 3) has the index 20 + 3 * 32 = 116 and covers x 40 to 42 and z 6 to 8. Its height of
  // 10 steps makes y 5. The count of 3 is cut to the one cell available.
  marks[20 + 3 * 32] = target->brush_id;
  EXPECT_FALSE(editor->RandomCombineMesh(marks, target));
  ASSERT_EQ(Placements().size(), 1u);
  const CombinePosData first = Placements()[0];
  EXPECT_EQ(first.pos.y, 5);
  EXPECT_GE(first.pos.x, 40);
  EXPECT_LE(first.pos.x, 42);
  EXPECT_GE(first.pos.z, 6);
  EXPECT_LE(first.pos.z, 8);

  // A whole patch of 256 cells at count 3 gets three, in different cells; filling again replaces them.
  std::ranges::fill(marks, 0);
  for (int z = 0; z < 16; ++z)
    for (int x = 0; x < 16; ++x) marks[x + z * 32] = target->brush_id;
  // The second round has to find three placements again; six would mean that the fill adds to what
  // is there instead of replacing it.
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(editor->RandomCombineMesh(marks, target));
    std::set<int> cells;
    size_t inPatch = 0;
    for (const CombinePosData& p : Placements()) {
      // Sixteen cells of two units end at 32, so this leaves out the placement from the single
      // marked cell at x 40.
      if (p.pos.x >= 32 || p.pos.z >= 32) continue;
      ++inPatch;
      cells.insert(data.PosToIndex(p.pos));
    }
    EXPECT_EQ(inPatch, 3u) << round;
    EXPECT_EQ(cells.size(), 3u) << round;
  }
  // Three from the patch plus the earlier one, which a fill with other marks must not touch.
  EXPECT_EQ(Placements().size(), 4u);  // the first placement lies outside these marks
  StageEditor::combine_info_source = {};
}

TEST_F(PlacementTest, ATextureFillCoversItsShareOfTheCellsThatAllowMonsters) {
  LoadBlank();
  SceneData& data = *editor->GetSceneData();
  StageEditor::combine_info_source = [] {
    static const combine_info_template none;
    return &none;
  };
  // Sets the texture of a run of cells by index. The mask is read, changed and written back,
  // because it may carry more than the texture.
  const auto paint = [&](int texture, int from, int count) {
    for (int i = from; i < from + count; ++i) {
      uint16_t mask = data.GetCubeMask(i);
      CellUtil::SetTexIndex(mask, texture);
      data.SetCubeMask(i, mask);
    }
  };
  paint(2, 0, 10);
  paint(3, 100, 10);
  paint(4, 200, 10);
  // Closes cells 100 to 102, the first three of the ten painted with texture 3.
  for (int i = 100; i < 103; ++i) data.SetEditorMask(i, BitOf(EditorCellMask::UnMonster));
  const Ref<CombineMeshBrushAsset> brushes = editor->combine_mesh_brush();
  for (const int texture : {2, 3, 4}) brushes->combine_texture_list[texture] = CombineTextureData::CreateTarget(0, 0);
  // A share of 0.5 over ten cells gives five tufts. Texture 3 gets no share below, so its entry
  // keeps the one it was created with.
  brushes->combine_texture_list[2]->SetData(CombineTextureData::str_COMBINECOUNT, 0.5f);
  brushes->combine_texture_list[2]->SetData(CombineTextureData::str_COMBINETRANS, GrassTemplate(tuft, material));
  const Ref<Mesh> moss = Tuft("moss");
  brushes->combine_texture_list[3]->SetData(CombineTextureData::str_COMBINETRANS, GrassTemplate(moss, material));
  // A tenth of ten cells is one cell, counted in the share's own precision.
  const Ref<Mesh> fern = Tuft("fern");
  // In float, 0.1f * 10 rounds to exactly 1. In double it would be slightly more than 1, and
  // rounding that up would give two ferns.
  brushes->combine_texture_list[4]->SetData(CombineTextureData::str_COMBINECOUNT, 0.1f);
  brushes->combine_texture_list[4]->SetData(CombineTextureData::str_COMBINETRANS, GrassTemplate(fern, material));
  editor->TextureCombineMesh();
  size_t tufts = 0, mosses = 0, ferns = 0;
  for (const CombinePosData& p : Placements()) {
    const int cell = data.PosToIndex(p.pos);
    // Whatever is neither tuft nor fern counts as moss, so a placement with an unexpected mesh
    // would upset the count of 7.
    if (p.mesh == tuft) {
      ++tufts;
      EXPECT_LT(cell, 10);
    } else if (p.mesh == fern) {
      ++ferns;
      EXPECT_GE(cell, 200);
    } else {
      ++mosses;
      EXPECT_GE(cell, 103);
    }
    // No scale is set on the entries in this test, so 0.8 to 1.2 is the range they start with.
    EXPECT_GE(p.scale.x, 0.8f);
    EXPECT_LE(p.scale.x, 1.2f);
  }
  EXPECT_EQ(tufts, 5u);
  EXPECT_EQ(mosses, 7u);  // all ten kept, less the three closed to monsters
  EXPECT_EQ(ferns, 1u);
  StageEditor::combine_info_source = {};
}

TEST_F(PlacementTest, BrushTargetsAreNamedAfterTheNextIdAndSelected) {
  LoadBlank();
  const Ref<CombineMeshBrushAsset> brushes = editor->combine_mesh_brush();
  // Each call hands out the next id, so the empty loop uses up the ids to 4 and the target created
  // next gets 5.
  while (brushes->editor_brush_combine_id() < 4) {
  }
  const Ref<CombineMeshBrushTarget> target = editor->CreateCombineBrushTarget();
  EXPECT_EQ(target->brush_name, "<Brush-5>");
  EXPECT_EQ(target->brush_id, 5);
  EXPECT_EQ(editor->sel_brush_combine_target, target);
  EXPECT_EQ(editor->GetCombineBrushTarget(5), target);
  const Ref<CombineMeshBrushData> entry = editor->AddCombineBrushData(target);
  // The entry carries the id of the target it was added to.
  EXPECT_EQ(entry->brush_id, 5);
  // The save asks nothing and stores the targets in a new asset named after its file.
  const Ref<CombineMeshBrushAsset> saved = editor->SaveCombineMeshBrush("Assets/grass_brush.asset");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Name(), "grass_brush");
  ASSERT_EQ(saved->combine_brush_list.size(), 1u);
  EXPECT_EQ(saved->combine_brush_list[0]->brush_name, "<Brush-5>");
  StageEditor::RemoveCombineBrushData(target, entry);
  EXPECT_TRUE(target->combine_list.empty());
  editor->RemoveCombineBrushTarget(target);
  // Looking up an id whose target was removed gives an empty reference.
  EXPECT_FALSE(editor->GetCombineBrushTarget(5));
}

/// The shapes that a brush's preview draws, line segments and others apart, with the colours of the lines.
struct Preview {
  // The colours are kept as text, "r g b", so that a set can hold them without an order for
  // colours.
  size_t lines = 0, others = 0;
  std::set<std::string> lineColours;
};

// Runs one preview and sorts what it drew. The gizmo recorder is shared, so it is cleared first,
// to keep out older shapes, and again afterwards.
Preview Draw(BrushBase& brush, StageEditor& editor) {
  Gizmos::Clear();
  brush.DrawGizmos(&editor);
  Preview preview;
  for (const GizmoShape& shape : Gizmos::Recorded()) {
    if (shape.kind == GizmoShape::Kind::Line) {
      ++preview.lines;
      preview.lineColours.insert(fmt::format("{} {} {}", shape.color.r, shape.color.g, shape.color.b));
    } else {
      ++preview.others;
    }
  }
  Gizmos::Clear();
  return preview;
}

TEST_F(PlacementTest, PreviewsShowThePatternAndWhatAStrokeWouldTake) {
  LoadBlank();
  // Written in the format that Draw uses, since the comparison is between strings; a float of 1
  // prints as "1".
  const std::string yellow = fmt::format("{} {} {}", kYellow.r, kYellow.g, kYellow.b), red = "1 0 0";
  MonsterBrush monster;
  monster.SetSizeX(2);
  monster.SetRandomCount(3);
  monster.SetBrushPos({21, 0, 21});
  const Preview add = Draw(monster, *editor);
  EXPECT_EQ(add.lines, 36u);  // the ring
  EXPECT_EQ(add.lineColours, std::set<std::string>{yellow});
  EXPECT_GT(add.others, 0u);  // a cube for each sample
  const Ref<MonsterGroupTarget> group = editor->CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  editor->AddMonsterPoint({23, 0, 21}, kOne, 0, group);  // on the rim: taken by a stroke, not outlined
  monster.SetOperType(MonsterBrush::MonsterRemove);
  const Preview rim = Draw(monster, *editor);
  EXPECT_EQ(rim.lineColours, std::set<std::string>{red});
  EXPECT_EQ(rim.others, 0u);
  editor->AddMonsterPoint({22, 0, 21}, kOne, 0, group);
  // This point is 1 away, strictly inside the size of 2, so it is outlined while the one on the
  // rim is not.
  EXPECT_GT(Draw(monster, *editor).others, 0u);

  // Grass shows its pattern only once a mesh is chosen; its ring is yellow whatever the operation.
  CombineMeshBrush grass;
  grass.SetBrushPos({21, 0, 21});
  EXPECT_EQ(Draw(grass, *editor).others, 0u);
  grass.SetMeshAndMat(tuft, material, "tuft");
  // One sample in the pattern gives two shapes.
  EXPECT_EQ(Draw(grass, *editor).others, 2u);  // solid and wire
  grass.SetOperType(static_cast<int>(CombineMeshBrush::EOperationType::CombineClear));
  EXPECT_EQ(Draw(grass, *editor).lineColours, std::set<std::string>{yellow});
  log.TakeErrors("please check data npc_template");
}

}  // namespace
}  // namespace quorvel
