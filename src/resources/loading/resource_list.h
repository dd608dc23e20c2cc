#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

/// Resources by name, with a shorter list of those that need a per-frame update.
/// `T` has `ResourceName`, `Priority`, `SetPriority` and `NeedUpdate`.
template <class T>
class ResourceList {
 public:
  /// For a name that is listed already, only the updating list may change.
  void Add(const Ref<T>& entry) {
    const bool isNew = _dic.TryAdd(entry->ResourceName(), entry);
    if (isNew) _data.push_back(entry);
    if (entry->NeedUpdate() && (isNew || std::ranges::find(_updatingData, entry) == _updatingData.end())) {
      _updatingData.push_back(entry);
    }
  }
  /// Leaves a successor of the same name alone.
  void Remove(Ref<T> entry) {
    if (TryGetValue(entry->ResourceName()) == entry) _dic.Remove(entry->ResourceName());
    std::erase(_data, entry);
    std::erase(_updatingData, entry);
  }
  void Clear() {
    _dic.Clear();
    _data.clear();
    _updatingData.clear();
  }

  /// None for an unknown name.
  Ref<T> TryGetValue(std::string_view name) const { return _dic.GetOr(name); }
  bool HasKey(std::string_view name) const { return _dic.Contains(name); }
  int Count() const { return static_cast<int>(_data.size()); }

  /// Whether the priority changed; the list is not sorted again.
  bool ResetPriority(std::string_view name, uint8_t priority) {
    const Ref<T> entry = TryGetValue(name);
    if (!entry || entry->Priority() == priority) return false;
    entry->SetPriority(priority);
    return true;
  }
  /// Orders the list of all entries, highest priority first.
  void Sort() {
    std::ranges::stable_sort(_data, std::greater(), [](const Ref<T>& entry) { return entry->Priority(); });
  }
  void TrimUpdating() {
    std::erase_if(_updatingData, [](const Ref<T>& entry) { return !entry->NeedUpdate(); });
  }

  /// The lists themselves: walk them by index when they may grow meanwhile.
  const std::vector<Ref<T>>& GetAllEnumerator() const { return _data; }
  const std::vector<Ref<T>>& GetUpdatingEnumerator() const { return _updatingData; }
  void ShowDebugInfo() const { Log::Info("ShowDebugInfo {0}\n", Count()); }

 private:
  std::vector<Ref<T>> _data;
  std::vector<Ref<T>> _updatingData;
  StringMap<Ref<T>> _dic;
};

}  // namespace quorvel
