// Monsters that are painted over the ground, patch by patch, and their brushes.
#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/editing/brush_record.h"
#include "stage/records/spawns/monster_groups.h"

namespace quorvel {

struct CellMonsterPointData : StageRecord<CellMonsterPointData> {
  static constexpr Key str_NPCID = "npc_id";

  int npc_id = -1;
};

/// What one brush has painted on one layer of one patch.
struct CellMonsterTarget : StageRecord<CellMonsterTarget> {
  static constexpr Key str_BRUSHID = "brush_id", str_LAYER = "layer", str_POINTLIST = "point_list";

  void FinishCopy(Copying how) { AdoptDuplicates(point_list, how); }
  void OnDestory() override;

  int brush_id = -1;
  int layer = -1;
  std::vector<Ref<CellMonsterPointData>> point_list;

 private:
  void ChangeList(Key key, const Value& value, ListChange change) override {
    ChangeOnlyList(point_list, str_POINTLIST, key, value, change);
  }
};

/// The paintings of one patch.
struct CellMonsterGroupTarget : StageRecord<CellMonsterGroupTarget> {
  static constexpr Key str_MONSTERLIST = "monster_list";

  void FinishCopy(Copying how) { monster_list = Duplicates(monster_list, how); }
  void OnDestory() override;

  std::vector<Ref<CellMonsterTarget>> monster_list;

 private:
  void ChangeList(Key key, const Value& value, ListChange change) override {
    ChangeOnlyList(monster_list, str_MONSTERLIST, key, value, change);
  }
};

struct CellMonsterAsset : EditorAssetBase {
  /// By patch index.
  OptionalList<Ref<CellMonsterGroupTarget>> index_monster_lists;

 private:
  void Take(const EditorAssetBase& source, Copying how) override;
};

struct CellMonsterBrushData : BrushEntryRecord<CellMonsterBrushData>, SpawnSettings {
  static constexpr Key str_PROPORTION = "proportion";

  /// A host editor hears the copy as edits.
  void FinishCopy(Copying);

  /// Its share, up to 1; a negative one is stored as 0.1.
  float proportion = 1;

 private:
  void SetDataReal(Key key, const Value& value) override;
};

struct CellMonsterBrushTarget : BrushRecord<CellMonsterBrushTarget> {
  static constexpr Key str_MASK = "mask", str_MONSTERLIST = "monster_list";

  void FinishCopy(Copying how) { AdoptDuplicates(monster_list, how); }
  void OnDestory() override;

  /// The editor mask bits of the cells that it paints on.
  int brush_mask = 0;
  std::vector<Ref<CellMonsterBrushData>> monster_list;

 private:
  void ChangeList(Key key, const Value& value, ListChange change) override {
    ChangeOnlyList(monster_list, str_MONSTERLIST, key, value, change);
  }
};

struct CellMonsterBrushAsset : EditorAssetBase {
  /// Each call hands out the next number.
  int editor_brush_monster_id() { return ++_editor_brush_monster_id; }
  bool CheckData() override;

  std::vector<Ref<CellMonsterBrushTarget>> monster_brush_list;
  std::array<std::string, 10> monster_layer;
  std::array<int, 64> texture_mask{};
  std::array<bool, 64> texture_mask_status{};

 private:
  friend void DescribeCellMonsters(reflect::Registry& types);
  void Take(const EditorAssetBase& source, Copying how) override;

  int _editor_brush_monster_id = 0;
};

void DescribeCellMonsters(reflect::Registry& types);

}  // namespace quorvel
