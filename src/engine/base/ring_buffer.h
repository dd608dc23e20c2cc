/*
 * Keeps the elements in a vector used as a circle: `_first` is the slot of the front, and the
 * `_count` slots from there on, wrapping past the end, are in use. Pushes call `MakeRoom` before
 * they pick a slot, while indexed reads and pops go through `CheckedSlot`, so a pop from an empty
 * buffer fails before anything changes. Growth moves the elements to a new block, which ends
 * references into the old one.
 */
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/failure.h"

namespace quorvel {

/// A double-ended queue in one block that only grows. Reading or popping outside it throws.
template <class T>
class RingBuffer {
 public:
  using value_type = T;

  template <class Buffer>
  struct Iterator {
    Buffer* buffer;
    size_t index;

    auto& operator*() const { return (*buffer)[index]; }
    void operator++() { ++index; }
    // Held against the present size, so the buffer may shrink during a walk.
    bool operator==(const Iterator&) const { return index >= buffer->size(); }
  };

  RingBuffer() = default;
  explicit RingBuffer(size_t capacity) : _items(capacity) {}
  RingBuffer(const RingBuffer&) = default;
  RingBuffer(RingBuffer&& other) noexcept { Swap(other); }
  RingBuffer& operator=(RingBuffer other) noexcept {
    Swap(other);
    return *this;
  }

  int Count() const { return static_cast<int>(_count); }
  size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  Iterator<RingBuffer> begin() { return {this, 0}; }
  Iterator<RingBuffer> end() { return {this, _count}; }
  Iterator<const RingBuffer> begin() const { return {this, 0}; }
  Iterator<const RingBuffer> end() const { return {this, _count}; }

  /// Index 0 is the front.
  T& operator[](size_t index) { return _items[CheckedSlot(index)]; }
  const T& operator[](size_t index) const { return _items[CheckedSlot(index)]; }
  T& Front() { return (*this)[0]; }
  const T& Front() const { return (*this)[0]; }
  // On an empty buffer `_count - 1` wraps to the largest `size_t`, which `CheckedSlot` refuses.
  T& Back() { return (*this)[_count - 1]; }
  const T& Back() const { return (*this)[_count - 1]; }
  bool Contains(const T& item) const {
    for (const T& held : *this) {
      if (held == item) return true;
    }
    return false;
  }

  // The item comes by value, so a copy of an element held here stays whole while `MakeRoom` moves
  // the rest.
  void PushBack(T item) {
    MakeRoom();
    _items[Slot(_count++)] = std::move(item);
  }
  void PushFront(T item) {
    MakeRoom();
    // One slot before the front: of 8 slots, a front at 3 gives 3 + 7 - 8 = 2, and one at 0 gives
    // 7.
    _first = Slot(_items.size() - 1);
    ++_count;
    _items[_first] = std::move(item);
  }
  T PopFront() {
    // A fresh `T` takes the slot, so what the element owned does not live on in an unused slot.
    T item = std::exchange(Front(), T());
    _first = Slot(1);
    --_count;
    return item;
  }
  T PopBack() {
    T item = std::exchange(Back(), T());
    --_count;
    return item;
  }
  void Clear() {
    while (!empty()) PopFront();
  }

 private:
  size_t Slot(size_t index) const {
    const size_t slot = _first + index;
    return slot < _items.size() ? slot : slot - _items.size();
  }
  size_t CheckedSlot(size_t index) const {
    if (index >= _count) FailIndex(static_cast<int64_t>(index), _count);
    return Slot(index);
  }
  void MakeRoom() {
    if (_count < _items.size()) return;
    std::vector<T> grown(_count < 4 ? 8 : _count * 2);
    // Unrolled from the front on, which is why `_first` restarts at 0.
    for (size_t i = 0; i < _count; ++i) grown[i] = std::move(_items[Slot(i)]);
    _items = std::move(grown);
    _first = 0;
  }
  void Swap(RingBuffer& other) noexcept {
    _items.swap(other._items);
    std::swap(_first, other._first);
    std::swap(_count, other._count);
  }

  std::vector<T> _items;
  size_t _first = 0;
  size_t _count = 0;
};

}  // namespace quorvel
