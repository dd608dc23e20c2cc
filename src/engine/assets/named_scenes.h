#pragma once

#include <string_view>

#include "engine/reflect/forward.h"

namespace quorvel {

enum class SceneLoadMode {
  /// Destroys all that is not marked to survive, and becomes the active scene.
  Replace,
  Add,
};

/// Scenes that are loaded by name. A scene is a template whose root's children become roots: the built-in asset
/// "scenes/<name>", or else the file "scenes/<name>.scene" of an open bundle or folder.
class NamedScenes {
 public:
  /// False, after a logged error, when there is no such scene.
  static bool Load(std::string_view name, SceneLoadMode mode);
  /// Destroys the objects of the oldest loaded scene of that name at the end of the frame.
  /// False, after a logged error, when none is loaded.
  static bool Unload(std::string_view name);
  static bool IsLoaded(std::string_view name);
};

void DescribeSceneLoadMode(reflect::Registry& types);

}  // namespace quorvel
