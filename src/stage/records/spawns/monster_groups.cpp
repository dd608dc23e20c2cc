/*
 * Checks, copies and describes groups of spawned monsters, ordinary and rare. The check compares
 * each ordinary group's ids and point count with what its type and its random flag call for, and
 * collects the reports in one object whose flag becomes the result. Both kinds of group share one
 * templated description, to which ordinary groups add their editor type.
 */
#include "stage/records/spawns/monster_groups.h"

#include "stage/records/describe_records.h"
#include "stage/records/editing/problems.h"

namespace quorvel {
namespace {

using GroupType = MonsterGroupTarget::EditorType;

// The group is not const because the check may also correct it: a mob id of -1 becomes 0, the
// value for no mob, and is stored through the setter like an edit.
void CheckGroup(MonsterGroupTarget& group, Problems& problems) {
  const int id = group.DataID();
  // A group of a type that no editor makes is checked for neither id.
  if (group.NamesNpc() && group.npc_tid == -1) problems.Report("保存怪物{0} npc_id 未指定", id);
  if (group.editor_type == GroupType::Mob && group.mob_id == 0) problems.Report("保存怪物{0} mob_id 未指定", id);
  if (group.mob_id == -1) group.SetMobId(0);

  // The size is made signed so that the comparisons and the subtraction below work on plain ints;
  // against an unsigned size, a negative count would turn into a huge number.
  const int points = static_cast<int>(group.point_list.size());
  // Too few points is a problem for random groups too, since each NPC needs a point.
  if (points < group.npc_count) {
    problems.Report("保存怪物：点数量小 Target:{0}, NpcCount:{1}, PointCount:{2}", id, group.npc_count, points);
  }
  // Random groups may have points to spare: with 3 NPCs and the automatic setting, placement makes
  // 6. For a fixed group the numbers must match, so 7 points for 5 NPCs are reported with a
  // surplus of 2.
  if (!group.random && points > group.npc_count) {
    problems.Report("保存怪物：点数过多 Target:{0}, NpcCount:{1}, PointCount:{2}", id, group.npc_count, points);
    problems.Report("多出数量 {0}", points - group.npc_count);
  }
}

// The list of points is registered under the key of the class itself, "point_list" or
// "rare_point_list", which lets one template serve both. The result is returned so that a caller
// can add fields of its own.
template <class T>
auto DescribeGroup(reflect::Registry& types, std::string_view name) {
  return AddFields(AddSpawnFields(types.Class<T>(name), 5),
                   {{"export_type", &T::export_type, T::str_EXPORTTYPE},
                    {"name", &T::name, T::str_NAME, StringAttribute("刷怪组名字", "name", 0)},
                    {"mob_id", &T::mob_id, T::str_MOBID, LableAttribute("族群id", "0表示非族群,mob_id", 3)},
                    {"npc_count", &T::npc_count, T::str_NPCCOUNT},
                    {"region_id", &T::region_id, T::str_REGIONID, LableAttribute("导出区域id", "region_id", 4)},
                    {"random", &T::random, T::str_RANDOM},
                    {T::str_POINTLIST.data(), &T::point_list},
                    {"add_areaid", &T::add_areaid},
                    {"sub_areaid", &T::sub_areaid},
                    {"SetPosNum", &T::SetPosNum, T::str_POSNUM},
                    {"min_scale", &T::min_scale, T::str_MINSCALE},
                    {"max_scale", &T::max_scale, T::str_MAXSCALE}});
}

}  // namespace

bool MonsterGroupAsset::CheckData() {
  Problems problems;
  for (const Ref<MonsterGroupTarget>& group : monster_list) CheckGroup(*group, problems);
  return problems.any;
}

void MonsterGroupAsset::Take(const EditorAssetBase& base_asste, Copying how) {
  const auto& from = Expect<MonsterGroupAsset>(base_asste);
  monster_list = Duplicates(from.monster_list, how);
  rare_monster_list = Duplicates(from.rare_monster_list, how);
  // One counter numbers both lists, so it is taken along with the two of them: if the source has
  // reached 12, the next group in the copy gets 13, whichever list it joins.
  _editor_monster_id = from._editor_monster_id;
}

void DescribeMonsterGroups(reflect::Registry& types) {
  types.Enum<GroupType::Monster, GroupType::Point, GroupType::Mob>("MonsterEditorType");
  types.Enum<MonsterExportType::Servicer, MonsterExportType::Client, MonsterExportType::None>("MonsterExportType");
  using Group = MonsterGroupTarget;
  AddFields(DescribeGroup<Group>(types, "MonsterGroupTarget"),
            {{"editor_type", &Group::editor_type, Group::str_EditorType}});
  DescribeGroup<RareMonsterGroupTarget>(types, "RareMonsterGroupTarget");
  using Point = MonsterPointData;
  DescribeFields<Point>(types, "MonsterPointData",
                        {{"ctrl_id", &Point::ctrl_id},
                         {"monster_id", &Point::monster_id, Point::str_MONSTERID, Vector3Attribute("ID", "id", 1)}});
  using Rare = RareMonsterPointData;
  DescribeFields<Rare>(types, "RareMonsterPointData",
                       {{"ctrl_id", &Rare::ctrl_id},
                        {"monster_id", &Rare::monster_id, Rare::str_MONSTERID, LableAttribute("ID", "id", 1)},
                        {"range", &Rare::range, Rare::str_RANGE, IntAttribute("range", "range", 2)},
                        {"name", &Rare::name, Rare::str_NAME, StringAttribute("name", "name", 3)}});
  using Groups = MonsterGroupAsset;
  DescribeFields<Groups>(types, "MonsterGroupAsset",
                         {{"monster_list", &Groups::monster_list},
                          {"rare_monster_list", &Groups::rare_monster_list},
                          {"editor_monster_id", &Groups::_editor_monster_id}});
}

}  // namespace quorvel
