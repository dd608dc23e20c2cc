/*
 * Turns a brush stroke into spawn points added to, or erased from, the selected monster group.
 * BrushBegin opens an undo group, Modify picks the operation, and AfterStroke may then draw a new
 * pattern. The template holds the stroke, the count keeping and the preview, while the concrete
 * brushes supply the selection, the stage editor's point calls and the asset to record for undo.
 * AddMonster and DrawGizmos work from the same samples and brush centre, so the green cubes show
 * where the next stroke puts its points.
 */
#include "editor/brushes/monster_brush.h"

#include "editor/stage/stage_editor.h"
#include "editor/view/editor_objects.h"
#include "engine/base/math/math.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// The outline of a point's loaded model, or a cube where it stands.
void DrawPoint(const EditorData& point) {
  // The lookup takes a Ref to non-const data, so the const is cast away for it; the point is only
  // read here.
  const Handle<SceneObj> obj = GameScene::Instance().GetObjByEditData(Ref<EditorData>(const_cast<EditorData*>(&point)));
  const Handle<EditorViewObj> view = obj.As<EditorViewObj>();
  // A point without a view, or a view without a model, ends in the cube below.
  const Handle<SceneObject> model = view ? view->ResObj() : Handle<SceneObject>();
  if (!model) {
    GizmosHelper::DrawCube(point.pos(), point.scale(), FromEuler(point.rot()), kRed);
    return;
  }
  const GizmosColor red(kRed);
  for (const Handle<SkinnedRenderer>& skin : model->GetComponentsInChildren<SkinnedRenderer>()) {
    if (!skin->Enabled() || !skin->SharedMesh()) continue;
    const Handle<Transform> at = skin->GetTransform();
    // A skinned mesh may sit on a child object, so its outline uses the child's own world
    // transform.
    Gizmos::WireMesh(skin->SharedMesh(), at->Position(), at->Rotation(), at->LossyScale());
  }
  for (const Handle<MeshRenderer>& renderer : model->GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->Enabled() || !renderer->SharedMesh()) continue;
    Gizmos::WireMesh(renderer->SharedMesh(), point.pos(), FromEuler(point.rot()), point.scale());
  }
}

/// Through the group's own setter where it has one: a single-point group keeps its count of 1.
template <class Group>
void SetNpcCount(Group& group, int count) {
  // The test runs at compile time for each Group, so a group type without the setter still builds
  // and takes its count through the keyed SetData.
  if constexpr (requires { group.SetNpcCount(count); }) {
    group.SetNpcCount(count);
  } else {
    group.SetData(Group::str_NPCCOUNT, count);
  }
}

}  // namespace

// The undo group has to be open before Modify records the asset, or the record would join the step
// before it. AfterStroke comes last because it may replace _randomList, which AddMonster is still
// walking by reference.
template <class Group, class Point>
bool MonsterPointBrush<Group, Point>::BrushBegin(StageEditor* stageEditor) {
  OpenGroup(StageEditor::STAGE_MONSTER_UNDO);
  const bool changed = Modify(stageEditor);
  AfterStroke();
  return changed;
}

template <class Group, class Point>
bool MonsterPointBrush<Group, Point>::Modify(StageEditor* stageEditor) {
  bool changed = false;
  if (_operType == MonsterAdd) {
    changed = AddMonster(stageEditor, _randomList, _brushPos);
  } else if (_operType == MonsterRemove) {
    // The size is a radius: 3 reaches points up to 3 units from the centre, a circle 6 units
    // across.
    changed = RemoveMonster(stageEditor, _brushPos, static_cast<float>(_sizeX));
  }
  if (changed) CollapseGroup();
  return changed;
}

template <class Group, class Point>
bool MonsterPointBrush<Group, Point>::AddMonster(StageEditor* stageEditor, const std::vector<PosData>& posList,
                                                 Vec3 brushPos) {
  if (!stageEditor || !stageEditor->GetSceneData() || posList.empty()) return false;
  const Ref<Group> group = Selected(*stageEditor);
  if (!group) return false;
  // Recorded after the checks and before the first point, so a refused call records nothing and an
  // undo returns to the group as it was.
  Record(*stageEditor);
  const SceneData& data = *stageEditor->GetSceneData();
  for (const PosData& sample : posList) {
    // Offsets are relative to the centre: centre (10, 20) with offset (1.5, -2) gives x = 11.5, z
    // = 18. The height comes from the terrain there.
    const float x = brushPos.x + sample.pos.x, z = brushPos.z + sample.pos.z;
    // A refused point does not end the stroke; the stage editor has logged it.
    AddPoint(*stageEditor, {x, GroundAt(data, x, z), z}, Vec3(sample.scale), sample.rot, group);
  }
  FollowAddedPoints(*group);
  return true;
}

// The position count can only grow here: 8 with 5 points stays 8, with 10 points it becomes 10. A
// random group keeps its own monster count.
template <class Group, class Point>
void MonsterPointBrush<Group, Point>::FollowAddedPoints(Group& group) {
  const int count = static_cast<int>(group.point_list.size());
  group.SetData(Group::str_POSNUM, std::max(group.SetPosNum, count));
  if (!group.random) SetNpcCount(group, count);
}

