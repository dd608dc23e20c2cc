// The stage editor's quest records: task monster groups, and task areas on the task layer.
#include "editor/stage/stage_editor.h"
#include "editor/view/outline_gizmos.h"
#include "engine/base/log.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"

namespace quorvel {

namespace {

// Creates, copies, removes and draws quest monster groups and task areas, whose records and ids
// both come from the asset that task_asset() returns. Creating demands that asset, while removing
// and looking up cope without it. The area methods choose the list, id, name and layer, and leave
// the shared work to helpers such as MakeArea and FindArea.
constexpr std::string_view TASK_AREA = "Task_Area";

}  // namespace

Ref<MonsterGroupTarget> StageEditor::CreateTaskMonsterGroupTarget() {
  const Ref<TaskAsset> asset = task_asset();
  Require(asset.Get());
  const Ref<MonsterGroupTarget> group = MonsterGroupTarget::CreateTarget(0, asset->editor_task_monster_id());
  // The name is built from the record's own id, so it can only be set once the target exists: id
  // 12 gives "<TASK-12>".
  group->SetData(MonsterGroupTarget::str_NAME, fmt::format("<TASK-{0}>", group->DataID()));
  asset->task_monster.push_back(group);
  group->editor_type = MonsterGroupTarget::EditorType::Point;
  group->SetData(MonsterGroupTarget::str_NPCCOUNT, 1);
  group->SetData(MonsterGroupTarget::str_LEVEL, 1);
  group->SetData(MonsterGroupTarget::str_RANDOM, false);
  sel_task_monster = group;
  return group;
}

void StageEditor::RemoveTaskMonster(const Ref<MonsterGroupTarget>& monster) {
  if (!monster) return;
  // The group leaves the list before it is destroyed; without an asset only the destruction takes
  // place.
  if (const Ref<TaskAsset> asset = task_asset()) std::erase(asset->task_monster, monster);
  monster->OnDestory();
}

Ref<StageAreaTarget> StageEditor::CreateTaskArea(Vec3 pos) {
  TaskAsset& asset = Require(task_asset().Get());
  // Read once and used twice, so the record and its name carry the same number: id 7 is named
  // "Task_Area_7".
  const int id = asset.editor_area_id();
  return MakeArea(asset.task_area, id, fmt::format("{0}_{1}", TASK_AREA, id), Task, SquareAround(pos));
}

Ref<StageAreaTarget> StageEditor::CloneTaskArea(const Ref<StageAreaTarget>& clonearea) {
  TaskAsset& asset = Require(task_asset().Get());
  const StageAreaTarget& from = Require(clonearea.Get());
  const int id = asset.editor_area_id();
  // The source's whole name is appended, so cloning "Task_Area_3" under id 9 gives
  // "Task_Area_9_clone_Task_Area_3", and cloning a clone makes the name longer still.
  return MakeArea(asset.task_area, id, fmt::format("{0}_{1}", TASK_AREA, id) + "_clone_" + from.name, Task,
                  CornersOf(from));
}

void StageEditor::RemoveTaskArea(const Ref<StageAreaTarget>& area) {
  const Ref<TaskAsset> asset = task_asset();
  // With no task asset the helper still receives the area, along with a null list.
  RemoveAreaFrom(asset ? &asset->task_area : nullptr, area);
}

Ref<StageAreaTarget> StageEditor::GetTaskArea(int id) const {
  const Ref<TaskAsset> asset = task_asset();
  return asset ? FindArea(asset->task_area, id) : nullptr;
}

void StageEditor::DrawTaskGizmos() const {
  if (!_sceneData) return;
  if (DrawTaskArea) {
    if (!sel_task_area || !sel_task_area->points) return;
    DrawOutline(*sel_task_area, TaskPointIndex, TaskAreaDraging, TaskAreaDragPos);
  }
  if (DrawTaskTrackLine) {
    // A scene's stage data always carries its geometry, an empty one for an empty stage.
    if (!GameScene::Instance().GetSceneData()) {
      Log::Info("SceneData or SceneData.Data is null");
      return;
    }
    // The track points are drawn at the heights they carry, with no projection onto the terrain.
    for (const Vec3& point : TrackLine) GizmosHelper::DrawSphere(point, 0.5f, kRed);
  }
}

}  // namespace quorvel
