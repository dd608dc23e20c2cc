#pragma once

#include <string>
#include <vector>

namespace quorvel {

/// The macros that stand for script folders in the development loaders' folder lists.
class MacroPath {
 public:
  /// Whether the macros name the compiled scripts instead of their sources.
  static inline bool UseLuaCompile = false;

  /// In each folder, replaces the first of "%Binding%", "%quorvel%", "%ScriptBinding%" and "%Script%" that occurs.
  static void ReplaceMacroPath(std::vector<std::string>& folders);
};

}  // namespace quorvel
