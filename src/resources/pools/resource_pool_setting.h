#pragma once

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Tunes how much the pools keep and for how long. Every scale applies to the original value, not to the last result.
class ResourcePoolSetting {
 public:
  /// The capacity of the instance pools that are made from now on.
  static inline int PoolProxy_MaxCacheSize = 20;

  static void SetNodePoolExpirationTimeScale(float scale);
  static void SetInstancePoolExpirationTimeScale(float scale);
  static void SetObjectCacheExpirationTimeScale(float scale);
  /// The capacity becomes 20 times `scale`, rounded down and at least 0. Pools that exist keep theirs.
  static void SetPoolMaxCacheSizeByScale(float scale);

  /// Hands that capacity to the pools of higher tiers: effects, models, skins and material records.
  static Event<int>& OnPoolMaxCacheSize();

 private:
  /// The pools' expiry times as they were before the first scale, in seconds.
  static inline bool _initedNodePool = false;
  static inline float _originalNodeInExpirationTime = 0;
  static inline float _originaNodelOutExpirationTime = 0;
  static inline bool _initedInstancePool = false;
  static inline float _originalInstanceInExpirationTime = 0;
  static inline float _originaInstanceOutExpirationTime = 0;
};

void DescribeResourcePoolSetting(reflect::Registry& types);

}  // namespace quorvel
