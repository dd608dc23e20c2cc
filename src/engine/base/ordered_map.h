#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/failure.h"

namespace quorvel {

namespace detail {

/// The type that a key is looked up by: text needs no copy.
template <class Key>
using KeyView = std::conditional_t<std::is_same_v<Key, std::string>, std::string_view, Key>;

template <class Key>
[[noreturn]] void FailKey(std::string_view problem, const Key& key) {
  if constexpr (std::is_arithmetic_v<Key> || std::is_same_v<Key, std::string_view>) {
    Fail<KeyFailure>("{}: {}", problem, key);
  } else {
    Fail<KeyFailure>("{}", problem);
  }
}

}  // namespace detail

/// A hash map that is walked in the order of its places: a new entry takes the place freed last, else a new last one.
///
/// It may be changed while it is walked, and a reference to an entry stays good until that entry is removed. Places are
/// kept for reuse, so a map that has reached its size allocates nothing more.
template <class Key, class Value, class Hash = std::hash<detail::KeyView<Key>>>
class OrderedMap {
 public:
  using key_type = Key;
  using mapped_type = Value;
  /// The key must not be changed through an iterator.
  using value_type = std::pair<Key, Value>;
  using Lookup = const detail::KeyView<Key>&;

  template <class Map, class Entry>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<Entry>;
    using difference_type = std::ptrdiff_t;
    using pointer = Entry*;
    using reference = Entry&;

    Iterator() = default;
    Iterator(Map* map, uint32_t from) : _map(map), _place(map->NextTaken(from)) {}
    Entry& operator*() const { return *_map->_places[_place]->entry; }
    Entry* operator->() const { return &**this; }
    Iterator& operator++() { return *this = Iterator(_map, _place + 1); }
    Iterator operator++(int) { return std::exchange(*this, Iterator(_map, _place + 1)); }
    bool operator==(const Iterator& other) const { return _place == other._place; }

   private:
    Map* _map = nullptr;
    uint32_t _place = kNone;
  };
  using iterator = Iterator<OrderedMap, value_type>;
  using const_iterator = Iterator<const OrderedMap, const value_type>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, value] : entries) Add(key, value);
  }
  OrderedMap(const OrderedMap& other) {
    for (const auto& [key, value] : other) Insert(key, value);
  }
  OrderedMap(OrderedMap&& other) noexcept { Swap(other); }
  OrderedMap& operator=(OrderedMap other) noexcept {
    Swap(other);
    return *this;
  }

  int Count() const { return static_cast<int>(_count); }
  size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {}; }

  bool Contains(Lookup key) const { return FindPlace(key) != nullptr; }
  /// The key's value, or null.
  Value* Find(Lookup key) {
    Place* place = FindPlace(key);
    return place ? &place->entry->second : nullptr;
  }
  const Value* Find(Lookup key) const { return const_cast<OrderedMap*>(this)->Find(key); }
  /// Throws when the key is missing.
  Value& At(Lookup key) {
    Value* value = Find(key);
    if (!value) detail::FailKey("Missing key", key);
    return *value;
  }
  const Value& At(Lookup key) const { return const_cast<OrderedMap*>(this)->At(key); }
  /// A copy of the key's value, or `fallback`.
  Value GetOr(Lookup key, Value fallback = Value()) const {
    const Value* value = Find(key);
    return value ? *value : std::move(fallback);
  }

  /// Throws when the key is there already.
  Value& Add(Lookup key, Value value) {
    if (Contains(key)) detail::FailKey("Duplicate key", key);
    return Insert(key, std::move(value));
  }
  /// Answers false, and changes nothing, when the key is there already.
  bool TryAdd(Lookup key, Value value) {
    if (Contains(key)) return false;
    Insert(key, std::move(value));
    return true;
  }
  /// Adds or replaces; a replaced entry keeps its place.
  Value& Set(Lookup key, Value value) {
    Value* present = Find(key);
    return present ? *present = std::move(value) : Insert(key, std::move(value));
  }
  /// The key's value, added as a default one when missing.
  Value& operator[](Lookup key) {
    Value* present = Find(key);
    return present ? *present : Insert(key);
  }

  bool Remove(Lookup key) { return Extract(key).has_value(); }
  /// Removes the key and hands over its value, if it was there.
  std::optional<Value> Take(Lookup key) {
    std::optional<value_type> entry = Extract(key);
    return entry ? std::optional<Value>(std::move(entry->second)) : std::nullopt;
  }
  /// Removes the entries for which `test(key, value)` holds and answers how many.
  template <class Test>
  int RemoveIf(Test test) {
    int removed = 0;
    for (auto& [key, value] : *this) removed += test(std::as_const(key), value) && Remove(key);
    return removed;
  }
  void Clear() {
    // Emptied before any value is freed, since a destructor may come back here.
    auto places = std::move(_places);
    const uint32_t used = std::exchange(_used, 0);
    _buckets.assign(_buckets.size(), nullptr);
    _freed = nullptr;
    _count = 0;
    for (uint32_t i = 0; i < used; ++i) places[i]->entry.reset();
    if (_places.empty()) _places = std::move(places);
  }

  /// Copies, for a walk that must not see later changes.
  std::vector<Key> Keys() const {
    std::vector<Key> keys;
    keys.reserve(_count);
    for (const auto& entry : *this) keys.push_back(entry.first);
    return keys;
  }
  std::vector<Value> Values() const {
    std::vector<Value> values;
    values.reserve(_count);
    for (const auto& entry : *this) values.push_back(entry.second);
    return values;
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Place {
    Place* next = nullptr;  // in its bucket, or among the freed places
    uint32_t hash = 0;
    std::optional<value_type> entry;
  };

  // Mixed, because the standard hash of a number or an address is the number itself.
  static uint32_t HashOf(Lookup key) { return static_cast<uint32_t>(Hash{}(key)*0x9E3779B97F4A7C15u >> 32); }
  size_t BucketOf(uint32_t hash) const { return uint64_t{hash} * _buckets.size() >> 32; }

  uint32_t NextTaken(uint32_t from) const {
    while (from < _used && !_places[from]->entry) ++from;
    return from < _used ? from : kNone;
  }
  Place* FindPlace(Lookup key) const {
    if (_count == 0) return nullptr;
    const uint32_t hash = HashOf(key);
    Place* place = _buckets[BucketOf(hash)];
    while (place && !(place->hash == hash && place->entry->first == key)) place = place->next;
    return place;
  }
  void Link(Place* place) { place->next = std::exchange(_buckets[BucketOf(place->hash)], place); }
  void Grow() {
    _buckets.assign(_buckets.empty() ? 8 : _buckets.size() * 2, nullptr);
    for (uint32_t i = NextTaken(0); i != kNone; i = NextTaken(i + 1)) Link(_places[i].get());
  }
  template <class... Args>
  Value& Insert(Lookup key, Args&&... args) {
    if (_count == _buckets.size()) Grow();
    if (!_freed && _used == _places.size()) _places.push_back(std::make_unique<Place>());
    Place* place = _freed ? std::exchange(_freed, _freed->next) : _places[_used++].get();
    place->entry.emplace(Key(key), Value(std::forward<Args>(args)...));
    place->hash = HashOf(key);
    Link(place);
    ++_count;
    return place->entry->second;
  }
  std::optional<value_type> Extract(Lookup key) {
    Place* place = FindPlace(key);
    if (!place) return std::nullopt;
    Place** link = &_buckets[BucketOf(place->hash)];
    while (*link != place) link = &(*link)->next;
    *link = place->next;
    place->next = std::exchange(_freed, place);
    --_count;
    std::optional<value_type> entry = std::move(place->entry);
    place->entry.reset();
    return entry;
  }
  void Swap(OrderedMap& other) noexcept {
    _places.swap(other._places);
    _buckets.swap(other._buckets);
    std::swap(_freed, other._freed);
    std::swap(_used, other._used);
    std::swap(_count, other._count);
  }

  std::vector<std::unique_ptr<Place>> _places;
  std::vector<Place*> _buckets;
  Place* _freed = nullptr;
  uint32_t _used = 0;
  uint32_t _count = 0;
};

