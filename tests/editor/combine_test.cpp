/*
 * Paints, removes, replaces, thins and saves combined grass meshes through the stage editor, and
 * checks the records that result. Placements live in CombineData records of the editor's combine
 * asset, grouped by stage node and material, while the scene keeps its own list of the records it
 * shows. The tests therefore check both sides: Records and Levels read the asset, Shown reads the
 * scene. Quality levels come from the fixture's template rows, which the editor reaches through a
 * static source function, or from the placement itself. Most tests start from a blank stage; one
 * uses a sample island and one goes through the undo host.
 */
#include <algorithm>
#include <filesystem>

#include "content.h"
#include "editor/editor_host.h"
#include "editor_test.h"
#include "engine/base/files.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "island_builder.h"
#include "scene/scene_obj.h"
#include "stage/export/combine_mesh_util.h"
#include "stage/export/grid_export.h"
#include "steps.h"

namespace quorvel {
namespace {

/// A blank stage of 32 by 32 cells of 2 units, and a tuft mesh of `vertices` vertices.
class CombineEditing : public test::EditorTest {
 public:
  CombineEditing() {
    StageEditor::combine_info_source = [this] { return &rows; };
  }
  // The source is static and its function holds this fixture's address, so it has to be emptied
  // before the fixture goes. That also undoes what a test has put in its place.
  ~CombineEditing() override { StageEditor::combine_info_source = {}; }

  // The vertices all lie at the origin: the tests use a mesh's name, its vertex count and its
  // identity, not its shape.
  static Ref<Mesh> Tuft(std::string_view name, int vertices = 4) {
    const auto mesh = MakeRef<Mesh>();
    mesh->SetName(name);
    mesh->SetPositions(std::vector<Vec3>(static_cast<size_t>(vertices)));
    return mesh;
  }

  // Gives each placement level 4. With defaultLevel the template rows decide the level instead, so
  // a 4 read back after passing false means that the given level was kept. Answers what
  // AddCombineMesh answers.
  bool Add(const Ref<Mesh>& m, const Ref<Material>& mat, std::vector<Vec3> at, bool defaultLevel = true) {
    std::vector<CombineMeshPosData> list;
    for (Vec3 p : at) list.push_back({.pos = p, .rot = kZero, .scale = kOne, .qualityLevel = 4});
    return editor->AddCombineMesh(m, mat, list, kZero, defaultLevel);
  }

  std::vector<Ref<CombineData>>& Records() const { return editor->combine_asset()->datas; }
  /// Listed by the scene under its node, exactly once.
  static bool Shown(const Ref<CombineData>& record) {
    size_t count = 0;
    for (const auto& list : GameScene::Instance().ObjDatas().Values()) {
      count += static_cast<size_t>(std::ranges::count(list, Ref<EditorData>(record)));
    }
    // Checked here and not just answered, so that a record listed twice fails the test even where
    // the caller expects it not to be shown.
    EXPECT_LE(count, 1u);
    return count == 1;
  }
  // Goes by record and then by placement, so the expected lists below depend on the order in which
  // records were made and filled.
  std::vector<int> Levels() const {
    std::vector<int> levels;
    for (const auto& record : Records())
      for (const auto& p : record->posDatas) levels.push_back(p.qualityLevel);
    return levels;
  }

