/*
 * Tests the stage editor's paths, task areas and task monsters through direct calls, without
 * panels. Most tests load a blank stage, create a record, which also becomes the selected one for
 * paths and monster groups, and compare its points, its scene objects and the log. The drawing
 * tests read the shapes that Gizmos records, and clear them between draws because the recordings
 * add up. The helpers at the top turn those shapes and log entries into counts that can be
 * compared.
 */
#include <set>

#include "editor_test.h"
#include "engine/render/gizmos.h"
#include "engine/scene/scene_object.h"
#include "foundation/editing/editor_adapter.h"

namespace quorvel {
namespace {

using test::EditorTest;
using PathType = StagePathTarget::PathType;

constexpr Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};

std::vector<Vec3> Positions(const StagePathTarget& path) {
  std::vector<Vec3> out;
  for (const Ref<PathPointData>& point : Items(path.points)) out.push_back(point->pos());
  return out;
}

/// The lines of this colour that join two of the given ground points (so no part of a marker), one for each triple.
int Segments(std::span<const Vec3> ends, Color color) {
  // Compares x and z only, so a line drawn above the ground still matches. The match is exact, so
  // tests must pass the very coordinates the points were given.
  const auto isEnd = [&](Vec3 p) {
    return std::ranges::any_of(ends, [&](Vec3 e) { return e.x == p.x && e.z == p.z; });
  };
  int lines = 0;
  for (const GizmoShape& shape : Gizmos::Recorded()) {
    if (shape.kind != GizmoShape::Kind::Line || shape.color != color) continue;
    // Both ends must be given points and must differ on the ground, which leaves out upright lines
    // standing on a single point.
    if (isEnd(shape.position) && isEnd(shape.extent) &&
        Vec2(shape.position.x, shape.position.z) != Vec2(shape.extent.x, shape.extent.z)) {
      ++lines;
    }
  }
  // A segment is recorded as three lines, so 6 matching lines make 2 segments. A leftover of one
  // or two lines is dropped by the division.
  return lines / 3;
}

/// Whether the engine's log holds exactly this line at this level.
bool Logged(const test::LogCapture& log, LogKind kind, std::string_view text) {
  // Needs the whole message and the level to be equal, which is stricter than a search for part of
  // the text.
  return std::ranges::any_of(log.Entries(),
                             [&](const LogEntry& entry) { return entry.kind == kind && entry.message == text; });
}

int Spheres(Color color) {
  return static_cast<int>(std::ranges::count_if(Gizmos::Recorded(), [&](const GizmoShape& shape) {
    // The radius is read from extent.x, and only spheres of 0.5 count, so markers of another size
    // don't disturb the number.
    return shape.kind == GizmoShape::Kind::WireSphere && shape.color == color && shape.extent.x == 0.5f;
  }));
}

// Walks one open path through appending, inserting and removing, with the expected index worked
// out after each step.
TEST_F(EditorTest, PathPointsFollowTheGroundAndInsertionsWrapToTheFirstPoint) {
  StageEditor& stage = LoadBlank();
  // Cells are 2 units wide, so cell 10 starts at 20. This is the one raised cell, which makes a
  // point's height show whether the ground was read there.
  stage.GetSceneData()->SetCellHeight(10, 10, 7);  // under (20, 20)
  const Ref<StagePathTarget> path = stage.CreateStagePathTarget(PathType::ONEWAY);
  EXPECT_EQ(path->name, fmt::format("<Path-{}>", path->DataID()));
  EXPECT_EQ(path->path_type, PathType::ONEWAY);
  EXPECT_EQ(stage.sel_stage_path, path);
  EXPECT_FALSE(stage.sel_stage_path_point);
  ASSERT_EQ(stage.stage_path_asset()->path_list.back(), path);
  // With no points there is nothing to insert after, so the call gives null and adds none.
  EXPECT_FALSE(stage.AddPathPoint(path, Ref<PathPointData>()));  // no points yet

  stage.AddPathPoint(path, Vec3(10, 50, 10));
  stage.AddPathPoint(path, Vec3(30, 50, 10));
  stage.AddPathPoint(path, Vec3(30, 50, 30));
  // The height of 50 that was passed in is gone: each point takes the ground's height, 0 here.
  EXPECT_EQ(Positions(*path), (std::vector<Vec3>{{10, 0, 10}, {30, 0, 10}, {30, 0, 30}}));
  const Ref<PathPointData> first = (*path->points)[0];
  EXPECT_EQ(first->scale(), kZero);
  EXPECT_EQ(first->rot(), kZero);
  EXPECT_EQ(first->path_id, path->DataID());
  EXPECT_EQ(first->ParentGUID(), path->GUID());
  EXPECT_TRUE(GameScene::Instance().GetObjByEditData(first));

  // After the last point of an open path: halfway back to the first, on the ground, at the end of the list.
  const Ref<PathPointData> last = (*path->points)[2];
  const Ref<PathPointData> inserted = stage.AddPathPoint(path, last);
  ASSERT_TRUE(inserted);
  // Halfway from (30, 30) to (10, 10) is (20, 20), and the height 7 comes from the raised cell.
  // The insertion wraps to the first point even though the path is one-way.
  EXPECT_EQ(Positions(*path).back(), Vec3(20, 7, 20));
  EXPECT_EQ(stage.GetPointIndex(path, inserted), 3);
  EXPECT_TRUE(GameScene::Instance().GetObjByEditData(inserted));
  // After the first; a point of no path counts as the last.
  EXPECT_EQ(stage.GetPointIndex(path, stage.AddPathPoint(path, first)), 1);
  // Halfway between (10, 10) and (30, 10), the point that came second before this insertion.
  EXPECT_EQ(Positions(*path)[1], Vec3(20, 0, 10));
  const Ref<PathPointData> stranger = PathPointData::CreateTarget(0, 0);
  EXPECT_EQ(stage.GetPointIndex(path, stranger), -1);
  EXPECT_EQ(stage.GetPointIndex(path, nullptr), -1);
  // There are five points now, so the stranger stands for the one at index 4 and the new point
  // lands at 5.
  EXPECT_EQ(stage.GetPointIndex(path, stage.AddPathPoint(path, stranger)), 5);

  // Removing a point the path doesn't hold changes nothing, and the check further down shows that
  // it logs no failure either.
  stage.RemovePathPoint(path, stranger);  // not this path's
  EXPECT_EQ(path->points->size(), 6u);
  stage.RemovePathPoint(path, inserted);
  EXPECT_EQ(stage.GetPointIndex(path, inserted), -1);
  EXPECT_FALSE(GameScene::Instance().GetObjByEditData(inserted));
  EXPECT_FALSE(log.Contains("RemoveEditData faild"));
  // A point whose object is gone already is removed all the same, with a warning.
  ASSERT_TRUE(GameScene::Instance().RemoveEditData(first));
  stage.RemovePathPoint(path, first);
  EXPECT_EQ(stage.GetPointIndex(path, first), -1);
  EXPECT_TRUE(Logged(log, LogKind::Warning, "Scene.Instance.RemoveEditData faild"));

  stage.RemoveStagePathTarget(path);
  EXPECT_TRUE(stage.stage_path_asset()->path_list.empty());
}

// Asks for the same indices on a loop and on a return path; outside the range only the loop finds
// a point.
TEST_F(EditorTest, OnlyLoopsWrapTheirPointIndex) {
  StageEditor& stage = LoadBlank();
  Vec3 pos;
  EXPECT_FALSE(stage.GetPoint(0, pos));  // nothing selected
  const Ref<StagePathTarget> empty = stage.CreateStagePathTarget(PathType::LOOP);
  EXPECT_FALSE(stage.GetPoint(3, pos));  // an empty loop has nothing to wrap onto
  for (const PathType type : {PathType::LOOP, PathType::RETURN}) {
    const Ref<StagePathTarget> path = stage.CreateStagePathTarget(type);
    // The five points stand at x = 2, 3, 4, 5 and 6, so x tells which point was found and 0 can
    // mean none.
    for (int i = 0; i < 5; ++i) stage.AddPathPoint(path, Vec3(2.0f + i, 0, 2));
    struct Case {
      int index;
      float loopX, otherX;  // 0 where there is no point
    };
    // On the loop -1 wraps to point 4 (x = 6), 5 to point 0 (x = 2) and 7 to point 2 (x = 4). On
    // the other path these three find nothing.
    for (const Case c : {Case{-1, 6, 0}, Case{0, 2, 2}, Case{4, 6, 6}, Case{5, 2, 0}, Case{7, 4, 0}}) {
      const float x = type == PathType::LOOP ? c.loopX : c.otherX;
      // Cleared each time, so a point found by an earlier case can't pass for the result of a
      // failed lookup.
      pos = kZero;
      EXPECT_EQ(stage.GetPoint(c.index, pos), x != 0) << c.index;
      EXPECT_EQ(pos.x, x) << c.index;
    }
  }
}

// Counts segments by colour, first for short paths of several kinds, then for one exactly at the
// length limit.
TEST_F(EditorTest, TheSelectedPathIsDrawnWithItsLongSegmentsInRed) {
  StageEditor& stage = LoadBlank();
  stage.DrawStagePath = true;
  const std::vector<Vec3> corners{{10, 0, 10}, {30, 0, 10}, {30, 0, 30}};
  struct Case {
    PathType type;
    int points, segments;
  };
  // Three points make 2 segments on an open path and 3 on a loop. A loop of two points has only 1,
  // since the way back would lie on the same line, and a single point has none.
  for (const Case c : {Case{PathType::ONEWAY, 3, 2}, Case{PathType::LOOP, 3, 3}, Case{PathType::LOOP, 2, 1},
                       Case{PathType::LOOP, 1, 0}, Case{PathType::RETURN, 2, 1}}) {
    // Creating a path selects it, so each pass draws its own path and not those left by earlier
    // passes. The longest side here is about 28, below the limit of 40, so green is expected
    // throughout.
    const Ref<StagePathTarget> path = stage.CreateStagePathTarget(c.type);
    for (int i = 0; i < c.points; ++i) stage.AddPathPoint(path, corners[i]);
    Gizmos::Clear();
    stage.DrawStagePathGizmos();
    EXPECT_EQ(Segments(corners, kGreen), c.segments) << static_cast<int>(c.type) << " " << c.points;
  }

  // Exactly 40 apart: red while drawn, green while an end is dragged.
  const Ref<StagePathTarget> path = stage.CreateStagePathTarget(PathType::LOOP);
  stage.AddPathPoint(path, Vec3(10, 0, 10));
  stage.AddPathPoint(path, Vec3(50, 0, 10));
  const std::vector<Vec3> ends{{10, 0, 10}, {50, 0, 10}};
  Gizmos::Clear();
  stage.DrawStagePathGizmos();
  EXPECT_EQ(Segments(ends, kRed), 1);
  EXPECT_EQ(Segments(ends, kGreen), 0);
  // Sets up the drag by hand. The dragged position equals the point's own, so the lines to it
  // still end on the given points and can be counted.
  stage.sel_stage_path_point = (*path->points)[1];
  stage.PathDraging = true;
  stage.PathDragPos = Vec3(50, 0, 10);
  Gizmos::Clear();
  stage.DrawStagePathGizmos();
  // The stored segment stays red during the drag, and the two drag lines are added to it.
  EXPECT_EQ(Segments(ends, kRed), 1);
  EXPECT_EQ(Segments(ends, kGreen), 2);  // from the point before, and to the point after (the first again)

  // The switch alone silences the drawing, although a path and a point are still selected.
  stage.DrawStagePath = false;
  Gizmos::Clear();
  stage.DrawStagePathGizmos();
  EXPECT_TRUE(Gizmos::Recorded().empty());
}

// Saves through a replaced loading hook, so the result lands in an asset the test holds and no
// asset file is needed.
TEST_F(EditorTest, PathsAreSavedWithTheirPoints) {
  StageEditor& stage = LoadBlank();
  const Ref<StagePathTarget> path = stage.CreateStagePathTarget(PathType::RETURN);
  stage.AddPathPoint(path, Vec3(4, 0, 4));
  stage.AddPathPoint(path, Vec3(8, 0, 4));
  path->group_id = 3;
  Ref<StagePathTargetAsset> held = MakeRef<StagePathTargetAsset>();
  auto& hooks = EditorAdapter::Hooks();
  // Returns the held asset for whatever path is asked. The lambda refers to a local, so the hooks
  // must be reset before the test ends.
  hooks._loadAssetAtPath = [&](std::string_view, const reflect::TypeInfo&) -> Ref<EngineObject> { return held; };
  EXPECT_EQ(stage.SaveStagePath("Assets/path.asset"), held);
  hooks = {};
  ASSERT_EQ(held->path_list.size(), 1u);
  // The saved path is a copy, so later edits in the editor don't reach the asset that was saved.
  EXPECT_NE(held->path_list[0], path);
  EXPECT_EQ(held->path_list[0]->path_type, PathType::RETURN);
  EXPECT_EQ(Positions(*held->path_list[0]), Positions(*path));
}

// Covers creation, cloning and removal of task areas, then a task's monster group, which may hold
// a single point.
TEST_F(EditorTest, TaskAreasAreSquaresOnTheTaskLayer) {
  StageEditor& stage = LoadBlank();
  const std::string selfName = stage.SelfInstance()->Name();
  const Ref<StageAreaTarget> area = stage.CreateTaskArea({100, 9, 50});
  std::vector<Vec3> corners;
  for (const Ref<AreaPointData>& point : Items(area->points)) corners.push_back(point->pos());
  // The corners lie 10 units from the centre (100, 50) on each axis, starting at greater x and
  // smaller z. The given height of 9 is replaced by the ground's 0.
  EXPECT_EQ(corners, (std::vector<Vec3>{{110, 0, 40}, {110, 0, 60}, {90, 0, 60}, {90, 0, 40}}));
  EXPECT_EQ(area->layer, 128u);
  EXPECT_EQ(area->name, fmt::format("Task_Area_{}", area->DataID()));
  EXPECT_GT(area->DataID(), 50000);
  EXPECT_EQ(stage.GetTaskArea(area->DataID()), area);
  // Task areas are kept apart from the stage's areas, so each kind needs its own lookup.
  EXPECT_FALSE(stage.GetArea(area->DataID()));  // not one of the stage's own areas
  EXPECT_TRUE(GameScene::Instance().GetObjByEditData((*area->points)[0]));

  const Ref<StageAreaTarget> clone = stage.CloneTaskArea(area);
  EXPECT_EQ(clone->name, fmt::format("Task_Area_{}_clone_{}", clone->DataID(), area->name));
  EXPECT_EQ(clone->layer, 128u);
  EXPECT_EQ(clone->PointCount(), 4);
  EXPECT_EQ((*clone->points)[2]->pos(), Vec3(90, 0, 60));
  // Cloning sets a name, and this makes sure that it lands on the clone and not on the editor's
  // own object.
  EXPECT_EQ(stage.SelfInstance()->Name(), selfName);
  EXPECT_EQ(selfName, StageEditor::STAGE_EDITOR);

  // Held before the removal, because the check that its scene object is gone needs the point
  // itself.
  const Ref<AreaPointData> corner = (*clone->points)[0];
  stage.RemoveTaskArea(clone);
  // A null area is accepted and ignored; the count of 1 below shows that the first area stays.
  stage.RemoveTaskArea(nullptr);
  EXPECT_FALSE(stage.GetTaskArea(clone->DataID()));
  EXPECT_FALSE(GameScene::Instance().GetObjByEditData(corner));
  EXPECT_FALSE(log.Contains("RemoveEditData faild"));
  EXPECT_EQ(stage.task_asset()->task_area.size(), 1u);

  const Ref<MonsterGroupTarget> group = stage.CreateTaskMonsterGroupTarget();
  EXPECT_EQ(group->name, fmt::format("<TASK-{}>", group->DataID()));
  EXPECT_EQ(group->editor_type, MonsterGroupTarget::EditorType::Point);
  EXPECT_EQ(group->npc_count, 1);
  EXPECT_EQ(group->level, 1);
  EXPECT_FALSE(group->random);
  EXPECT_EQ(stage.sel_task_monster, group);
  EXPECT_TRUE(stage.AddMonsterPoint({4, 0, 4}, kOne, 0, group));
  // A group of the Point type takes one monster, so the second is refused with an error and gives
  // null.
  EXPECT_FALSE(stage.AddMonsterPoint({6, 0, 4}, kOne, 0, group));
  EXPECT_EQ(log.TakeErrors("单点种怪只能种一个"), 1);
  // The group lives in the task asset; the stage's own monster list must stay untouched.
  EXPECT_TRUE(stage.monster_group_asset()->monster_list.empty());
  stage.RemoveTaskMonster(group);
  stage.RemoveTaskMonster(nullptr);
  EXPECT_TRUE(stage.task_asset()->task_monster.empty());
}

TEST_F(EditorTest, TheTaskAreaAndTheGuideLineAreDrawn) {
  StageEditor& stage = LoadBlank();
  const Ref<StageAreaTarget> area = stage.CreateTaskArea({20, 0, 20});
  // The square round (20, 20) reaches 10 units each way and is drawn closed, so 4 corners give 4
  // sides.
  const std::vector<Vec3> corners{{30, 0, 10}, {30, 0, 30}, {10, 0, 30}, {10, 0, 10}};
  stage.TrackLine = {{1, 0, 1}, {2, 0, 2}};
  stage.DrawTaskArea = stage.DrawTaskTrackLine = true;
  Gizmos::Clear();
  stage.DrawTaskGizmos();  // no area selected: the guide line waits too
  EXPECT_TRUE(Gizmos::Recorded().empty());

  stage.sel_task_area = area;
  stage.DrawTaskGizmos();
  EXPECT_EQ(Segments(corners, kGreen), 4);
  // One red sphere for each of the two points in TrackLine.
  EXPECT_EQ(Spheres(kRed), 2);
  stage.DrawTaskArea = false;
  Gizmos::Clear();
  stage.DrawTaskGizmos();
  EXPECT_EQ(Segments(corners, kGreen), 0);
  // The guide line has its own switch but still needs a selected area, which is why the area stays
  // selected here.
  EXPECT_EQ(Spheres(kRed), 2);

  // The editor still holds the stage while the scene holds none.
  const Ref<SceneData> kept = stage.GetSceneData();
  // Destroying the stage clears the scene's data, and handing the kept reference back to the
  // editor alone makes the two disagree.
  stage.DestroyStage();
  stage.SetSceneData(kept);
  Gizmos::Clear();
  stage.DrawTaskGizmos();
  // Without the scene's data the drawing stops before the guide line and leaves a note in the log.
  EXPECT_EQ(Spheres(kRed), 0);
  EXPECT_TRUE(Logged(log, LogKind::Info, "SceneData or SceneData.Data is null"));
}

}  // namespace
}  // namespace quorvel
