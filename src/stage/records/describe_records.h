// Description helpers shared by the sources of the record families, which describe their classes with them.
#pragma once

#include "engine/reflect/registry.h"
#include "stage/records/editing/data_attribute.h"
#include "stage/records/editor_data.h"

namespace quorvel {

/// On a field: the key by which `EditorData::SetData` reaches it.
struct DataKey {
  std::string_view key;
};

/// One stored field, with its key and its panel descriptor where it has them.
struct FieldRow {
  const char* name;
  reflect::detail::FieldPlace field;
  std::string_view key = {};
  std::optional<DataAttribute> panel = {};
  reflect::Marks marks = reflect::kNoMarks;
};

template <class T>
reflect::ClassBuilder<T> AddFields(reflect::ClassBuilder<T> type, std::initializer_list<FieldRow> rows) {
  for (const FieldRow& row : rows) {
    type.Field(row.name, row.field, row.marks);
    if (!row.key.empty()) type.Attribute(DataKey{row.key});
    if (row.panel) type.Attribute(*row.panel);
  }
  return type;
}

/// Describes a class, or a struct, that consists of `rows`.
template <class T>
reflect::ClassBuilder<T> DescribeFields(reflect::Registry& types, std::string_view name,
                                        std::initializer_list<FieldRow> rows) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return AddFields(types.Class<T>(name), rows);
  } else {
    return AddFields(types.Struct<T>(name), rows);
  }
}

/// The fields of a `BrushRecord`.
template <class T>
reflect::ClassBuilder<T> DescribeBrush(reflect::Registry& types, std::string_view name) {
  return DescribeFields<T>(types, name,
                           {{"brush_id", &T::brush_id, T::str_BRUSHID},
                            {"brush_name", &T::brush_name, T::str_NAME},
                            {"brush_color", &T::brush_color, T::str_COLOR}});
}

/// The fields of a `BrushEntryRecord`.
template <class T>
reflect::ClassBuilder<T> DescribeBrushEntry(reflect::Registry& types, std::string_view name) {
  return DescribeFields<T>(types, name,
                           {{"brush_id", &T::brush_id, T::str_BRUSHID},
                            {"show", &T::show, T::str_SHOW},
                            {"min_scale", &T::min_scale, T::str_MINSCALE},
                            {"max_scale", &T::max_scale, T::str_MAXSCALE}});
}

/// The fields of a `SpawnSettings`; their places in the panel count on from `index`.
template <class T>
reflect::ClassBuilder<T> AddSpawnFields(reflect::ClassBuilder<T> type, int index) {
  return AddFields(
      type, {{"npc_tid", &T::npc_tid, T::str_NPCTID, LableAttribute("npc模板id", "单体npc模板id,npc_tid", 1)},
             {"level", &T::level, T::str_LEVEL, IntAttribute("等级", "level", index)},
             {"reset_time", &T::reset_time, T::str_RESETTIME, IntAttribute("重置时间", "分钟, reset_time", index + 1)},
             {"time_id", &T::time_id, T::str_TIMEID, IntAttribute("重置时间模板id", "time_id", index + 2)},
             {"ctrl_tid", &T::ctrl_tid, T::str_CTRLTID, IntAttribute("控制器id", "0表示场景启动则刷怪", index + 3)}});
}

}  // namespace quorvel