  combine_info_template rows;
  Ref<Mesh> mesh = Tuft("tuft");
  Ref<Material> material = MakeRef<Material>(), other = MakeRef<Material>();
};

TEST_F(CombineEditing, AddingRefusesEmptyInputAndGroupsByNodeAndMaterial) {
  LoadBlank();
  EXPECT_FALSE(Add(mesh, material, {}));
  EXPECT_FALSE(Add(nullptr, material, {{3, 0, 3}}));
  EXPECT_FALSE(Add(mesh, nullptr, {{3, 0, 3}}));
  EXPECT_FALSE(Add(mesh, material, {{-3, 0, 3}}));  // outside the stage, dropped
  EXPECT_TRUE(Records().empty());

  // The first two calls share a node and a material and end in one record of 2 + 1 placements. The
  // third stands in the same place with another material and opens a second record.
  ASSERT_TRUE(Add(mesh, material, {{3, 0, 3}, {3.5f, 0, 3}}));
  ASSERT_TRUE(Add(mesh, material, {{4, 0, 3}}));
  ASSERT_TRUE(Add(mesh, other, {{3, 0, 4}}));
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_EQ(Records()[0]->posDatas.size(), 3u);
  EXPECT_EQ(Records()[0]->nodeID(), editor->GetSceneData()->GetOwnerID(3, 3));
  EXPECT_EQ(Records()[1]->material, other);
  EXPECT_TRUE(Shown(Records()[0]));
  EXPECT_TRUE(Shown(Records()[1]));
  EXPECT_EQ(Records()[0]->posDatas[0].pos, Vec3(3, 0, 3));
  EXPECT_EQ(Records()[0]->posDatas[0].mesh, mesh);
}

TEST_F(CombineEditing, TheLevelComesFromTheTemplateRows) {
  LoadBlank();
  rows.data = {{"tuft", 3}, {"pebble", 4}, {"pebble", 5}};
  ASSERT_TRUE(Add(mesh, material, {{3, 0, 3}}));
  ASSERT_TRUE(Add(Tuft("pebble"), material, {{3, 0, 3}}));
  EXPECT_EQ(log.TakeErrors("该种类型草在配置文件中存在多个信息"), 1);
  ASSERT_TRUE(Add(Tuft("moss"), material, {{3, 0, 3}}));
  ASSERT_TRUE(Add(mesh, material, {{3, 0, 3}}, false));
  // One row gives the tuft its 3. Two rows for the pebble count as no answer and give -1, as does
  // the missing row for the moss; the last placement bypasses the rows and keeps its 4.
  EXPECT_EQ(Levels(), (std::vector<int>{3, -1, -1, 4}));

  StageEditor::combine_info_source = {};
  // Without a source the level cannot be looked up, so the placement is refused, while one that
  // brings its own level still goes in.
  EXPECT_FALSE(Add(mesh, material, {{3, 0, 3}}));
  EXPECT_TRUE(Add(mesh, material, {{3, 0, 3}}, false));
}

TEST_F(CombineEditing, CircleAndSquareRemovalDifferOnTheBorder) {
  LoadBlank();
  const Ref<Mesh> pebble = Tuft("pebble");
  ASSERT_TRUE(Add(mesh, material, {{11, 0, 10}, {20, 0, 20}}));
  ASSERT_TRUE(Add(pebble, material, {{10, 0, 10.5f}}));
  // Radius of half a cell: the square test is strict, the circle includes its rim.
  EXPECT_FALSE(editor->RemoveCombineMeshByIndex(mesh, {10, 0, 10}, 1, true));
  // The tuft at x 11 is exactly 1 unit from the centre at x 10, half of a 2-unit cell. It fails 1
  // < 1 for the square and passes 1 <= 1 for the circle.
  EXPECT_TRUE(editor->RemoveCombineMesh(mesh, {10, 0, 10}, 1, true));
  ASSERT_EQ(Records()[0]->posDatas.size(), 2u);
  EXPECT_EQ(Records()[0]->posDatas[1].mesh, pebble);
  // With the last argument false the mesh is not compared: the tuft is passed, yet the pebble 0.5
  // away is removed.
  EXPECT_TRUE(editor->RemoveCombineMeshByIndex(mesh, {10, 0, 10}, 1, false));
  EXPECT_EQ(Records()[0]->posDatas.size(), 1u);
  EXPECT_TRUE(Shown(Records()[0]));

  // The last placement gone: out of the scene, still in the asset.
  EXPECT_TRUE(editor->RemoveCombineMesh(nullptr, {20, 0, 20}, 1, false));
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_TRUE(Records()[0]->posDatas.empty());
  EXPECT_FALSE(Shown(Records()[0]));
}

TEST_F(CombineEditing, QualityAndReplaceWorkWithinTheCircle) {
  LoadBlank();
  const Ref<Mesh> pebble = Tuft("pebble"), moss = Tuft("moss");
  ASSERT_TRUE(Add(mesh, material, {{10, 0, 10}, {30, 0, 30}}, false));
  ASSERT_TRUE(Add(pebble, material, {{10.5f, 0, 10}}, false));
  EXPECT_TRUE(editor->QualityCombineMesh(mesh, {10, 0, 10}, 2, 3));
  // The level is set on whatever stands in the circle: the pebble at x 10.5 becomes 3 as well,
  // although the tuft was passed. The tuft at x 30 keeps its 4.
  EXPECT_EQ(Levels(), (std::vector<int>{3, 4, 3}));
  EXPECT_FALSE(editor->QualityCombineMesh(mesh, {50, 0, 50}, 2, 3));

  EXPECT_TRUE(editor->ReplaceCombineObj(mesh, material, moss, other, {10, 0, 10}, 2));
  // Replacing does compare the mesh, so the second call finds no tuft left in the circle and
  // answers false, and the pebble there stays. The new placement keeps the old position and the
  // level 3 set above.
  EXPECT_FALSE(editor->ReplaceCombineObj(mesh, material, moss, other, {10, 0, 10}, 2));
  ASSERT_EQ(Records().size(), 2u);
  ASSERT_EQ(Records()[0]->posDatas.size(), 2u);
  EXPECT_EQ(Records()[0]->posDatas[0].pos, Vec3(30, 0, 30));
  EXPECT_EQ(Records()[0]->posDatas[1].mesh, pebble);
  ASSERT_EQ(Records()[1]->posDatas.size(), 1u);
  EXPECT_EQ(Records()[1]->material, other);
  EXPECT_EQ(Records()[1]->posDatas[0].mesh, moss);
  EXPECT_EQ(Records()[1]->posDatas[0].qualityLevel, 3);
  EXPECT_EQ(Records()[1]->posDatas[0].pos, Vec3(10, 0, 10));

  // Without a replacement nothing is taken away.
  EXPECT_FALSE(editor->ReplaceCombineObj(pebble, material, nullptr, other, {10, 0, 10}, 2));
  EXPECT_FALSE(editor->ReplaceCombineObj(pebble, material, moss, nullptr, {10, 0, 10}, 2));
  EXPECT_EQ(Records()[0]->posDatas[1].mesh, pebble);
}

TEST_F(CombineEditing, RebuildingFillsTheBudgetsOfEachNode) {
  LoadBlank();
  const Ref<Mesh> big = Tuft("big", 500);
  std::vector<Vec3> at;
  // Ten placements from x 2.0 to 4.7 stand close together, so that they compete for the budgets of
  // one node.
  for (int i = 0; i < 10; ++i) at.push_back({2.0f + i * 0.3f, 0, 3});
  ASSERT_TRUE(Add(big, material, at, false));
  ASSERT_TRUE(Add(mesh, other, {{3, 0, 4}}, false));
  rows.data = {{"tuft", 0}};
  editor->PerRebuildAllQuality();
  std::vector<int> levels = Levels();
  // The tuft has its own material and so its own record, the second, which makes its level the
  // last in the list. It is taken off before sorting, because which of the ten equal meshes gets
  // which level is not part of the check.
  EXPECT_EQ(levels.back(), 5);  // a row of level 0 ends at 5
  levels.pop_back();
  std::ranges::sort(levels);
  // 4 × 500 fill the low budget; the middle one needs 2 more.
  EXPECT_EQ(levels, (std::vector<int>{3, 3, 3, 3, 4, 4, 5, 5, 5, 5}));

  // The levels stand as they are when no row asks for a reset.
  const std::vector<int> before = Levels();
  editor->PerRebuildCurrQuality();
  EXPECT_EQ(Levels(), before);

  rows.data = {{"big", 4}};
  editor->PerRebuildAllQuality();
  // A row with a level above 0 fixes that level for its mesh whatever the budgets, so all ten
  // become 4.
  std::vector<int> kept(10, 4);
  kept.push_back(3);  // without a row, the tuft is the one left for the low budget
  EXPECT_EQ(Levels(), kept);
}

TEST_F(CombineEditing, RebuildsNeedTheCombineBrush) {
  LoadBlank();
  StageEditor::combine_info_source = {};
  editor->PerRebuildAllQuality();
  EXPECT_EQ(log.TakeErrors("草笔刷错误请重新加载地形"), 1);
  // Here the source exists but hands out no table, which is reported with a different error from
  // the missing source above.
  StageEditor::combine_info_source = [] { return static_cast<const combine_info_template*>(nullptr); };
  editor->PerRebuildCurrQuality();
  EXPECT_EQ(log.TakeErrors("缺少草配置数据"), 1);
}

TEST_F(CombineEditing, ThinningDropsNearDuplicatesAndEmptiedRecordsLeaveTheScene) {
  LoadBlank();
  // Each alone in its cell: only the duplicate step can touch them.
  std::vector<CombineMeshPosData> large{{.pos = {1.9f, 0, 1}, .scale = kOne}, {.pos = {2.2f, 0, 1}, .scale = kOne}};
  std::vector<CombineMeshPosData> small{{.pos = {1.9f, 0, 5}, .scale = Vec3(0.5f)},
                                        {.pos = {2.2f, 0, 5}, .scale = Vec3(0.5f)}};
  ASSERT_TRUE(editor->AddCombineMesh(mesh, material, large, kZero, false));
  ASSERT_TRUE(editor->AddCombineMesh(mesh, material, small, kZero, false));
  ASSERT_TRUE(Add(mesh, other, {{40, 0, 40}}, false));
  // Holding a reference keeps the record alive after the asset drops it, so the checks below can
  // still compare against it.
  const Ref<CombineData> emptied = Records()[1];
  emptied->posDatas.clear();  // emptied by an earlier pass, still shown

  editor->PerRemoveCombine();  // drops the emptied record without reporting it
  EXPECT_EQ(log.TakeErrors(), 0);
  ASSERT_EQ(Records().size(), 1u);
  std::vector<float> xs;
  for (const auto& p : Records()[0]->posDatas) xs.push_back(p.pos.x);
  // Both pairs stand 0.3 apart. That is too close at scale 1, where the earlier placement at 1.9
  // goes, but not at scale 0.5, where both stay: the distance allowed grows with the scale.
  EXPECT_EQ(xs, (std::vector<float>{2.2f, 1.9f, 2.2f}));
  EXPECT_FALSE(Shown(emptied));

  // Later painting there makes a new record, which the asset holds.
  ASSERT_TRUE(Add(mesh, other, {{40, 0, 40}}, false));
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_NE(Records()[1], emptied);

  editor->RemoveEmpty();
  // The count in the message is 0, as the thinning has already dropped the emptied record.
  EXPECT_EQ(log.TakeErrors("删除空节点  0"), 1);
}

// Either argument may be null, which the tests use to build templates that lack a mesh or a
// material.
Handle<SceneObject> Template(const Ref<Mesh>& mesh, const Ref<Material>& material) {
  const Handle<SceneObject> object = SceneObject::Create("grass");
  const Handle<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(mesh);
  renderer->SetSharedMaterial(material);
  return object;
}

TEST_F(CombineEditing, TemplatesNeedOneMeshRendererWithACombinableMesh) {
  LoadBlank();
  Ref<Mesh> m = mesh;
  Ref<Material> mat = material;
  EXPECT_FALSE(StageEditor::CheckTemplateCanCombine({}, m, mat));
  // Both were filled before the call, so this shows that a refusal clears them and leaves no stale
  // mesh or material with the caller.
  EXPECT_FALSE(m || mat);

  const Handle<SceneObject> good = Template(mesh, material);
  ASSERT_TRUE(StageEditor::CheckTemplateCanCombine(good, m, mat));
  EXPECT_EQ(m, mesh);
  EXPECT_EQ(mat, material);

  const Handle<SceneObject> two = Template(mesh, material);
  // The second renderer sits on a child, so the check has to count through the whole hierarchy.
  Template(mesh, material)->GetTransform()->SetParent(two->GetTransform());
  const Handle<SceneObject> skinned = SceneObject::Create("skinned");
  skinned->AddComponent<SkinnedRenderer>();
  const Ref<Mesh> unreadable = Tuft("stiff"), wideUv = Tuft("wide");
  unreadable->SetReadable(false);
  wideUv->SetUvs(0, std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1.5f}, {0, 1}});
  struct Case {
    Handle<SceneObject> object;
    std::string_view error, warning;
  };
  const Case cases[] = {
      {two, "渲染器数量错误", ""},
      {skinned, "渲染器类型错误", ""},
      {Template(nullptr, material), "没有找到MeshFilter", ""},
      {Template(unreadable, material), "Mesh错误", "stiff 无法合并， mesh不可读"},
      {Template(wideUv, material), "Mesh错误", "wide 无法合并， uv含有<0或者>1的值"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(StageEditor::CheckTemplateCanCombine(c.object, m, mat)) << c.error;
    EXPECT_EQ(log.TakeErrors(c.error), 1) << c.error;
    if (!c.warning.empty()) {
      EXPECT_TRUE(log.Contains(c.warning)) << c.warning;
    }
    // With the last argument false the answer stays a refusal but no error is logged.
    EXPECT_FALSE(StageEditor::CheckTemplateCanCombine(c.object, m, mat, false));
    EXPECT_EQ(log.TakeErrors(c.error), 0);
  }
}

TEST_F(CombineEditing, WholeStageReplaceAndRemoveFollowTheTemplates) {
  LoadBlank();
  const Ref<Mesh> moss = Tuft("moss"), pebble = Tuft("pebble");
  ASSERT_TRUE(Add(mesh, material, {{3, 0, 3}, {50, 0, 50}}, false));
  ASSERT_TRUE(Add(pebble, material, {{3, 0, 4}}, false));

  editor->ReplaceCombineObj(Handle<SceneObject>{}, Template(moss, other));
  EXPECT_EQ(log.TakeErrors("没有选择被替换草"), 1);
  editor->ReplaceCombineObj(Template(mesh, material), Handle<SceneObject>{});
  EXPECT_EQ(log.TakeErrors("没有选择替换草"), 1);
  editor->ReplaceCombineObj(Template(mesh, material), Template(nullptr, other));
  EXPECT_EQ(log.TakeErrors("数据错误"), 1);
  // The template without a mesh logs this second error as well; it is taken out of the log here.
  log.TakeErrors("没有找到MeshFilter");

  const size_t before = Records().size();
  editor->ReplaceCombineObj(Template(mesh, material), Template(moss, other));
  int tufts = 0, mosses = 0;
  for (const auto& record : Records())
    for (const auto& p : record->posDatas) {
      tufts += p.mesh == mesh;
      mosses += p.mesh == moss && record->material == other;
    }
  EXPECT_EQ(tufts, 0);
  EXPECT_EQ(mosses, 2);
  // The mosses need records of their own because their material differs, and the records they left
  // stay in the asset, so the number grows.
  EXPECT_GT(Records().size(), before);

  editor->RemoveCombineObj(Handle<SceneObject>{});
  EXPECT_EQ(log.TakeErrors("没有选择删除草"), 1);
  editor->RemoveCombineObj(Template(pebble, nullptr));  // the material is not compared
  for (const auto& record : Records()) {
    for (const auto& p : record->posDatas) EXPECT_NE(p.mesh, pebble);
    if (record->posDatas.empty()) {
      EXPECT_FALSE(Shown(record));
    }
  }
}

TEST_F(CombineEditing, TheSaveCopiesTheEditsAndTheCheckFindsBadMeshes) {
  LoadBlank();
  const Ref<Mesh> stiff = Tuft("stiff");
  ASSERT_TRUE(Add(mesh, material, {{3, 0, 3}, {30, 0, 30}}, false));
  EXPECT_FALSE(editor->CheckCombineMesh());
  ASSERT_TRUE(Add(stiff, material, {{3, 0, 3}}, false));
  // Made unreadable after it was placed, so that the check meets it among the records.
  // CheckCombineMesh answers true when it finds a bad mesh, not when all is well.
  stiff->SetReadable(false);
  EXPECT_TRUE(editor->CheckCombineMesh());
  EXPECT_TRUE(log.Contains("stiff 无法合并， mesh不可读"));

  const Ref<CombineAsset> saved = editor->SaveCombine("Assets/stage/combine.asset");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved, editor->combine_asset());
  EXPECT_EQ(saved->Name(), "combine");
  ASSERT_EQ(saved->datas.size(), Records().size());
  size_t placements = 0;
  for (const auto& record : saved->datas) placements += record->posDatas.size();
  // Two tufts and the unreadable mesh: the save writes what the check complained about too.
  EXPECT_EQ(placements, 3u);
}

