#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/ordered_map.h"

namespace quorvel {

/// A list on loan from `ListCache`; null for none.
template <class T>
using PooledList = std::unique_ptr<std::vector<T>>;

/// Lends large temporary lists, to any thread, so that building meshes does not allocate. It slowly trims itself.
class ListCache {
 public:
  static constexpr int MIN_POT2 = 5;
  static constexpr int MAX_POT2 = 13;
  /// While false, every list is new and none is kept.
  static inline bool LIST_CACHE_ENABLE = true;

  /// A list that is out on loan.
  struct ListHandle {
    /// The native frames of the caller, outermost first, joined by "->". A native frame names its function, not a
    /// source file and line, so the function stands for it.
    static std::string GetStackTrace();

    uintptr_t listHashCode = 0;
    int capacity = 0;
    std::string stack;
  };

  /// An empty list: the smallest idle one that is large enough, else the largest one grown, else a new one.
  template <class T>
  static PooledList<T> CreateList(int capacity) {
    if (capacity < 0) Fail<RangeFailure>("A list cannot have a capacity of {}", capacity);
    PooledList<T> list(static_cast<std::vector<T>*>(Take(typeid(T), capacity)));
    if (!list) list = std::make_unique<std::vector<T>>();
    list->reserve(capacity);
    Track(list.get(), list->capacity());
    return list;
  }
  /// Takes the list back and leaves `list` null.
  template <class T>
  static void DestoryList(PooledList<T>& list) {
    if (!list) return;
    list->clear();
    const size_t capacity = list->capacity();
    Keep(typeid(T), capacity, {list.release(), [](void* idle) { delete static_cast<std::vector<T>*>(idle); }});
  }
  /// Leaves in `list` an empty list of at least that capacity: the same one when it is large enough.
  template <class T>
  static void CheckList(PooledList<T>& list, int capacity) {
    if (list && std::cmp_greater_equal(list->capacity(), capacity)) return list->clear();
    DestoryList(list);
    list = CreateList<T>(capacity);
  }

  /// Each element type loses its smallest idle list every five seconds; at most one list goes in a call.
  static void Tick(float deltaTime);
  /// Drops every second idle list, starting with the smallest.
  static void ClearHalfList();
  /// The lists that are out on loan, by `listHashCode`. They are tracked in the editor only.
  static OrderedMap<uintptr_t, ListHandle> Usings();

  /// The size class, from 0 to 8, of the power of two at or above, and at or below, `capacity`.
  static int GetNextIndex(int capacity);
  static int GetLastIndex(int capacity);

  /// Makes the pool. It is called at start-up, since a worker may be the first to borrow.
  static void Prepare();

 private:
  using AnyList = std::unique_ptr<void, void (*)(void*)>;
  struct State;

  /// The caller owns the list; null when there is no idle one.
  static void* Take(const std::type_info& element, size_t capacity);
  static void Keep(const std::type_info& element, size_t capacity, AnyList list);
  static void Track(const void* list, size_t capacity);
};

namespace detail {
void WarnCacheListInUse(const std::type_info& element);
}

/// One reusable list for one owner, borrowed around a piece of work.
template <class T>
class CacheList {
 public:
  static constexpr int DEFAULT_CAPACITY = 16;

  /// Warns, and goes on, when the list is still borrowed.
  std::vector<T>& Begin(int capacity = DEFAULT_CAPACITY) {
    if (std::exchange(_isUsing, true)) detail::WarnCacheListInUse(typeid(T));
    _list.reserve(std::max(capacity, DEFAULT_CAPACITY));
    return _list;
  }
  void End() {
    _list.clear();
    _isUsing = false;
  }
  std::vector<T>& List() { return _list; }

 private:
  std::vector<T> _list;
  bool _isUsing = false;
};

}  // namespace quorvel