/// A map by text, looked up without copying the key.
template <class Value>
using StringMap = OrderedMap<std::string, Value>;

/// A set with the order and the guarantees of `OrderedMap`.
template <class Key, class Hash = std::hash<detail::KeyView<Key>>>
class OrderedSet {
  using Map = OrderedMap<Key, bool, Hash>;

 public:
  using key_type = Key;
  using value_type = Key;
  using Lookup = typename Map::Lookup;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Key;
    using difference_type = std::ptrdiff_t;
    using pointer = const Key*;
    using reference = const Key&;

    Iterator() = default;
    explicit Iterator(typename Map::const_iterator at) : _at(at) {}
    const Key& operator*() const { return _at->first; }
    const Key* operator->() const { return &_at->first; }
    Iterator& operator++() { return *this = Iterator(std::next(_at)); }
    Iterator operator++(int) { return Iterator(_at++); }
    bool operator==(const Iterator&) const = default;

   private:
    typename Map::const_iterator _at;
  };
  using iterator = Iterator;
  using const_iterator = Iterator;

  OrderedSet() = default;
  OrderedSet(std::initializer_list<Key> keys) {
    for (const Key& key : keys) Add(key);
  }

  int Count() const { return _map.Count(); }
  size_t size() const { return _map.size(); }
  bool empty() const { return _map.empty(); }
  Iterator begin() const { return Iterator(_map.begin()); }
  Iterator end() const { return {}; }

  bool Contains(Lookup key) const { return _map.Contains(key); }
  /// Answers false when the key is there already.
  bool Add(Lookup key) { return _map.TryAdd(key, true); }
  bool Remove(Lookup key) { return _map.Remove(key); }
  template <class Test>
  int RemoveIf(Test test) {
    return _map.RemoveIf([&](const Key& key, bool) { return test(key); });
  }
  void Clear() { _map.Clear(); }
  /// A copy, for a walk that must not see later changes.
  std::vector<Key> Keys() const { return _map.Keys(); }

 private:
  Map _map;
};

using StringSet = OrderedSet<std::string>;

}  // namespace quorvel
