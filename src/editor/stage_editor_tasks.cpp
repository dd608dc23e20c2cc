// The stage editor's quest records: task monster groups, and task areas on the task layer.
#include "core/console.h"
#include "editor/stage_editor.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"
#include "stage/tick/area_manager.h"

namespace quorvel {

namespace {

constexpr std::string_view TASK_AREA = "Task_Area";

}  // namespace

// Needs a loaded task asset, since both the new ID and the list that keeps the group come from it.
// The group starts as a point group with a count and a level of 1, and becomes the selected one.
Ref<MonsterGroupTarget> StageEditor::CreateTaskMonsterGroupTarget() {
  const Ref<TaskAsset> asset = task_asset();
  Require(asset.Get());
  const Ref<MonsterGroupTarget> group = MonsterGroupTarget::CreateTarget(0, asset->editor_task_monster_id());
  // The name embeds the ID, so it can be set only once the target exists.
  group->SetData(MonsterGroupTarget::str_NAME, fmt::format("<TASK-{0}>", group->DataID()));
  asset->task_monster.push_back(group);
  group->editor_type = MonsterGroupTarget::EditorType::Point;
  group->SetData(MonsterGroupTarget::str_NPCCOUNT, 1);
  group->SetData(MonsterGroupTarget::str_LEVEL, 1);
  group->SetData(MonsterGroupTarget::str_RANDOM, false);
  sel_task_monster = group;
  return group;
}

// A null group is ignored. Without a task asset there is no list to take it from, but the group is
// still torn down.
void StageEditor::RemoveTaskMonster(const Ref<MonsterGroupTarget>& monster) {
  if (!monster) return;
  if (const Ref<TaskAsset> asset = task_asset()) std::erase(asset->task_monster, monster);
  monster->OnDestory();
}

// Outlines a square 20 units a side around `pos`, whose height is ignored. The corners go in order
// round the edge, because DrawTaskGizmos joins each point to the next: for (100, 5, 50) they are
// (110, 40), (110, 60), (90, 60) and (90, 40) in x and z.
Ref<StageAreaTarget> StageEditor::CreateTaskArea(Vec3 pos) {
  const Ref<TaskAsset> asset = task_asset();
  Require(asset.Get());
  const Ref<StageAreaTarget> area = StageAreaTarget::CreateTarget(0, asset->editor_area_id());
  area->name = fmt::format("{0}_{1}", TASK_AREA, area->DataID());
  area->layer = Task;
  AddPoint(area, Vec3(pos.x + 10, 0, pos.z - 10));
  AddPoint(area, Vec3(pos.x + 10, 0, pos.z + 10));
  AddPoint(area, Vec3(pos.x - 10, 0, pos.z + 10));
  AddPoint(area, Vec3(pos.x - 10, 0, pos.z - 10));
  asset->task_area.push_back(area);
  return area;
}

// The copy gets an ID of its own and the source's point positions in the same order; null points
// are dropped. Its name ends in the source's: cloning "Task_Area_3" under ID 7 gives
// "Task_Area_7_clone_Task_Area_3".
Ref<StageAreaTarget> StageEditor::CloneTaskArea(const Ref<StageAreaTarget>& clonearea) {
  const Ref<TaskAsset> asset = task_asset();
  Require(asset.Get());
  const StageAreaTarget& from = Require(clonearea.Get());
  const Ref<StageAreaTarget> area = StageAreaTarget::CreateTarget(0, asset->editor_area_id());
  area->name = fmt::format("{0}_{1}", TASK_AREA, area->DataID()) + "_clone_" + from.name;
  area->layer = Task;
  for (const Ref<AreaPointData>& point : Items(from.points)) {
    if (point) AddPoint(area, point->pos());
  }
  asset->task_area.push_back(area);
  return area;
}

void StageEditor::RemoveTaskArea(const Ref<StageAreaTarget>& area) {
  if (!area) return;
  // The points leave the scene first, while the area still lists them.
  for (const Ref<AreaPointData>& point : Items(area->points)) RemoveFromScene(point);
  if (const Ref<TaskAsset> asset = task_asset()) std::erase(asset->task_area, area);
  area->OnDestory();
}

// Answers null both without a task asset and for an unknown ID, otherwise the first match in list
// order.
Ref<StageAreaTarget> StageEditor::GetTaskArea(int id) const {
  const Ref<TaskAsset> asset = task_asset();
  if (!asset) return nullptr;
  for (const Ref<StageAreaTarget>& area : asset->task_area) {
    if (area && area->DataID() == id) return area;
  }
  return nullptr;
}

void StageEditor::DrawTaskGizmos() const {
  if (!_sceneData) return;
  const SceneData& data = *_sceneData;
  constexpr float G = GIZMO_SIZE;
  constexpr Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
  // Stored heights are ignored: CreateTaskArea writes 0, so the terrain's height is looked up at
  // each draw.
  const auto onGround = [&](Vec3 p) { return Vec3(p.x, data.GetTerrainHeight(p.x, p.z), p.z); };
  const auto tripleLine = [&](Vec3 a, Vec3 b, Color color) {
    GizmosHelper::DrawLine(a, b, color);
    GizmosHelper::DrawLine(a - Vec3(0, G, 0), b - Vec3(0, G, 0), color);
    GizmosHelper::DrawLine(a + Vec3(0, G, 0), b + Vec3(0, G, 0), color);
  };
  if (DrawTaskArea) {
    if (!sel_task_area || !sel_task_area->points) return;
    const StageAreaTarget& area = *sel_task_area;
    const std::span<const Ref<AreaPointData>> points = Items(area.points);
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
      // The remainder closes the outline: with four points, point 3 is joined to point 0.
      const Vec3 a = onGround(points[i]->pos()), b = onGround(points[(i + 1) % n]->pos());
      GizmosHelper::DrawCylinder(a, G, 4 * G, i == TaskPointIndex ? yellow : green);
      tripleLine(a, b, green);
    }
    if (TaskAreaDraging && n > 0) {
      // The neighbour's index can lie past either end, such as -1 for the first point, hence
      // GetPointSafe instead of a plain index.
      const Vec3 before = onGround(StageAreaUtil::GetPointSafe(&area, TaskPointIndex - 1));
      const Vec3 after = onGround(StageAreaUtil::GetPointSafe(&area, TaskPointIndex + 1));
      Color color = StageAreaUtil::CheckCross(&area, TaskPointIndex, TaskAreaDragPos) ? red : yellow;
      // The preview is drawn at a third of the opacity, because the stored outline stays visible
      // in green at the old position during the drag.
      color.a *= 0.33f;
      GizmosHelper::DrawCylinder(TaskAreaDragPos, G, 4 * G, color);
      tripleLine(before, TaskAreaDragPos, color);
      tripleLine(TaskAreaDragPos, after, color);
    }
  }
  if (DrawTaskTrackLine) {
    // A scene's stage data always carries its geometry, an empty one for an empty stage.
    if (!GameScene::Instance().GetSceneData()) {
      Console::WriteLine("SceneData or SceneData.Data is null");
      return;
    }
    for (const Vec3& point : TrackLine) GizmosHelper::DrawSphere(point, 0.5f, red);
  }
}

}  // namespace quorvel
