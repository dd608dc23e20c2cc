#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

class ScriptTable;

/// Lists to and from Lua tables.
class ExtentedLuaTable {
 public:
  /// Items 1 to n, read raw, or none for an empty table. Fractions are cut off towards zero.
  static std::optional<std::vector<int>> ToArray_Int(const ScriptTable& table);
  static std::optional<std::vector<std::string>> ToArray_String(const ScriptTable& table);

  static void SetTable(const ScriptTable& table, int key, int value);
  /// Stores `values` as the items from 1 on.
  static void SetTable(const ScriptTable& table, std::span<const int> values);
};

}  // namespace quorvel
