#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/editor_data.h"

namespace quorvel {

/// What is spawned, how many, and when again.
struct SpawnSettings {
  static constexpr std::string_view str_NPCTID = "npc_tid", str_NPCCOUNT = "npc_count", str_LEVEL = "level",
                                    str_RESETTIME = "reset_time", str_TIMEID = "time_id", str_CTRLTID = "ctrl_tid",
                                    str_REGIONID = "region_id";

  /// -1 is unset.
  int npc_tid = -1;
  int npc_count = 0;
  int level = 0;
  /// In minutes.
  int reset_time = 0;
  int time_id = 0;
  /// 0 spawns when the scene starts.
  int ctrl_tid = 0;
};

template <class Self>
struct MonsterPoint : StageRecord<Self> {
  static constexpr std::string_view str_MONSTERID = "monster_id";

  void Assign(const Self& from) { this->AssignExcept(from, &Self::ctrl_id); }

  int ctrl_id = 0;
  int monster_id = 0;
};

struct MonsterPointData : MonsterPoint<MonsterPointData> {};

struct RareMonsterPointData : MonsterPoint<RareMonsterPointData> {
  static constexpr Key str_RANGE = "range", str_NAME = "name";

  int range = 20;
  std::string name;
};

enum class MonsterExportType { Servicer, Client, None };

/// What ordinary and rare groups have in common.
template <class Self, class Point>
struct MonsterGroupRecord : StageRecord<Self>, SpawnSettings {
  using ExportType = MonsterExportType;
  /// Host editors use the misspelt key.
  static constexpr std::string_view str_EXPORTTYPE = "export_type", str_NAME = "name", str_MOBID = "mob_id",
                                    str_RANDOM = "random", str_ADDAREA = "add_areaid", str_SUBAREA = "sub_areaid",
                                    str_POSNUM = "pos_num", str_MINSCALE = "min_sacle", str_MAXSCALE = "max_scale";

  /// How many positions the editor's random placement makes.
  int PosNum() const { return !random ? npc_count : SetPosNum != 0 ? SetPosNum : 2 * npc_count; }
  void FinishCopy(Copying how) { this->AdoptDuplicates(point_list, how); }
  void OnDestory() override {
    this->DestoryAll(point_list);
    EditorData::OnDestory();
  }

  ExportType export_type = ExportType::Servicer;
  std::string name;
  /// 0 is no mob.
  int mob_id = 0;
  int region_id = -1;
  /// Its points are drawn inside the areas `add_areaid` and outside `sub_areaid`.
  bool random = false;
  std::vector<Ref<Point>> point_list;
  std::vector<int> add_areaid, sub_areaid;
  /// 0 is automatic.
  int SetPosNum = 0;
  float min_scale = 1, max_scale = 1;

 private:
  void ChangeList(std::string_view key, const reflect::Value& value, EditorData::ListChange change) override {
    if (!this->MayChange()) return;
    this->BeforeChange(key, value);
    if (key == str_ADDAREA) this->Apply(change, add_areaid, value);
    if (key == str_SUBAREA) this->Apply(change, sub_areaid, value);
    if (key == Self::str_POINTLIST) this->Apply(change, point_list, value);
    this->AfterChange(key, value);
  }
};

struct MonsterGroupTarget : MonsterGroupRecord<MonsterGroupTarget, MonsterPointData> {
  enum class EditorType { Monster, Point, Mob };
  static constexpr Key str_EditorType = "editor_type", str_POINTLIST = "point_list";

  /// Whether it names an NPC template: a type other than these two is a mob's.
  bool NamesNpc() const { return editor_type == EditorType::Monster || editor_type == EditorType::Point; }

  // These store what suits the group's type at the time of the call.
  void SetNpcTid(int value) { SetData(str_NPCTID, NamesNpc() ? value : 0); }
  void SetMobId(int value) { SetData(str_MOBID, editor_type == EditorType::Mob ? value : 0); }
  void SetNpcCount(int value) { SetData(str_NPCCOUNT, editor_type == EditorType::Point ? 1 : value); }
  int PosNum() const { return editor_type == EditorType::Point ? npc_count : MonsterGroupRecord::PosNum(); }

  EditorType editor_type = EditorType::Monster;
};

struct RareMonsterGroupTarget : MonsterGroupRecord<RareMonsterGroupTarget, RareMonsterPointData> {
  static constexpr Key str_POINTLIST = "rare_point_list";

  RareMonsterGroupTarget() { random = true; }
  /// A rare group is never a mob, and always the server's.
  void SetMobId(int) { SetData(str_MOBID, 0); }
  void SetExportType(ExportType) { SetData(str_EXPORTTYPE, ExportType::Servicer); }
};

struct MonsterGroupAsset : EditorAssetBase {
  /// Each call hands out the next number, for either list.
  int editor_monster_id() { return ++_editor_monster_id; }
  bool CheckData() override;

  std::vector<Ref<MonsterGroupTarget>> monster_list;
  std::vector<Ref<RareMonsterGroupTarget>> rare_monster_list;

 private:
  friend void DescribeMonsterGroups(reflect::Registry& types);
  void Take(const EditorAssetBase& source, Copying how) override;

  int _editor_monster_id = 0;
};

void DescribeMonsterGroups(reflect::Registry& types);

}  // namespace quorvel
