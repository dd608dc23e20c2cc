/*
 * Drives the stage editor through its public calls and checks the records, scene objects and log
 * lines that come out. A test usually starts with `LoadBlank()`; the one that needs its own camera
 * boots the editor and calls `LoadStage` itself. Records are shared by reference, so a test can
 * change an area, item or group after handing it over and the next save or update sees the change.
 * Refusals are read from the log as well as from return values. Without host hooks a save works in
 * memory; with hooks it goes through the dialog, the held asset, the dirty mark and the write, in
 * that order.
 */
#include "editor/view/editor_objects.h"
#include "editor_test.h"
#include "engine/render/assets/material.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "scene/scene_obj.h"
#include "stage/tick/area_manager.h"

namespace quorvel {
namespace {

using test::EditorTest;

// Keeps the stored order, so comparing two results checks the winding and the starting corner too,
// not just the set of positions.
std::vector<Vec3> Corners(const StageAreaTarget& area) {
  std::vector<Vec3> corners;
  for (const Ref<AreaPointData>& point : Items(area.points)) corners.push_back(point->pos());
  return corners;
}

// Registration of the monster type follows the stage: it appears with a load and goes with
// `DestroyStage`. The area point type stays registered across the destruction, so the two must not
// be torn down together.
TEST_F(EditorTest, LoadingAStageAgainRegistersTheMonsterObjects) {
  StageEditor& stage = LoadBlank();
  const RecordType monster = &reflect::TypeOf<MonsterPointData>();
  ASSERT_TRUE(stage.GetSceneData());
  EXPECT_TRUE(GameScene::Instance().EditMode());
  EXPECT_TRUE(SceneObjFactory::allFactorys().Contains(monster));
  stage.DestroyStage();
  EXPECT_FALSE(stage.GetSceneData());
  EXPECT_FALSE(SceneObjFactory::allFactorys().Contains(monster));
  EXPECT_TRUE(SceneObjFactory::allFactorys().Contains(&reflect::TypeOf<AreaPointData>()));
  stage.LoadStage(Blank(), nullptr);
  EXPECT_TRUE(SceneObjFactory::allFactorys().Contains(monster));
  // One line for the load inside `LoadBlank` and one for the reload; destroying the stage in
  // between adds none.
  EXPECT_EQ(std::ranges::count_if(
                log.Entries(),
                [](const LogEntry& e) { return e.message.find("EditorDataFactory.Init()") != std::string::npos; }),
            2);
}

// The square reaches 10 units to each side of its centre, so (100, 5, 200) spans 90 to 110 and 190
// to 210. The height of the centre is dropped: corners lie at 0.
TEST_F(EditorTest, AreasAreSquaresWhoseEdgesTakeMidpoints) {
  StageEditor& stage = LoadBlank();
  const Ref<StageAreaTarget> area = stage.CreateArea({100, 5, 200}, 2);
  EXPECT_EQ(Corners(*area), (std::vector<Vec3>{{110, 0, 190}, {110, 0, 210}, {90, 0, 210}, {90, 0, 190}}));
  EXPECT_EQ(area->name, fmt::format("Area_{}", area->DataID()));
  EXPECT_EQ(area->layer, 2u);
  EXPECT_EQ(stage.GetArea(area->DataID()), area);
  EXPECT_EQ((*area->points)[0]->ParentGUID(), area->GUID());
  EXPECT_EQ((*area->points)[0]->area_id, area->DataID());

  struct Case {
    int index, inserted;
    Vec3 midpoint;
  };
  // An index names the edge that starts at that corner and wraps around. Edge 3 runs from (90, 0,
  // 190) back to (110, 0, 190), so its midpoint goes to the end, at 4. With four corners, -1 means
  // edge 3 as well, and 5 means edge 1, whose midpoint (100, 0, 210) lands at 2.
  for (const Case& c : {Case{3, 4, {100, 0, 190}}, Case{-1, 4, {100, 0, 190}}, Case{5, 2, {100, 0, 210}}}) {
    // A fresh square each time: a fifth corner left by the case before would change what the
    // wrapped indices mean.
    const Ref<StageAreaTarget> square = stage.CreateArea({100, 5, 200}, 2);
    EXPECT_EQ(stage.AddPoint(square, c.index), c.inserted) << c.index;
    EXPECT_EQ(Corners(*square)[c.inserted], c.midpoint) << c.index;
    EXPECT_EQ(square->PointCount(), 5);
  }
  // A bare target that did not come from `CreateArea` takes no point, and the caller gets -1
  // instead of an index.
  EXPECT_EQ(stage.AddPoint(StageAreaTarget::CreateTarget(), 0), -1);

  // The clone gets the same shape but not the same layer: the source is on 2, the clone goes back
  // to the default. Its name carries its own id first, then the whole name of the source.
  const Ref<StageAreaTarget> clone = stage.CloneArea(area);
  EXPECT_EQ(Corners(*clone), Corners(*area));
  EXPECT_EQ(clone->name, fmt::format("Area_{}_clone_{}", clone->DataID(), area->name));
  EXPECT_EQ(clone->layer, uint32_t{StageEditor::Default});

  // Points are matched as records, not by position: this corner lies exactly where one of the
  // clone's does, and still nothing is removed.
  stage.RemoveAreaPoint(clone, (*area->points)[0]);  // another area's corner
  EXPECT_EQ(clone->PointCount(), 4);
  stage.RemoveAreaPoint(clone, 0);
  EXPECT_EQ(clone->PointCount(), 3);
  stage.RemoveArea(clone);
  EXPECT_FALSE(stage.GetArea(clone->DataID()));
}

// The corner's record is the authority and the object in the view only mirrors it, which is why
// moving the object has no lasting effect.
TEST_F(EditorTest, AreaCornersShowWhileTheirAreaIsSelectedAndSnapBackToTheirRecord) {
  BootEditor();
  StageEditor& stage = *EditorRoot::GetStageEditor();
  const Handle<Camera> camera = SceneObject::Create("Eye")->AddComponent<Camera>();
  // From 40 up and pitched 50 degrees down, the view axis meets the ground about 34 units ahead,
  // near (32, 0, 24), so the corner at (30, 0, 10) is close to the middle of what the camera
  // covers.
  camera->GetTransform()->SetLocalPose({32, 40, -10}, FromEuler(50, 0, 0));
  stage.LoadStage(Blank(), camera);
  const Ref<StageAreaTarget> area = stage.CreateArea({20, 0, 20}, 1);
  const Ref<AreaPointData> corner = (*area->points)[0];
  const Handle<EditorViewObj> shown = GameScene::Instance().GetObjByEditData(corner).Cast<EditorViewObj>();
  ASSERT_TRUE(shown);
  // The model arrives some frames after the object. The further step lets an update run with the
  // model present before its active state is read.
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(shown->ResObj()); }));
  Step();
  EXPECT_FALSE(shown->ResObj()->ActiveSelf());  // no area is selected
  stage.SelArea = area;
  Step();
  EXPECT_TRUE(shown->ResObj()->ActiveSelf());
  EXPECT_EQ(corner->nodeID(), 0);

  // The square around (20, 0, 20) starts at its corner with the larger x and the smaller z: (30,
  // 0, 10).
  const Vec3 place = shown->ResObj()->GetTransform()->Position();
  EXPECT_FLOAT_EQ(place.x, 30);
  EXPECT_FLOAT_EQ(place.z, 10);
  shown->ResObj()->GetTransform()->SetPosition({5, 5, 5});  // dragged away in the view
  Step(2);
  EXPECT_EQ(shown->ResObj()->GetTransform()->Position(), place);

  stage.SelArea = nullptr;
  // Something is selected again, but a task area does not count as a selection for the corners of
  // an ordinary area.
  stage.sel_task_area = stage.CreateTaskArea({50, 0, 50});
  Step();
  EXPECT_FALSE(shown->ResObj()->ActiveSelf());
}

