#include "core/scripting/extented_lua_table.h"

#include "engine/script/script_reference.h"

namespace quorvel {
namespace {

template <class T>
std::optional<std::vector<T>> ToArray(const ScriptTable& table) {
  const int length = table.Length();
  if (length < 1) return std::nullopt;
  std::vector<T> items;
  for (int i = 1; i <= length; ++i) items.push_back(table.RawGet<T>(i));
  return items;
}

}  // namespace

std::optional<std::vector<int>> ExtentedLuaTable::ToArray_Int(const ScriptTable& table) { return ToArray<int>(table); }

std::optional<std::vector<std::string>> ExtentedLuaTable::ToArray_String(const ScriptTable& table) {
  return ToArray<std::string>(table);
}

void ExtentedLuaTable::SetTable(const ScriptTable& table, int key, int value) { table.Set(key, value); }

void ExtentedLuaTable::SetTable(const ScriptTable& table, std::span<const int> values) {
  int key = 0;
  for (const int value : values) table.Set(++key, value);
}

}  // namespace quorvel
