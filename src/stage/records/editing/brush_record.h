#pragma once

#include "engine/base/math/color.h"
#include "stage/records/editor_data.h"

namespace quorvel {

/// What the editor's scattering brushes have in common.
template <class Self>
struct BrushRecord : StageRecord<Self> {
  static constexpr std::string_view str_BRUSHID = "brush_id", str_NAME = "name", str_COLOR = "color";

  void OnIdentified() { brush_id = this->DataID(); }

  int brush_id = 0;
  std::string brush_name;
  Color brush_color{1, 0, 0};
};

/// One thing that such a brush scatters.
template <class Self>
struct BrushEntryRecord : StageRecord<Self> {
  /// Host editors use the misspelt key.
  static constexpr std::string_view str_BRUSHID = "brush_id", str_SHOW = "show", str_MINSCALE = "min_sacle",
                                    str_MAXSCALE = "max_scale";

  void OnIdentified() { brush_id = this->DataID(); }
  void Assign(const Self& from) { this->AssignExcept(from, &Self::show); }

  int brush_id = 0;
  bool show = false;
  float min_scale = 1, max_scale = 1;
};

}  // namespace quorvel