// Data can be added as long as at least one of the seven lists has no entry. Six are filled first
// to show that a single empty one is enough, then the last one closes the door.
TEST_F(EditorTest, AreaDataCanBeAddedWhileAListIsEmpty) {
  StageEditor& stage = LoadBlank();
  const Ref<StageAreaTarget> area = stage.CreateArea({20, 0, 20}, 1);
  EXPECT_TRUE(stage.CanCreateAreaData(area));
  // Refers into the object that the area holds, so it must not be used once `stageAreaData` is
  // cleared below.
  AreaDataLists& lists = *area->stageAreaData;
  lists.bgms.resize(1), lists.weathers.resize(1), lists.resurrects.resize(1), lists.strongholds.resize(1);
  lists.functions.resize(1), lists.pks.resize(1);
  EXPECT_TRUE(stage.CanCreateAreaData(area));
  lists.sounds.resize(1);
  EXPECT_FALSE(stage.CanCreateAreaData(area));
  // With no lists at all the answer is no, unlike lists that are present and empty.
  area->stageAreaData = nullptr;
  EXPECT_FALSE(stage.CanCreateAreaData(area));
}

// The three saves build on each other: the group stays the same, gains a bad point before the
// second, and only the third has hooks to answer the dialog.
TEST_F(EditorTest, SavesAskWhenChecksFailAndWriteCopiesThroughTheHost) {
  StageEditor& stage = LoadBlank();
  const Ref<MonsterGroupTarget> group = stage.CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  group->npc_tid = 1001;
  // Kept level with the number of points: one here, two once the second point is added.
  group->npc_count = 1;
  ASSERT_TRUE(stage.AddMonsterPoint({10, 0, 10}, kOne, 0, group));

  // No host: nothing is loaded or created, and the copy stays in memory.
  const Ref<MonsterGroupAsset> saved = stage.SaveMonster("Assets/monsters.asset");
  ASSERT_TRUE(saved);
  // Both the asset and the group in it are new objects, so later edits do not reach what was
  // saved. The GUID is carried over, which still ties the copy to its source.
  EXPECT_NE(saved, stage.monster_group_asset());
  ASSERT_EQ(saved->monster_list.size(), 1u);
  EXPECT_NE(saved->monster_list[0], group);
  EXPECT_EQ(saved->monster_list[0]->GUID(), group->GUID());

  // A point outside the stage fails the check, and the dialog declines without a host.
  group->npc_count = 2;
  // Adding does not check the bounds; x = -5 is accepted here and reported only by the save.
  ASSERT_TRUE(stage.AddMonsterPoint({-5, 0, 10}, kOne, 0, group));
  EXPECT_FALSE(stage.SaveMonster("Assets/monsters.asset"));
  // Taking an error also removes it from the log, so the same text can be expected once more after
  // the third save.
  EXPECT_EQ(log.TakeErrors("保存怪物数据错误超出 场景范围"), 1);

  // With a host, the dialog's yes saves into the asset that the host holds, which is marked and written.
  Ref<MonsterGroupAsset> held = MakeRef<MonsterGroupAsset>();
  std::vector<std::string> calls;
  auto& hooks = EditorAdapter::Hooks();
  hooks._funDialog = [&](std::string_view message) {
    calls.push_back(std::string(message));
    return true;
  };
  // Answers with the same asset for whatever path and type is asked, so the result can be compared
  // with `held`.
  hooks._loadAssetAtPath = [&](std::string_view, const reflect::TypeInfo&) -> Ref<EngineObject> { return held; };
  hooks._setDirty = [&](const Ref<EngineObject>&) { calls.push_back("dirty"); };
  hooks._saveAssets = [&] { calls.push_back("save"); };
  EXPECT_EQ(stage.SaveMonster("Assets/monsters.asset"), held);
  // The order matters: the question comes before anything is touched, and the asset is marked
  // dirty before the assets are written.
  EXPECT_EQ(calls, (std::vector<std::string>{"导出怪物数据发生错误请检查日志 是否继续保存", "dirty", "save"}));
  // Saying yes saves everything, including the point that failed the check.
  EXPECT_EQ(held->monster_list[0]->point_list.size(), 2u);
  EXPECT_EQ(log.TakeErrors("保存怪物数据错误超出 场景范围"), 1);
  // The hooks are shared and capture locals of this test by reference, so they are emptied before
  // those locals go.
  hooks = {};
}

