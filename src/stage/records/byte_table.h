// Tables of meshes and materials that exported data addresses by one byte.
#pragma once

#include <algorithm>

#include "engine/base/log.h"
#include "stage/records/editor_data.h"

namespace quorvel {

class Material;

inline constexpr uint8_t kNoTableEntry = 255;

using MaterialTable = OptionalList<Ref<Material>>;

/// The index of the first entry that `matches`, else that of `item`, appended. A full table is logged and gives none.
template <class T, class Matches>
uint8_t FindOrAppend(std::vector<Ref<T>>& table, const Ref<T>& item, Matches matches) {
  if (!item) return kNoTableEntry;
  const size_t index = std::ranges::find_if(table, matches) - table.begin();
  if (index >= kNoTableEntry) {
    Log::Error("A stage's table of meshes or materials is full: it holds at most 255");
    return kNoTableEntry;
  }
  if (index == table.size()) table.push_back(item);
  return static_cast<uint8_t>(index);
}

inline uint8_t AddToTable(MaterialTable& table, const Ref<Material>& material) {
  if (material && !table) table.emplace();
  return material ? FindOrAppend(*table, material, [&](const auto& entry) { return entry == material; })
                  : kNoTableEntry;
}

inline Ref<Material> GetFromTable(const MaterialTable& table, uint8_t index) {
  return index < Items(table).size() ? (*table)[index] : nullptr;
}

}  // namespace quorvel
