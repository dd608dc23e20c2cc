#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "foundation/raw_bytes.h"

namespace quorvel {

/// The game's files by their names in the game (its packs, bundles and data folder), for the code that reads them
/// below the resource layer: the saved settings and the Lua host. The resource manager answers, once the game wires
/// it; until then no file is there.
class GameFiles {
 public:
  struct HookTable {
    /// The bytes of a file, or nothing where there is none.
    Callback<std::optional<RawBytes>(std::string_view name)> read;
    /// Whether a file of that name is there.
    Callback<bool(std::string_view name)> exists;
    /// Where the game's source folders that the run reads first would hold a file of that name; none without them.
    Callback<std::vector<std::string>(std::string_view name)> sourcePaths;
  };
  static HookTable& Hooks();

  static std::optional<RawBytes> Read(std::string_view name);
  static bool Exists(std::string_view name);
  /// In the order that they are read.
  static std::vector<std::string> SourcePaths(std::string_view name);
};

}  // namespace quorvel