// One item is changed in place between saves, so each refusal has a single cause: first the `_low`
// name, then, with the good name back, the negative x.
TEST_F(EditorTest, LowDetailItemsAndItemsOutsideAreRefusedWithoutAHost) {
  StageEditor& stage = LoadBlank();
  const auto item = StageItemTarget::CreateTarget();
  item->item_res_name = "prefab/island/oak.prefab";
  item->SetPos({10, 0, 10});
  stage.GetSceneData()->AddStageItem(item);
  EXPECT_TRUE(stage.SaveStageItem("Assets/items.asset"));
  item->item_res_name = "prefab/island/oak_low.prefab";
  EXPECT_FALSE(stage.SaveStageItem("Assets/items.asset"));
  EXPECT_EQ(log.TakeErrors("不可以将low模 种在场景中 : (10, 0, 10)"), 1);
  item->item_res_name = "prefab/island/oak.prefab";
  item->SetPos({-1, 0, 10});
  EXPECT_FALSE(stage.SaveStageItem("Assets/items.asset"));
  EXPECT_EQ(log.TakeErrors("静物位置错误: (-1, 0, 10)"), 1);
}

// A group of kind `Point` holds a single monster point, while kind `Monster` takes as many as are
// added.
TEST_F(EditorTest, MonsterGroupsTakePointsByTheirKind) {
  StageEditor& stage = LoadBlank();
  const Ref<MonsterGroupTarget> single = stage.CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Point);
  EXPECT_EQ(single->name, fmt::format("<NPC-{}>", single->DataID()));
  EXPECT_EQ(stage.sel_monster, single);
  EXPECT_TRUE(stage.AddMonsterPoint({4, 0, 4}, kOne, 90, single));
  EXPECT_FALSE(stage.AddMonsterPoint({6, 0, 4}, kOne, 0, single));
  EXPECT_EQ(log.TakeErrors("单点种怪只能种一个"), 1);
  // The single angle passed in is the turn about the vertical axis.
  EXPECT_EQ(single->point_list[0]->rot(), Vec3(0, 90, 0));
  EXPECT_EQ(single->point_list[0]->monster_id, single->DataID());

  single->npc_tid = 1001;
  single->add_areaid = {3};
  // Set to 4 so that the copy's count of 1 is seen to be a reset. The template and the area ids
  // are carried over, the points are not.
  single->npc_count = 4;
  const Ref<MonsterGroupTarget> copy = stage.CopyMonsterGroupTarget(single);
  EXPECT_EQ(copy->name, fmt::format("<NPC-{}>copy{}", copy->DataID(), single->DataID()));
  EXPECT_EQ(copy->npc_tid, 1001);
  EXPECT_EQ(copy->add_areaid, std::vector<int>{3});
  EXPECT_EQ(copy->npc_count, 1);
  EXPECT_TRUE(copy->point_list.empty());

  const Ref<MonsterGroupTarget> crowd = stage.CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(stage.AddMonsterPoint({4.0f + i, 0, 4}, kOne, 0, crowd));
  stage.RemoveMonsterPoint(crowd, single->point_list[0]);  // another group's point
  EXPECT_EQ(crowd->point_list.size(), 3u);
  stage.RemoveMonsterPoint(crowd, crowd->point_list[0]);
  EXPECT_EQ(crowd->point_list.size(), 2u);
  EXPECT_EQ(stage.GetMonsterGroupTarget(crowd->DataID()), crowd);
  stage.RemoveMonster(crowd);
  EXPECT_FALSE(stage.GetMonsterGroupTarget(crowd->DataID()));
}

