#pragma once

#include <fmt/format.h>

#include <functional>
#include <list>

#include "engine/base/ordered_map.h"
#include "engine/base/text/text.h"
#include "foundation/console.h"
#include "foundation/disposable.h"

namespace quorvel {

/// A map of bounded size that forgets the entry used longest ago. Every lookup that finds its key is a use and a hit.
/// Only `Clear` disposes values. A key that is an empty reference is never stored.
template <class TKey, class TValue>
class LruCache {
 public:
  using CacheItem = std::pair<TKey, TValue>;
  using Lookup = const detail::KeyView<TKey>&;

  /// A capacity of 0 still keeps one entry.
  explicit LruCache(int capacity) : _capacity(capacity) {
    if (capacity < 0) Fail<RangeFailure>("capacity should be greater than 0.");
  }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  int Count() const { return _dict.Count(); }
  /// Hits among hits and additions.
  float HitRate() const { return _hitCount < 1 ? 0 : _hitCount / static_cast<float>(_hitCount + _addCount); }

  /// The value, or null; good until the next change.
  TValue* TryGetValue(Lookup key) {
    const Node* node = _dict.Find(key);
    if (!node) return nullptr;
    SetRecentEntry(*node);
    ++_hitCount;
    return &(*node)->second;
  }
  bool ContainsKey(Lookup key) { return TryGetValue(key) != nullptr; }
  /// Throws for a missing key.
  TValue& At(Lookup key) {
    TValue* value = TryGetValue(key);
    if (!value) Fail<KeyFailure>("key ={}", TextOf(key));
    return *value;
  }

  /// A full cache first forgets its eldest entry. A key that is still there then throws.
  void Add(TKey key, TValue value) {
    if (IsNone(key)) return;
    // The eldest entry's node is used again, so a full cache allocates nothing.
    std::list<CacheItem> spare;
    if (Count() >= _capacity && !_cacheList.empty()) {
      _dict.Remove(_cacheList.front().first);
      spare.splice(spare.end(), _cacheList, _cacheList.begin());
    }
    if (const Node* present = _dict.Find(key)) FailDuplicate(**present, value);
    if (spare.empty()) {
      spare.emplace_back(std::move(key), std::move(value));
    } else {
      spare.front() = {std::move(key), std::move(value)};
    }
    _dict.Add(spare.front().first, spare.begin());
    _cacheList.splice(_cacheList.end(), spare);
    ++_addCount;
  }
  /// Replaces or adds.
  void Set(TKey key, TValue value) {
    if (IsNone(key)) Fail<NullFailure>("key is null");
    if (TValue* present = TryGetValue(key)) {
      *present = std::move(value);
    } else {
      Add(std::move(key), std::move(value));
    }
  }
  bool Remove(Lookup key) {
    const std::optional<Node> node = _dict.Take(key);
    if (node) _cacheList.erase(*node);
    return node.has_value();
  }
  /// Disposes the values, in the order of `Items`, up to the first that is not disposable.
  void Clear() {
    if constexpr (requires(TValue value) { value.template As<IDisposable>(); }) {
      for (const TValue& value : Values()) {
        const auto disposable = value.template As<IDisposable>();
        if (!disposable) break;
        disposable->Dispose();
      }
    }
    _dict.Clear();
    _cacheList.clear();
  }
  /// Nothing is ever in excess, since `Add` makes room.
  void TrimExcess() {}

  /// Copies in the order of an `OrderedMap`; taking them is no use of the entries.
  std::vector<CacheItem> Items() const { return Collect<CacheItem>(std::identity()); }
  std::vector<TKey> Keys() const { return _dict.Keys(); }
  std::vector<TValue> Values() const { return Collect<TValue>(&CacheItem::second); }

  std::string ToString() const {
    std::vector<std::string> items;
    for (const auto& [key, value] : _cacheList) items.push_back(fmt::format("[{0}, {1}]", TextOf(key), TextOf(value)));
    return text::Format("[LruCache: Count={0}, _capacity={1}, HitRate ={2}, _cacheList={3}]", Count(), _capacity,
                        HitRate(), text::Join(items, "\n\n "));
  }

 private:
  using Node = typename std::list<CacheItem>::iterator;

  static bool IsNone(const TKey& key) {
    if constexpr (!std::is_arithmetic_v<TKey> && requires { !key; }) return !key;
    return false;
  }
  template <class T>
  static std::string TextOf(const T& value) {
    if constexpr (std::is_constructible_v<text::Argument, const T&>) return text::ToString(value);
    return DemangledName(typeid(T));
  }
  [[noreturn]] static void FailDuplicate(const CacheItem& present, const TValue& value) {
    const KeyFailure failure("Duplicate key: " + TextOf(present.first));
    Console::Error::WriteLine("[LruCache._AddToDict()] key={0}, value={1}, oldValue={2}, ex={3}", TextOf(present.first),
                              TextOf(value), TextOf(present.second), failure.what());
    throw failure;
  }
  void SetRecentEntry(Node node) { _cacheList.splice(_cacheList.end(), _cacheList, node); }
  template <class T, class Part>
  std::vector<T> Collect(Part part) const {
    std::vector<T> parts;
    for (const auto& [key, node] : _dict) parts.push_back(std::invoke(part, *node));
    return parts;
  }

  int _capacity;
  int64_t _hitCount = 0;
  int64_t _addCount = 0;
  OrderedMap<TKey, Node> _dict;
  /// Eldest first.
  std::list<CacheItem> _cacheList;
};

}  // namespace quorvel
