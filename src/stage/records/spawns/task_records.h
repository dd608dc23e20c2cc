// What quests add to a stage, pieces of other maps that are placed in it, and the areas that the game tests against.
#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/area_records.h"
#include "stage/records/shared_list.h"
#include "stage/records/spawns/monster_groups.h"

namespace quorvel {

/// A copy from a source typed as this asset copies like any other; an overload that ignored it would lose the copy.
struct TaskAsset : EditorAssetBase {
  /// Each call hands out the next number.
  int editor_area_id() { return ++_editor_area_id; }
  int editor_task_monster_id() { return ++_editor_task_monster_id; }
  bool CheckData() override;

  std::vector<Ref<MonsterGroupTarget>> task_monster;
  std::vector<Ref<StageAreaTarget>> task_area;

 private:
  friend void DescribeTaskRecords(reflect::Registry& types);
  void Take(const EditorAssetBase& source, Copying how) override;

  int _editor_area_id = 50000;
  int _editor_task_monster_id = 50000;
};

struct CopyStageTarget : StageRecord<CopyStageTarget> {
  enum class CopyStageType { StrongHold, Copy, Relic };
  static constexpr Key str_EditorType = "copy_editor_type", str_FOOTHOLDTID = "foothold_tid", str_MAPID = "map_id",
                       str_NAME = "strongholdName", str_ROTTYPE = "rot_type", str_MAPSIZE = "map_size",
                       str_HEIGHT = "height";

  void FinishCopy(Copying how);
  void OnDestory() override;

  CopyStageType editor_type = CopyStageType::StrongHold;
  /// -1 is unset.
  int foothold_tid = -1;
  /// The map that the piece is taken from.
  int map_id = 0;
  std::string stronghold_name;
  int rot_type = 0, map_size = 0, height = 0;
  std::vector<Ref<MonsterGroupTarget>> import_monster;
  std::vector<Ref<StageAreaTarget>> import_area;
  std::vector<Ref<StageItemTarget>> import_stageItem;
};

/// As for the task asset, a copy from a source typed as this asset copies like any other.
struct CopyStageAsset : EditorAssetBase {
  /// Each call hands out the next number.
  int editor_copystage_id() { return ++_editor_copystage_id; }
  int editor_stronghold_monster_id() { return ++_editor_stronghold_monster_id; }
  int editor_relice_monster_id() { return ++_editor_relice_monster_id; }
  int editor_stronghold_area_id() { return ++_editor_stronghold_area_id; }
  int editor_relice_area_id() { return ++_editor_relice_area_id; }
  bool CheckData() override;

  std::vector<Ref<CopyStageTarget>> copy_stage_list;

 private:
  friend void DescribeTaskRecords(reflect::Registry& types);
  void Take(const EditorAssetBase& source, Copying how) override;

  int _editor_copystage_id = 0;
  int _editor_stronghold_monster_id = 30000, _editor_relice_monster_id = 40000;
  int _editor_stronghold_area_id = 30000, _editor_relice_area_id = 40000;
};

struct GameArea {
  int id = 0;
  /// Bits of `AreaBaseData::EDataMask`.
  int dataMask = 0;
  std::vector<Vec3> Points;
  Vec3 min, max;
};

struct GameAreaAsset : DataAsset {
  static constexpr std::string_view NAME = "gameArea";

  /// Takes the other's list itself, so that a change of either's areas shows in both; none keeps the areas.
  void CopyFrom(const Ref<GameAreaAsset>& other) {
    if (other) gameArea.ShareWith(other->gameArea);
  }

  SharedList<GameArea> gameArea;
};

void DescribeTaskRecords(reflect::Registry& types);

}  // namespace quorvel