// Markers hang under one root object that each call builds anew from `distance_result`.
TEST_F(EditorTest, DistanceMarkersReplaceTheLastCheck) {
  StageEditor& stage = LoadBlank();
  const Ref<MonsterGroupTarget> group = stage.CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  stage.AddMonsterPoint({4, 0, 6}, kOne, 0, group);
  stage.AddMonsterPoint({8, 0, 2}, kOne, 0, group);
  // Looks through the scene roots afresh on each call, since a handle kept from before would point
  // at a replaced object. Dead handles are skipped.
  const auto markers = [] {
    std::vector<Handle<SceneObject>> found;
    for (const Handle<SceneObject>& root : Scene::Roots()) {
      if (root && root->Name() == "npc_distance_result") found.push_back(root);
    }
    return found;
  };
  stage.distance_result = group->point_list;
  stage.CreateDistanceResultObj();
  // The second call must replace the first one's root, not add another of the same name.
  stage.CreateDistanceResultObj();
  ASSERT_EQ(markers().size(), 1u);
  const Handle<Transform> parent = markers()[0]->GetTransform();
  ASSERT_EQ(parent->ChildCount(), 2);
  EXPECT_EQ(parent->GetChild(1)->GetSceneObject()->Name(), "obj1");
  EXPECT_EQ(parent->GetChild(1)->Position(), Vec3(8, 0, 2));

  // A check that flags nothing leaves no marker of the one before.
  stage.distance_result.clear();
  stage.CreateDistanceResultObj();
  // The root is still made for an empty result; it just has no children.
  ASSERT_EQ(markers().size(), 1u);
  EXPECT_EQ(markers()[0]->GetTransform()->ChildCount(), 0);
}

