#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "foundation/engine_util.h"

namespace quorvel {

/// A bounded first-in, first-out queue of idle objects. Its owner drops it once `LiveTime` has passed.
template <class T>
class Pool {
 public:
  using Action = std::function<void(T&)>;

  /// Seconds that pools of this element type live on after their creation or a check-in.
  static inline float inExpirationTime = 30;
  /// Seconds that pools of this element type live on after a check-out.
  static inline float outExpirationTime = 60;

  explicit Pool(int maxSize) : _maxSize(maxSize), _liveTime(EngineUtil::realtimeSinceStartup() + inExpirationTime) {}

  /// The oldest idle object, or none. Objects that were destroyed while they waited are passed over.
  Ref<T> CheckOut() {
    _liveTime = EngineUtil::realtimeSinceStartup() + outExpirationTime;
    return TakeOldest();
  }

  /// False for none and when the pool is full; an object that is already idle is not added again.
  bool CheckIn(const Ref<T>& object) {
    if (!object) return false;
    _liveTime = std::max(_liveTime, EngineUtil::realtimeSinceStartup() + inExpirationTime);
    if (std::find(_queue.begin(), _queue.end(), object) != _queue.end()) return true;
    if (Count() >= _maxSize) return false;
    _queue.push_back(object);
    return true;
  }

  /// Empties the pool, oldest first.
  void Clear(const Action& destroyer = nullptr) {
    while (const Ref<T> object = TakeOldest()) {
      if (destroyer) destroyer(*object);
    }
  }

  int Count() const { return static_cast<int>(_queue.size()); }
  /// The real time since start after which the pool counts as unused.
  float LiveTime() const { return _liveTime; }

 private:
  Ref<T> TakeOldest() {
    Ref<T> oldest;
    while (!oldest && !_queue.empty()) {
      oldest = std::move(_queue.front());
      _queue.erase(_queue.begin());
    }
    return oldest;
  }

  int _maxSize;
  std::vector<Ref<T>> _queue;
  float _liveTime;
};

/// A `Pool` with the callbacks that make, prepare and destroy its objects. Each may be none.
template <class T>
class PoolProxy {
 public:
  using Creator = std::function<Ref<T>()>;
  using Action = std::function<void(T&)>;

  PoolProxy(Creator creator, Action destroier, Action initializer, Action recycler, int poolMaxCacheSize)
      : _pool(poolMaxCacheSize),
        _creator(std::move(creator)),
        _destroier(std::move(destroier)),
        _recycler(std::move(recycler)),
        _initializer(std::move(initializer)) {}

  /// An idle or a new object, initialised; none after `Release` or when none can be made.
  Ref<T> Reuse() {
    if (_released) return nullptr;
    Ref<T> object = _pool.CheckOut();
    if (!object && _creator) object = _creator();
    if (object && _initializer) _initializer(*object);
    return object;
  }

  /// Takes `object` back, or destroys it when the pool is full.
  void Recycle(Ref<T> object) {
    if (!object || _released) return;
    if (_recycler) _recycler(*object);
    if (!_pool.CheckIn(object) && object && _destroier) _destroier(*object);
  }

  void ClearPool() { _pool.Clear(_destroier); }
  /// Clears the pool and closes it for good.
  void Release() {
    ClearPool();
    _released = true;
  }
  int Count() const { return _pool.Count(); }

 private:
  Pool<T> _pool;
  bool _released = false;
  Creator _creator;
  Action _destroier;
  Action _recycler;
  Action _initializer;
};

}  // namespace quorvel
