// After an undo or redo of a placement brush: the host put copies of the records in place, so the scene is made to
// show those instead of the ones it held, and the selection follows the copies.
#include "editor/editor_host.h"
#include "editor/stage/stage_editor.h"
#include "engine/reflect/type_of.h"

namespace quorvel {
namespace {

// Rebuilds what the scene shows for one kind of placement, chosen by the name of the undo group.
// Each branch gathers the current records from the stage's assets into a list and hands it over
// with the record type, so a missing asset gives an empty list and not an early exit. The monster
// branch also looks up its selected groups again among those now in the assets. Without stage data
// nothing happens.
template <class Record>
void Show(const std::vector<Ref<EditorData>>& records) {
  EditorHost::ReplaceSceneRecords(&reflect::TypeOf<Record>(), records);
}

template <class Group>
Ref<Group> SameGroup(const std::vector<Ref<Group>>& groups, const Ref<Group>& selected) {
  // The copies are different objects, so the pointers cannot be compared; DataID is what the old
  // selection and its copy share. A group that the undo took away gives null, which clears the
  // selection.
  if (!selected) return nullptr;
  for (const Ref<Group>& group : groups) {
    if (group && group->DataID() == selected->DataID()) return group;
  }
  return nullptr;
}

template <class List>
void AddPoints(std::vector<Ref<EditorData>>& points, const List& groups) {
  for (const auto& group : groups) {
    if (!group) continue;
    for (const auto& point : group->point_list) {
      if (point) points.push_back(point);
    }
  }
}

}  // namespace

void StageEditor::RefreshAfterBrushUndo(std::string_view groupName) {
  if (!_sceneData) return;
  if (groupName == STAGE_COMBINE_MESH_UNDO) {
    std::vector<Ref<EditorData>> groups;
    if (const Ref<CombineAsset> asset = combine_asset()) {
      for (const Ref<CombineData>& group : asset->datas) {
        // Groups without placements stay out of the list, as they have nothing to show.
        if (group && !group->posDatas.empty()) groups.push_back(group);
      }
    }
    Show<CombineData>(groups);
  } else if (groupName == STAGE_MONSTER_UNDO) {
    // Points of ordinary and task monsters share one record type, so they go over in a single
    // list; a second call for that type would replace the first.
    std::vector<Ref<EditorData>> points, rarePoints;
    if (const Ref<MonsterGroupAsset> asset = monster_group_asset()) {
      AddPoints(points, asset->monster_list);
      AddPoints(rarePoints, asset->rare_monster_list);
      sel_monster = SameGroup(asset->monster_list, sel_monster);
      sel_rare_monster = SameGroup(asset->rare_monster_list, sel_rare_monster);
      sel_rare_monster_point = nullptr;
    }
    if (const Ref<TaskAsset> tasks = task_asset()) {
      AddPoints(points, tasks->task_monster);
      sel_task_monster = SameGroup(tasks->task_monster, sel_task_monster);
    }
    Show<MonsterPointData>(points);
    Show<RareMonsterPointData>(rarePoints);
  } else if (groupName == STAGE_ITEM_UNDO) {
    const Ref<StageDataItemAsset> asset = stageDataItemAsset();
    std::vector<Ref<EditorData>> items;
    if (asset) {
      for (const Ref<StageItemTarget>& item : Items(asset->stageItems)) items.push_back(item);
    }
    Show<StageItemTarget>(items);
  } else if (groupName == STAGE_CINEMA_UNDO) {
    const Ref<StageDataCinemaAsset> asset = stage_data_cinema_asset();
    std::vector<Ref<EditorData>> cinemas;
    if (asset) {
      for (const Ref<StageCinemaTarget>& cinema : Items(asset->liveCinemas)) cinemas.push_back(cinema);
    }
    Show<StageCinemaTarget>(cinemas);
  }
}

}  // namespace quorvel
