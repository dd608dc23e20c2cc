/*
 * Copies a stage's placed items, strips them for export and describes them together with `Pos`.
 * The item list is optional, and both methods accept its absence. The description decides which
 * fields are reachable by name and which carry a key for editing.
 */
#include "stage/records/stage_items.h"

#include "stage/records/describe_records.h"

namespace quorvel {

// Clears `baseData` in the records themselves, so whoever else holds the same records loses it
// too.
void StageDataItemAsset::ExportData() {
  for (const Ref<StageItemTarget>& item : Items(stageItems)) item->baseData.reset();
}

void StageDataItemAsset::Take(const EditorAssetBase& source, Copying how) {
  // Without a list in the source, this asset keeps the one it has; an empty list in the source
  // does replace it.
  if (const auto& items = Expect<StageDataItemAsset>(source).stageItems) stageItems = Duplicates(*items, how);
}

void DescribeStageItems(reflect::Registry& types) {
  using T = StageItemTarget;
  using Cast = T::ECastType;
  using Receive = T::EReceiveType;
  types.Enum<EPosAlign::Free, EPosAlign::Cell, EPosAlign::Point>("EPosAlign");
  types.Enum<ERotAlign::Free, ERotAlign::Axis>("ERotAlign");
  types.Enum<Cast::Auto, Cast::Force_Off, Cast::Force_On, Cast::Force_TwoSided>("ECastType");
  types.Enum<Receive::Auto, Receive::Force_Off, Receive::Force_On>("EReceiveType");
  // `sub_item_list` is not described, in keeping with `Assign`, which skips it too. Fields without
  // a key, such as `un_combine`, are registered by name alone.
  DescribeFields<T>(types, "StageItemTarget",
                    {{"item_pos_align", &T::item_pos_align, T::str_POSALIGN},
                     {"item_rot_align", &T::item_rot_align, T::str_ROTALIGN},
                     {"item_lock_height", &T::item_lock_height, T::str_LOCKHEIGHT},
                     {"item_scale_enable", &T::item_scale_enable, T::str_SCALEENABLE},
                     {"un_combine", &T::un_combine},
                     {"item_res_name", &T::item_res_name, T::str_RESNAME},
                     {"cast_dis", &T::cast_dis},
                     {"receive_dis", &T::receive_dis},
                     {"use_node_id", &T::use_node_id},
                     {"quality_level", &T::quality_level},
                     {"cast_shadow", &T::cast_shadow},
                     {"receive_shadow", &T::receive_shadow}});
  DescribeFields<StageDataItemAsset>(types, "StageDataItemAsset", {{"stageItems", &StageDataItemAsset::stageItems}});
  // `Pos` is no keyed record, so the key slot stays empty and the panel attribute follows it. `x`,
  // `y` and `z` are plain fields, while the facing goes through its setter.
  auto pos = DescribeFields<Pos>(types, "Pos",
                                 {{"x", &Pos::x, {}, FloatAttribute("X", "X", 0)},
                                  {"y", &Pos::y, {}, FloatAttribute("Y", "Y", 1)},
                                  {"z", &Pos::z, {}, FloatAttribute("Z", "Z", 2)}});
  // A panel or a file that sets the facing by name recomputes the direction byte with it.
  pos.Property("rot", &Pos::rot, &Pos::SetRot, reflect::kStored)
      .Attribute(DataAttribute(IntAttribute("Rot", "rot", 3)));
  // Stored as a field so that files keep it; scripts only read it, and only `rot` changes it.
  AddFields(pos, {{"dir", &Pos::_dir, {}, {}, reflect::kReadOnly}});
}

}  // namespace quorvel
