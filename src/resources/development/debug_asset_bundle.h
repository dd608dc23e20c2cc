#pragma once

#include <string_view>

#include "engine/reflect/forward.h"

namespace quorvel {

/// Reports on the loaded assets and bundles; each goes to the engine's log as one text.
class DebugAssetBundle {
 public:
  /// Whether the name belongs to one of the atlases that are worth following.
  static bool Trace(std::string_view rn);
  /// Lists those whose names contain `name`.
  static void FindAssetOrBundle(std::string_view name);
  /// What the first of them holds, and who holds it.
  static void GetDebugInfo(std::string_view name);
};

void DescribeDebugAssetBundle(reflect::Registry& types);

}  // namespace quorvel
