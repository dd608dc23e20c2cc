#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/reflect/type_of.h"

namespace quorvel {

/// A list that copies its items when copied, and that can be made one with another on request: after `ShareWith`,
/// a change through either shows in both, until one of them is given new items.
template <class T>
class SharedList {
 public:
  using value_type = T;

  SharedList() : _items(std::make_shared<std::vector<T>>()) {}
  SharedList(std::vector<T> items) : _items(std::make_shared<std::vector<T>>(std::move(items))) {}
  SharedList(std::initializer_list<T> items) : _items(std::make_shared<std::vector<T>>(items)) {}
  SharedList(const SharedList& other) : SharedList(*other._items) {}
  SharedList(SharedList&& other) : _items(std::exchange(other._items, std::make_shared<std::vector<T>>())) {}
  SharedList& operator=(const SharedList& other) {
    if (this != &other) _items = std::make_shared<std::vector<T>>(*other._items);
    return *this;
  }
  SharedList& operator=(SharedList&& other) {
    if (this != &other) _items = std::exchange(other._items, std::make_shared<std::vector<T>>());
    return *this;
  }

  void ShareWith(const SharedList& other) { _items = other._items; }
  bool IsSharedWith(const SharedList& other) const { return _items == other._items; }

  size_t size() const { return _items->size(); }
  bool empty() const { return _items->empty(); }
  T& operator[](size_t index) { return (*_items)[index]; }
  const T& operator[](size_t index) const { return (*_items)[index]; }
  void resize(size_t count) { _items->resize(count); }
  void push_back(T item) { _items->push_back(std::move(item)); }
  void clear() { _items->clear(); }
  auto begin() { return _items->begin(); }
  auto end() { return _items->end(); }
  auto begin() const { return _items->cbegin(); }
  auto end() const { return _items->cend(); }
  const std::vector<T>& Vector() const { return *_items; }
  operator std::span<const T>() const { return *_items; }
  bool operator==(const SharedList& other) const { return *_items == *other._items; }
  bool operator==(const std::vector<T>& other) const { return *_items == other; }

 private:
  /// Never null.
  std::shared_ptr<std::vector<T>> _items;
};

/// A shared list that may be absent, where that differs from empty.
template <class T>
using OptionalSharedList = std::optional<SharedList<T>>;

/// An absent list reads as an empty one.
template <class T>
std::span<const T> Items(const OptionalSharedList<T>& list) {
  return list ? std::span<const T>(*list) : std::span<const T>();
}

/// `to` becomes `from` itself: absent with it, or one list with it.
template <class T>
void Share(OptionalSharedList<T>& to, const OptionalSharedList<T>& from) {
  if (!from) return to.reset();
  if (!to) to.emplace();
  to->ShareWith(*from);
}

}  // namespace quorvel

namespace quorvel::reflect {
template <class T>
inline constexpr bool kIsList<SharedList<T>> = true;
}  // namespace quorvel::reflect
