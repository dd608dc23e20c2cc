#pragma once

#include "engine/base/math/color.h"

namespace quorvel {

/// The colours of the editor's markers.
struct EditorColorHelper {
  static constexpr Color COL_DEFAULT{0, 1, 0, 1};
  static constexpr Color COL_SEL{1, 1, 0, 1};
  static constexpr Color COL_ERR{1, 0, 0, 1};
};

struct EditorDrawHelper {
  static constexpr int POINT_SIZE = 10;
};

}  // namespace quorvel
