#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/failure.h"

namespace quorvel {

/// A binary heap with the smallest element on top. `Less` orders the elements, and `==` tells them apart.
/// Paths depend on how ties fall: an element stays below an equal parent, and sinks towards the left of equal children.
template <class T, class Less = std::less<T>>
class MinHeap {
 public:
  explicit MinHeap(Less less = {}) : _less(std::move(less)) {}

  bool IsEmpty() const { return _heap.empty(); }
  void Clear() { _heap.clear(); }

  void Add(T item) {
    _heap.push_back(std::move(item));
    AdjustUp(_heap.size() - 1);
  }
  /// Throws when the heap is empty.
  T PopMin() {
    T smallest = std::move(At(_heap, 0));
    if (_heap.size() > 1) _heap.front() = std::move(_heap.back());
    _heap.pop_back();
    AdjustDown(0);
    return smallest;
  }

  bool Contains(const T& t) const { return HasChildValueUnder(0, t); }
  /// Whether `value` is at or below `index`; nothing below a greater element is looked at.
  bool HasChildValueUnder(size_t index, const T& value) const {
    if (!IsValidIndex(index)) return false;
    if (_heap[index] == value) return true;
    if (_less(value, _heap[index])) return false;
    return HasChildValueUnder(GetRightChild(index), value) || HasChildValueUnder(GetLeftChild(index), value);
  }
  /// Restores the order after what `t` is ordered by has changed.
  void OnModify(const T& t) {
    const size_t index = std::find(_heap.begin(), _heap.end(), t) - _heap.begin();
    if (!IsValidIndex(index)) return;
    AdjustUp(index);
    AdjustDown(index);
  }

 private:
  static size_t GetFatherIndex(size_t index) { return (index - 1) / 2; }
  static size_t GetLeftChild(size_t index) { return 2 * index + 1; }
  static size_t GetRightChild(size_t index) { return 2 * index + 2; }
  static bool IsRoot(size_t index) { return index == 0; }
  bool IsValidIndex(size_t index) const { return index < _heap.size(); }
  bool IsLeaf(size_t index) const { return !IsValidIndex(GetLeftChild(index)); }
  void Swap(size_t a, size_t b) { std::swap(_heap[a], _heap[b]); }

  void AdjustUp(size_t index) {
    for (; !IsRoot(index) && _less(_heap[index], _heap[GetFatherIndex(index)]); index = GetFatherIndex(index)) {
      Swap(index, GetFatherIndex(index));
    }
  }
  void AdjustDown(size_t index) {
    while (!IsLeaf(index)) {
      const size_t left = GetLeftChild(index), right = GetRightChild(index);
      const size_t child = IsValidIndex(right) && _less(_heap[right], _heap[left]) ? right : left;
      if (!_less(_heap[child], _heap[index])) return;
      Swap(index, child);
      index = child;
    }
  }

  std::vector<T> _heap;
  [[no_unique_address]] Less _less;
};

}  // namespace quorvel