TEST_F(CombineEditing, OnTheSampleIslandPaintingJoinsTheGroupsTheSceneShows) {
  BootEditor();
  files::CreateFolder(AssetFolder());
  std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
  sample::Content content(folder.Path("source"));
  sample::WriteBuildings(content);
  const Ref<EditorStageAsset> stage = sample::BuildIsland(1, 64);
  sample::AddIslandContent(content, stage);
  editor = EditorRoot::GetStageEditor();
  editor->LoadStage(stage, nullptr);
  ASSERT_FALSE(Records().empty());
  const Ref<CombineData> group = Records().front();
  ASSERT_FALSE(group->posDatas.empty());
  ASSERT_TRUE(Shown(group));
  const size_t groups = Records().size(), before = group->posDatas.size();
  // A copy, not a reference: the add below may move the vector's elements and the removal erases
  // this one.
  const CombinePosData first = group->posDatas.front();

  // Positions are relative to the centre passed after the list, so zero with the centre at
  // first.pos lands exactly on the first placement and joins its group.
  ASSERT_TRUE(editor->AddCombineMesh(first.mesh, group->material, std::vector<CombineMeshPosData>{{.pos = kZero}},
                                     first.pos, false));
  EXPECT_EQ(Records().size(), groups);
  EXPECT_EQ(group->posDatas.size(), before + 1);
  EXPECT_TRUE(Shown(group));  // listed once, though its node is not live
  EXPECT_TRUE(editor->RemoveCombineMesh(first.mesh, first.pos, 0.01f, true));
  // The tiny circle holds the original and its new twin, so both go: before + 1 - 2.
  EXPECT_EQ(group->posDatas.size(), before - 1);

  rows.data = {};
  editor->PerRebuildAllQuality();
  int low = 0;
  for (const auto& record : Records()) {
    for (const auto& p : record->posDatas) {
      EXPECT_TRUE(p.qualityLevel >= 3 && p.qualityLevel <= 5);
      low += p.qualityLevel == 3;
    }
  }
  EXPECT_GT(low, 0);
}

