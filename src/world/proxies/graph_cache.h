#pragma once

#include <typeindex>
#include <unordered_map>

#include "engine/base/lifetime/event.h"

namespace quorvel {

/// What a proxy is told while its resource loads.
class GraphCache : public Object {
 public:
  /// Empties every record and keeps the storage.
  virtual void Reset() = 0;
};

/// Makes caches by their class. It starts out knowing the physics cache and the animator cache.
class GraphCacheFactory {
 public:
  using Creator = Callback<Ref<GraphCache>()>;

  /// Replaces an earlier creator of `T`.
  template <class T>
  static void AddFactory(Creator creator) {
    Creators()[typeid(T)] = std::move(creator);
  }

  /// None when `T` has no creator, or when that makes something else.
  template <class T>
  static Ref<T> Create() {
    const auto found = Creators().find(typeid(T));
    return found == Creators().end() ? nullptr : found->second().template As<T>();
  }

 private:
  static std::unordered_map<std::type_index, Creator>& Creators();
};

}  // namespace quorvel