template <class Group, class Point>
bool MonsterPointBrush<Group, Point>::RemoveMonster(StageEditor* stageEditor, Vec3 brushPos, float radius) {
  if (!stageEditor) return false;
  const Ref<Group> group = Selected(*stageEditor);
  if (!group) return false;
  Record(*stageEditor);
  // Hits are collected first, because removing a point changes point_list and would upset a loop
  // running over it.
  std::vector<Ref<Point>> hit;
  for (const Ref<Point>& point : group->point_list) {
    if (!point) continue;
    // Distance is measured on the ground plane, so a point on a cliff above the centre is erased
    // as well.
    const float dx = point->pos().x - brushPos.x, dz = point->pos().z - brushPos.z;
    if (dx * dx + dz * dz <= radius * radius) hit.push_back(point);
  }
  for (const Ref<Point>& point : hit) RemovePoint(*stageEditor, group, point);
  const int left = static_cast<int>(group->point_list.size());
  // Here the position count is set exactly, not just raised. With 10 points and 3 erased it
  // becomes 7; a monster count of 9 drops to 7, while 4 stays 4.
  group->SetData(Group::str_POSNUM, left);
  SetNpcCount(*group, std::min(left, group->npc_count));
  return !hit.empty();
}

template <class Group, class Point>
void MonsterPointBrush<Group, Point>::DrawGizmos(StageEditor* stageEditor) {
  if (!stageEditor || !stageEditor->GetSceneData()) return;
  const SceneData& data = *stageEditor->GetSceneData();
  const float r = static_cast<float>(_sizeX);
  {
    // The inner block ends the ring's colour before the rest is drawn.
    const GizmosColor ring(_operType == MonsterAdd ? kYellow : kRed);
    DrawRing(data, r);
  }
  if (_operType == MonsterRemove) {
    const Ref<Group> group = Selected(*stageEditor);
    if (!group) return;
    for (const Ref<Point>& point : group->point_list) {
      // Strictly inside, while the removal takes the rim too.
      if (point && Inside(point->pos(), r, false)) DrawPoint(*point);
    }
  } else if (_operType == MonsterAdd) {
    for (const PosData& sample : _randomList) {
      // Must stay the same sum as in AddMonster, or the preview would no longer match the stroke.
      const float x = _brushPos.x + sample.pos.x, z = _brushPos.z + sample.pos.z;
      GizmosHelper::DrawCube({x, GroundAt(data, x, z), z}, Vec3(sample.scale), FromEuler(0, sample.rot, 0), kGreen);
    }
  }
}

// The template's bodies are in this source file, so a new pair of group and point types needs its
// own instantiation here to link.
template class MonsterPointBrush<MonsterGroupTarget, MonsterPointData>;
template class MonsterPointBrush<RareMonsterGroupTarget, RareMonsterPointData>;

MonsterBrush::MonsterBrush() : MonsterBrush("怪刷") {}

// Draws the first pattern at once; with an empty _randomList, AddMonster would refuse each stroke
// until a setting changed.
MonsterBrush::MonsterBrush(std::string name) : MonsterPointBrush(std::move(name)) { RebuildBrush(); }

Ref<MonsterGroupTarget> MonsterBrush::Selected(StageEditor& stageEditor) const { return stageEditor.sel_monster; }

void MonsterBrush::AddPoint(StageEditor& stageEditor, Vec3 pos, Vec3 scale, float yaw,
                            const Ref<MonsterGroupTarget>& group) {
  stageEditor.AddMonsterPoint(pos, scale, yaw, group);
}

void MonsterBrush::RemovePoint(StageEditor& stageEditor, const Ref<MonsterGroupTarget>& group,
                               const Ref<MonsterPointData>& point) {
  stageEditor.RemoveMonsterPoint(group, point);
}

void MonsterBrush::Record(StageEditor& stageEditor) const {
  EditorAdapter::RecordObject(stageEditor.monster_group_asset(), StageEditor::STAGE_MONSTER_UNDO);
}

RareMonsterBrush::RareMonsterBrush() : MonsterPointBrush("怪刷") { RebuildBrush(); }

Ref<RareMonsterGroupTarget> RareMonsterBrush::Selected(StageEditor& stageEditor) const {
  return stageEditor.sel_rare_monster;
}

void RareMonsterBrush::AddPoint(StageEditor& stageEditor, Vec3 pos, Vec3 scale, float yaw,
                                const Ref<RareMonsterGroupTarget>& group) {
  stageEditor.AddRareMonsterPoint(pos, scale, yaw, group);
}

void RareMonsterBrush::RemovePoint(StageEditor& stageEditor, const Ref<RareMonsterGroupTarget>& group,
                                   const Ref<RareMonsterPointData>& point) {
  stageEditor.RemoveRareMonsterPoint(group, point);
}

// Rare groups are recorded through the same asset as the ordinary ones.
void RareMonsterBrush::Record(StageEditor& stageEditor) const {
  EditorAdapter::RecordObject(stageEditor.monster_group_asset(), StageEditor::STAGE_MONSTER_UNDO);
}

TaskMonsterBrush::TaskMonsterBrush() : MonsterBrush("任务怪刷") {}

// Selected and Record are what differ from MonsterBrush; points still go through AddMonsterPoint
// and RemoveMonsterPoint, with the task group passed in.
Ref<MonsterGroupTarget> TaskMonsterBrush::Selected(StageEditor& stageEditor) const {
  return stageEditor.sel_task_monster;
}

// Task groups belong to the task asset, so that is what an undo has to restore.
void TaskMonsterBrush::Record(StageEditor& stageEditor) const {
  EditorAdapter::RecordObject(stageEditor.task_asset(), StageEditor::STAGE_MONSTER_UNDO);
}

}  // namespace quorvel