TEST_F(CombineEditing, AStrokeUndoesThroughTheHost) {
  const auto host = MakeRef<EditorHost>(folder.Path("project/assets"));
  files::CreateFolder(host->AssetsFolder());
  host->Install();
  LoadBlank();
  EditorAdapter::IncrementCurrentGroup();
  EditorAdapter::SetCurrentGroupName(StageEditor::STAGE_COMBINE_MESH_UNDO);
  const int group = EditorAdapter::GetCurrentGroup();
  // Recorded before the stroke, so that the undo has the empty state to return to. Collapsing
  // afterwards joins the steps into one group, which a single Undo takes back.
  EditorAdapter::RecordObject(editor->combine_asset(), StageEditor::STAGE_COMBINE_MESH_UNDO);
  ASSERT_TRUE(Add(mesh, material, {{3, 0, 3}, {9, 0, 9}}, false));
  EditorAdapter::CollapseUndoOperations(group);
  ASSERT_EQ(Levels().size(), 2u);
  // What the editor window does after each step: the scene shows the restored groups.
  host->afterUndoRedo = [&] {
    std::vector<Ref<EditorData>> groups;
    for (const auto& record : Records()) {
      if (!record->posDatas.empty()) groups.push_back(record);
    }
    EditorHost::ReplaceSceneRecords(&reflect::TypeOf<CombineData>(), groups);
  };
  const auto shownGroups = [] {
    size_t count = 0;
    for (const auto& list : GameScene::Instance().ObjDatas().Values()) {
      // The cast gives null for records of other types, so just the combine groups are counted.
      for (const Ref<EditorData>& record : list) count += record.As<CombineData>() ? 1 : 0;
    }
    return count;
  };
  const size_t shown = shownGroups();
  ASSERT_GT(shown, 0u);
  ASSERT_TRUE(host->Undo());
  EXPECT_TRUE(Levels().empty());
  EXPECT_EQ(shownGroups(), 0u);
  ASSERT_TRUE(host->Redo());
  EXPECT_EQ(Levels(), (std::vector<int>{4, 4}));
  EXPECT_EQ(shownGroups(), shown);
  for (const auto& record : Records()) EXPECT_TRUE(Shown(record));
}

}  // namespace
}  // namespace quorvel
