#pragma once

#include <algorithm>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/failure.h"

namespace quorvel {

/// A growable array with its storage in the open. It doubles from 32 slots and keeps them when cleared.
template <class T>
class BetterList {
 public:
  /// Above 0 when `left` must come after `right`.
  using CompareFunc = std::function<int(const T& left, const T& right)>;

  /// Reads the size afresh at each step, so the list may change during a walk.
  template <class List>
  struct Enumerator {
    List* list;
    int index = 0;

    auto& operator*() const { return (*list)[index]; }
    void operator++() { ++index; }
    bool operator==(std::default_sentinel_t) const { return index >= list->size; }
  };

  int Size() const { return size; }
  int Count() const { return size; }
  /// Checked against the storage, not against `size`.
  T& operator[](int index) { return At(buffer, index); }
  const T& operator[](int index) const { return At(buffer, index); }
  Enumerator<BetterList> begin() { return {this}; }
  Enumerator<const BetterList> begin() const { return {this}; }
  std::default_sentinel_t end() const { return {}; }

  void Reserve(int miniCapacity) {
    int64_t length = buffer.empty() ? kFirstLength : std::ssize(buffer);
    while (length < miniCapacity) length *= 2;
    buffer.resize(length);
  }
  /// Keeps the storage, and what is in it.
  void Clear() { size = 0; }
  void Release() {
    size = 0;
    buffer = std::vector<T>();
  }

  void Add(T item) { Insert(size, std::move(item)); }
  /// Adds the first `count` items, or nothing when there are fewer.
  void AddRange(std::span<const T> items, int count) {
    if (count <= 0 || std::ssize(items) < count) return;
    // The items may be this list's own, which growing would move.
    std::vector<T> added(items.begin(), items.begin() + count);
    Reserve(size + count);
    std::ranges::move(added, buffer.begin() + size);
    size += count;
  }
  /// An index outside the list appends.
  void Insert(int index, T item) {
    if (size == std::ssize(buffer)) _AllocateMore();
    At(buffer, size) = std::move(item);
    if (Holds(index)) std::rotate(buffer.begin() + index, buffer.begin() + size, buffer.begin() + size + 1);
    ++size;
  }

  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  /// -1 when it is not there.
  int IndexOf(const T& item) const {
    for (int i = 0; i < size; ++i) {
      if ((*this)[i] == item) return i;
    }
    return -1;
  }
  bool Remove(const T& item) {
    const int index = IndexOf(item);
    RemoveAt(index);
    return index >= 0;
  }
  /// Ignores an index outside the list.
  void RemoveAt(int index) {
    if (!Holds(index)) return;
    const std::span<T> used = Used();
    std::rotate(used.begin() + index, used.begin() + index + 1, used.end());
    Pop();
  }
  /// The default value when the list is empty.
  T Pop() { return size > 0 ? std::exchange((*this)[--size], T()) : T(); }

  /// The storage itself, cut to size; good until the list next grows.
  std::span<T> ToArray() {
    Trim();
    return buffer;
  }
  /// Stable, and safe with a comparer that is no strict order.
  void Sort(const CompareFunc& comparer) {
    int start = 0;
    for (bool swapped = true; std::exchange(swapped, false);) {
      for (int i = start; i < size - 1; ++i) {
        if (comparer((*this)[i], (*this)[i + 1]) > 0) {
          std::swap((*this)[i], (*this)[i + 1]);
          swapped = true;
        } else if (!swapped) {
          start = std::max(i - 1, 0);
        }
      }
    }
  }

  /// The slots; the first `size` are in use.
  std::vector<T> buffer;
  int size = 0;

 private:
  static constexpr int64_t kFirstLength = 32;

  bool Holds(int index) const { return index >= 0 && index < size; }
  std::span<T> Used() { return {buffer.data(), &At(buffer, size - 1) + 1}; }
  void _AllocateMore() { buffer.resize(std::max(std::ssize(buffer) * 2, kFirstLength)); }
  void Trim() {
    buffer.resize(size);
    buffer.shrink_to_fit();
  }
};

}  // namespace quorvel
