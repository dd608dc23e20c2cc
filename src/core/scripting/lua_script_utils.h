#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// Finds and reads script files, always through the resource manager. Names may leave out ".lua".
class LuaScriptUtils {
 public:
  /// The resource name, or none when the resource manager does not know it. A rooted path is not checked.
  static std::optional<std::string> FindFile(std::string_view name);
  static std::optional<std::string> ReadFile(std::string_view name);
  /// Says where a missing file was looked for.
  static std::string FindFileError(std::string_view name);
};

}  // namespace quorvel
