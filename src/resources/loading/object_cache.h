#pragma once

#include <functional>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

template <class K>
class ICachableObject {
 public:
  virtual const K& GetKey() const = 0;
  /// The object leaves the cache to be used again.
  virtual void Reuse() = 0;
  /// Destroys the object for good.
  virtual void RealRelease() = 0;

 protected:
  ~ICachableObject() = default;
};

struct ObjectCacheSetting {
  /// Scales the live time of every cache.
  static inline float ExpirationTimeScale = 1;
  /// The caches' clock: real seconds since the start, as the resource manager sampled them in its last tick.
  static inline float Now = 0;
};

/// Runs `work`. A failure is dropped, after being logged when the program is the editor.
void GuardedQuietly(const std::function<void()>& work);

/// Keeps objects that nobody uses for a while, in case they are asked for again. `V` is an `ICachableObject<K>`.
template <class K, class V>
class ObjectCache {
 public:
  explicit ObjectCache(float liveTime = 5) : _liveTime(liveTime) {}

  /// Does nothing when the key is cached already.
  void Recycle(const Ref<V>& obj) {
    (_updating ? _penddingAddObjects : _unusedObjects).TryAdd(obj->GetKey(), {obj, ObjectCacheSetting::Now});
  }

  /// Whether `Pop` would find the object of `key`.
  bool Contains(const detail::KeyView<K>& key) const { return _unusedObjects.Contains(key); }
  /// Takes the object of `key` back into use; none when it is not cached.
  Ref<V> Pop(const detail::KeyView<K>& key) {
    const std::optional<AliveObject> alive = _unusedObjects.Take(key);
    if (!alive) return nullptr;
    alive->obj->Reuse();
    return alive->obj;
  }

  /// Destroys what has outstayed the live time. What that recycles in turn waits for a later update.
  void Update() {
    if (_unusedObjects.empty() || _updating) return;
    _updating = true;
    const float limit = _liveTime * ObjectCacheSetting::ExpirationTimeScale;
    for (const auto& [key, alive] : _unusedObjects) {
      if (ObjectCacheSetting::Now - alive.unusedTime <= limit) continue;
      const Ref<V> expired = _unusedObjects.Take(key)->obj;
      GuardedQuietly([&] { expired->RealRelease(); });
    }
    _updating = false;
    for (const auto& [key, alive] : _penddingAddObjects) _unusedObjects.TryAdd(key, alive);
    _penddingAddObjects.Clear();
  }

  /// Destroys every cached object, and those that this recycles.
  void Release() {
    while (!_unusedObjects.empty()) {
      const std::vector<AliveObject> cached = _unusedObjects.Values();
      _unusedObjects.Clear();
      for (const AliveObject& alive : cached) alive.obj->RealRelease();
    }
  }

  /// In seconds.
  void SetLiveTime(float liveTime) { _liveTime = liveTime; }
  bool Empty() const { return _unusedObjects.empty() && _penddingAddObjects.empty(); }

 private:
  struct AliveObject {
    Ref<V> obj;
    float unusedTime = 0;
  };

  OrderedMap<K, AliveObject> _unusedObjects;
  OrderedMap<K, AliveObject> _penddingAddObjects;
  float _liveTime;
  bool _updating = false;
};

}  // namespace quorvel
