#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/editor_data.h"

namespace quorvel {

/// `Cell` snaps to a cell's centre and `Point` to a corner.
enum class EPosAlign { Free, Cell, Point };
/// `Axis` snaps to quarter turns.
enum class ERotAlign { Free, Axis };

/// One piece of a compound item.
struct OneStageItem {
  std::string res_name;
  Vec3 pos, scale, rot;
  uint8_t quality_level = 0;
};

/// A placed template: a rock, a tree, a piece of a building.
struct StageItemTarget : StageRecord<StageItemTarget> {
  enum class ECastType { Auto, Force_Off, Force_On, Force_TwoSided };
  enum class EReceiveType { Auto, Force_Off, Force_On };

  static constexpr Key str_POSALIGN = "item_pos_align", str_ROTALIGN = "item_rot_align",
                       str_LOCKHEIGHT = "item_lock_height", str_SCALEENABLE = "item_scale_enable",
                       str_RESNAME = "item_res_name";

  void Assign(const StageItemTarget& from) { AssignExcept(from, &StageItemTarget::sub_item_list); }

  /// Only in exported data.
  std::vector<OneStageItem> sub_item_list;
  EPosAlign item_pos_align = EPosAlign::Free;
  ERotAlign item_rot_align = ERotAlign::Free;
  /// Stands on the terrain.
  bool item_lock_height = false;
  bool item_scale_enable = true;
  bool un_combine = false;
  std::string item_res_name;
  /// How far from the camera it casts and receives shadows; negative follows the quality settings.
  float cast_dis = -1, receive_dis = -1;
  bool use_node_id = false;
  /// The lowest item quality at which it shows.
  int quality_level = 1;
  ECastType cast_shadow = ECastType::Auto;
  EReceiveType receive_shadow = EReceiveType::Auto;
};

struct StageDataItemAsset : EditorAssetBase {
  static constexpr std::string_view NAME = "stageItem";

  void ExportData() override;

  OptionalList<Ref<StageItemTarget>> stageItems;

 private:
  void Take(const EditorAssetBase& source, Copying how) override;
};

/// A position with a facing.
struct Pos {
  uint16_t dir() const { return _dir; }
  /// In whole degrees.
  int rot() const { return _rot; }
  void SetRot(int degrees) { _dir = DirectionByte(_rot = degrees); }

  float x = 0, y = 0, z = 0;

 private:
  friend void DescribeStageItems(reflect::Registry& types);

  int _rot = 0;
  uint16_t _dir = 0;
};

void DescribeStageItems(reflect::Registry& types);

}  // namespace quorvel
