/*
 * Checks, copies and describes the records that quests and imported map pieces add to a stage.
 * `CheckData` walks an asset's lists and reports through `Problems` what is not filled in. `Take`
 * replaces the lists with duplicates and carries the id counters over, so that numbering in the
 * copy goes on where the source stopped. A `CopyStageTarget` in turn copies and destroys the
 * records it imports. `DescribeTaskRecords` registers the fields of these types, and of the game
 * areas, by name.
 */
#include "stage/records/spawns/task_records.h"

#include "stage/records/describe_records.h"
#include "stage/records/editing/problems.h"

namespace quorvel {

using PieceType = CopyStageTarget::CopyStageType;

// This also changes data: a `mob_id` of -1 becomes 0 without a report, while an `npc_tid` of -1 is
// reported and left alone. Entries are dereferenced untested, so neither list may hold a null.
bool TaskAsset::CheckData() {
  Problems problems;
  for (const Ref<MonsterGroupTarget>& group : task_monster) {
    if (group->npc_tid == -1) problems.Report("保存任务怪物{0} npc_id 未指定", group->DataID());
    if (group->mob_id == -1) group->SetMobId(0);
    // Three points for five NPCs are reported; five for five, or none for zero, pass. `std::ssize`
    // is signed, which keeps the comparison from being made in unsigned numbers.
    if (std::ssize(group->point_list) < group->npc_count) {
      problems.Report("保存任务怪物：点数量小 Target:{0}, NpcCount:{1}, PointCount:{2}", group->DataID(),
                      group->npc_count, group->point_list.size());
    }
  }
  for (const Ref<StageAreaTarget>& area : task_area) {
    const auto& tasks = area->stageAreaData->task;
    // The empty test has to come first, because `front()` on an empty list is undefined. Only the
    // first task is examined, and it passes when either of its two lists has an entry.
    if (tasks.empty()) {
      problems.Report("当前任务区域数据错误 不存在任务数据 area_id{0}", area->DataID());
    } else if (tasks.front().commit_task_list.empty() && tasks.front().accetp_task_list.empty()) {
      problems.Report("当前任务区域数据错误 没有给予任何任务数据 area_id{0}", area->DataID());
    }
  }
  return problems.any;
}

void TaskAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto& from = Expect<TaskAsset>(source);
  task_monster = Duplicates(from.task_monster, how);
  task_area = Duplicates(from.task_area, how);
  // If the source has counted to 50007, both assets hand out 50008 next. A counter left at 50000
  // would hand out numbers that the source has already given.
  _editor_area_id = from._editor_area_id;
  _editor_task_monster_id = from._editor_task_monster_id;
}

// A further list of imported records needs a line both here and in `OnDestory`.
void CopyStageTarget::FinishCopy(Copying how) {
  AdoptDuplicates(import_monster, how);
  AdoptDuplicates(import_area, how);
  AdoptDuplicates(import_stageItem, how);
}

void CopyStageTarget::OnDestory() {
  DestoryAll(import_monster);
  DestoryAll(import_area);
  DestoryAll(import_stageItem);
  // The call is qualified because a plain `OnDestory()` would call this override again without
  // end.
  EditorData::OnDestory();
}

bool CopyStageAsset::CheckData() {
  Problems problems;
  for (size_t i = 0; i < copy_stage_list.size(); ++i) {
    const Ref<CopyStageTarget>& piece = copy_stage_list[i];
    // Null is tested first, since the later branches read the piece, and it is reported by index
    // because there is no `DataID` to ask for. A `Copy` piece may leave `foothold_tid` at -1.
    if (!piece) {
      problems.Report("has null stage{}", i);
    } else if (piece->foothold_tid == -1 && piece->editor_type == PieceType::StrongHold) {
      problems.Report("{0}this stronghold tid is null", piece->DataID());
    } else if (piece->foothold_tid == -1 && piece->editor_type == PieceType::Relic) {
      problems.Report("{0}this relic tid is null", piece->DataID());
    }
  }
  return problems.any;
}

void CopyStageAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto& from = Expect<CopyStageAsset>(source);
  copy_stage_list = Duplicates(from.copy_stage_list, how);
  _editor_copystage_id = from._editor_copystage_id;
  _editor_stronghold_monster_id = from._editor_stronghold_monster_id;
  _editor_relice_monster_id = from._editor_relice_monster_id;
  _editor_stronghold_area_id = from._editor_stronghold_area_id;
  _editor_relice_area_id = from._editor_relice_area_id;
}

// The id counters are private, so both assets name this function as a friend. Describing them lets
// files keep them with the lists they number.
void DescribeTaskRecords(reflect::Registry& types) {
  DescribeFields<TaskAsset>(types, "TaskAsset",
                            {{"task_monster", &TaskAsset::task_monster},
                             {"task_area", &TaskAsset::task_area},
                             {"editor_area_id", &TaskAsset::_editor_area_id},
                             {"editor_task_monster_id", &TaskAsset::_editor_task_monster_id}});
  using T = CopyStageTarget;
  types.Enum<PieceType::StrongHold, PieceType::Copy, PieceType::Relic>("CopyStageType");
  DescribeFields<T>(
      types, "CopyStageTarget",
      {{"editor_type", &T::editor_type, T::str_EditorType},
       {"foothold_tid", &T::foothold_tid, T::str_FOOTHOLDTID, LableAttribute("据点模板id", "foothold_tid", 0)},
       {"map_id", &T::map_id, T::str_MAPID, LableAttribute("来源地图id", "map_id", 1)},
       {"stronghold_name", &T::stronghold_name, T::str_NAME, StringAttribute("据点名", "strongholdName", 2)},
       {"rot_type", &T::rot_type, T::str_ROTTYPE, LableAttribute("选择参数", "rot", 3)},
       {"map_size", &T::map_size, T::str_MAPSIZE, LableAttribute("据点大小", "map_size", 4)},
       {"height", &T::height, T::str_HEIGHT, LableAttribute("据点平均高度", "height", 5)},
       {"import_monster", &T::import_monster},
       {"import_area", &T::import_area},
       {"import_stageItem", &T::import_stageItem}});
  using Pieces = CopyStageAsset;
  DescribeFields<Pieces>(types, "CopyStageAsset",
                         {{"copy_stage_list", &Pieces::copy_stage_list},
                          {"editor_copystage_id", &Pieces::_editor_copystage_id},
                          {"editor_stronghold_monster_id", &Pieces::_editor_stronghold_monster_id},
                          {"editor_relice_monster_id", &Pieces::_editor_relice_monster_id},
                          {"editor_stronghold_area_id", &Pieces::_editor_stronghold_area_id},
                          {"editor_relice_area_id", &Pieces::_editor_relice_area_id}});
  DescribeFields<GameArea>(types, "GameArea",
                           {{"id", &GameArea::id},
                            {"dataMask", &GameArea::dataMask},
                            {"Points", &GameArea::Points},
                            {"min", &GameArea::min},
                            {"max", &GameArea::max}});
  DescribeFields<GameAreaAsset>(types, "GameAreaAsset", {{"gameArea", &GameAreaAsset::gameArea}});
}

}  // namespace quorvel
