#pragma once

#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/base/ordered_map.h"
#include "foundation/pool.h"

namespace quorvel {

/// One bounded pool for each name, usually the path that its objects were made from.
template <class T>
class PoolsProxyBase : public Object {
 public:
  static constexpr int kDefaultCacheSize = 20;

  virtual void Init() { _poolMaxCacheSize = kDefaultCacheSize; }

  /// An idle or a new object, initialised; none for an empty name and when none can be made.
  Ref<T> Reuse(std::string_view poolName) {
    if (poolName.empty()) return nullptr;
    Pool<T>* pool = _GetPool(poolName, false);
    Ref<T> object = pool ? pool->CheckOut() : nullptr;
    if (!object) object = _Creator();
    if (object) _Initializer(*object);
    return object;
  }

  /// Destroys the object when the name is empty or its pool is full.
  void Recycle(Ref<T> recyclable, std::string_view poolName) {
    if (!recyclable) return;
    if (!poolName.empty()) {
      // The hook may change the text behind the name, and the pools.
      const std::string name(poolName);
      _Recycler(*recyclable);
      if (_GetPool(name, true)->CheckIn(recyclable)) return;
    }
    if (recyclable) _Destroier(*recyclable);
  }

  /// Drops every pool that has not been used within its expiry time. For a slow tick.
  void Tick() {
    const float now = EngineUtil::realtimeSinceStartup();
    for (const auto& [name, pool] : _nameMap) {
      if (pool.LiveTime() < now) ClearPool(name);
    }
  }

  void ClearPool(std::string_view name) {
    if (std::optional<Pool<T>> pool = _nameMap.Take(name)) pool->Clear([this](T& object) { _Destroier(object); });
  }
  void ClearPools() {
    for (const auto& entry : _nameMap) ClearPool(entry.first);
  }
  void Release() { ClearPools(); }

  /// The capacity of the pools that are made from now on.
  int PoolMaxCacheSize() const { return _poolMaxCacheSize; }
  void SetPoolMaxCacheSize(int size) { _poolMaxCacheSize = size; }
  /// Idle objects in all pools.
  int Count() const {
    int count = 0;
    for (const auto& entry : _nameMap) count += entry.second.Count();
    return count;
  }

 protected:
  virtual Ref<T> _Creator() = 0;
  /// Frees an object that leaves the pools for good.
  virtual void _Destroier(T&) {}
  /// Prepares an object that is handed out.
  virtual void _Initializer(T&) {}
  /// Prepares an object that is given back.
  virtual void _Recycler(T&) {}

  Pool<T>* _GetPool(std::string_view poolName, bool createPool) {
    Pool<T>* pool = _nameMap.Find(poolName);
    return pool || !createPool ? pool : &_nameMap.Add(poolName, Pool<T>(_poolMaxCacheSize));
  }

 private:
  StringMap<Pool<T>> _nameMap;
  int _poolMaxCacheSize = kDefaultCacheSize;
};

/// Named pools whose hooks are functions. Each may be none; without a creator, objects are default-constructed.
template <class T>
class PoolsProxy : public PoolsProxyBase<T> {
 public:
  using Creator = std::function<Ref<T>()>;
  using Action = std::function<void(T&)>;

  PoolsProxy(Creator creator, Action destroier, Action initializer, Action recycler, int poolMaxCacheSize)
      : _creator(std::move(creator)),
        _destroier(std::move(destroier)),
        _initializer(std::move(initializer)),
        _recycler(std::move(recycler)) {
    this->SetPoolMaxCacheSize(poolMaxCacheSize);
  }

  /// Keeps the capacity that the constructor was given.
  void Init() override {}

 private:
  Ref<T> _Creator() override {
    if (_creator) return _creator();
    if constexpr (std::is_default_constructible_v<T>) return MakeRef<T>();
    return nullptr;
  }
  void _Destroier(T& object) override { Run(_destroier, object); }
  void _Initializer(T& object) override { Run(_initializer, object); }
  void _Recycler(T& object) override { Run(_recycler, object); }
  static void Run(const Action& action, T& object) {
    if (action) action(object);
  }

  Creator _creator;
  Action _destroier;
  Action _initializer;
  Action _recycler;
};

}  // namespace quorvel
