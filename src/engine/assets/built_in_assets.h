#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// The assets that are part of the program, and so are there before any game data is. They go by a path without
/// extension, in any letter case; saved files refer to one as "builtin:<path>". A later addition replaces an earlier.
class BuiltInAssets {
 public:
  static constexpr std::string_view kPrefix = "builtin:";

  /// `make` runs on the first load, and again when the asset was unloaded as unused.
  static void Add(std::string_view path, std::function<Ref<Asset>()> make);
  /// `file` has the extension that picks its importer.
  static void AddFile(std::string_view file, std::string bytes);
  /// Adds every file below `folder` that has an importer; a missing folder adds nothing.
  static void AddFolder(std::string_view folder);

  static bool Contains(std::string_view path);
  /// None when there is no such asset. A built-in template is never unloaded, so a handle on its root stays good.
  static Ref<Asset> Load(std::string_view path);
  template <class T>
  static Ref<T> Load(std::string_view path) {
    return Load(path).template As<T>();
  }
};

void DescribeBuiltInAssets(reflect::Registry& types);

}  // namespace quorvel