TEST_F(EditorTest, AreaQuotasShareThePointsBySizeAndScatteringStaysInside) {
  StageEditor& stage = LoadBlank(64);
  // Cells are 2 wide: a square of 20 by 20 holds about 100 cells.
  const Ref<StageAreaTarget> big = stage.CreateArea({40, 0, 40}, 1);
  const Ref<StageAreaTarget> hole = stage.CreateArea({40, 0, 40}, 1);
  for (const Ref<AreaPointData>& point : *hole->points) {
    // Shrinks the second square about its centre to three tenths: the corner (50, 0, 30) moves to
    // (43, 0, 37), which leaves a hole of 6 by 6 units.
    point->SetPos(Vec3(40, 0, 40) + (point->pos() - Vec3(40, 0, 40)) * 0.3f);
  }
  const Ref<MonsterGroupTarget> group = stage.CreateMonsterGroupTarget(MonsterGroupTarget::EditorType::Monster);
  group->add_areaid = {big->DataID()};
  group->sub_areaid = {hole->DataID()};
  group->npc_count = 6;
  const OrderedMap<int, int> sizes = stage.GetAreaSizes(group->add_areaid, group->sub_areaid);
  // The hole takes about 9 of the 100 cells. The bound is loose, as cells on an edge may count
  // either way.
  EXPECT_GT(sizes.GetOr(big->DataID()), 50);
  // A quota is not the number asked for: with one area to share among, 8 comes out as 10. The
  // scattering below still ends at exactly `npc_count` points.
  EXPECT_EQ(stage.InitAreanums(group->add_areaid, group->sub_areaid, 8).GetOr(big->DataID()), 10);

  stage.UpdateRandomMonster(group, true);
  EXPECT_EQ(group->point_list.size(), 6u);
  // The places are random, so only what holds for every outcome is checked: inside the added area
  // and outside the subtracted one.
  for (const Ref<MonsterPointData>& point : group->point_list) {
    EXPECT_TRUE(StageAreaUtil::IsPointIn(big.Get(), point->pos()));
    EXPECT_FALSE(StageAreaUtil::IsPointIn(hole.Get(), point->pos()));
  }
  group->npc_count = 3;
  stage.UpdateRandomMonster(group, false);
  EXPECT_EQ(group->point_list.size(), 3u);

  stage.sel_monster = group;
  group->editor_type = MonsterGroupTarget::EditorType::Point;
  // Works on `sel_monster`, not on an argument. For kind `Point` the size is 1, although
  // `npc_count` is 3 here.
  stage.GetAreaGroupSize();
  EXPECT_EQ(stage.AreaGroupSize, 1);
}

// The density is the count over 256 and is worked out again by `SetNum`. The 7 given to the
// constructor does not affect the count, which starts at 1.
TEST_F(EditorTest, PathDataDensityFollowsItsCount) {
  StageEditor::PathData data(7);
  EXPECT_EQ(data.num(), 1);
  EXPECT_FLOAT_EQ(data.density, 1.0f / 256);
  data.SetNum(3);
  EXPECT_FLOAT_EQ(data.density, 3.0f / 256);
}

// Counts are compared with the one before, so the test does not depend on how many materials a
// blank stage has. Passing null takes the added material out again.
TEST_F(EditorTest, TheSameMaterialIsAddedOnce) {
  StageEditor& stage = LoadBlank();
  const auto material = MakeRef<Material>();
  const size_t before = stage.GetSceneData()->Data().UserMat().size();
  stage.SetProspectMaterial(material);
  stage.SetProspectMaterial(material);
  EXPECT_EQ(stage.GetSceneData()->Data().UserMat().size(), before + 1);
  stage.SetProspectMaterial(nullptr);
  EXPECT_EQ(stage.GetSceneData()->Data().UserMat().size(), before);
}

}  // namespace
}  // namespace quorvel
