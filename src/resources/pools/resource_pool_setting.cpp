#include "resources/pools/resource_pool_setting.h"

#include <utility>

#include "engine/base/lifetime/global.h"
#include "engine/base/math/numeric.h"
#include "engine/reflect/registry.h"
#include "foundation/pool.h"
#include "resources/loading/object_cache.h"

namespace quorvel {

// The pools' expiry times go by element type, and only the name of that type is needed to reach them.
class Node;
class SceneObject;

namespace {

struct Listeners {
  Event<int> onPoolMaxCacheSize;
};

template <class T>
void ScaleExpirationTimes(float scale, bool& inited, float& originalIn, float& originalOut) {
  if (!std::exchange(inited, true)) {
    originalIn = Pool<T>::inExpirationTime;
    originalOut = Pool<T>::outExpirationTime;
  }
  Pool<T>::inExpirationTime = originalIn * scale;
  Pool<T>::outExpirationTime = originalOut * scale;
}

}  // namespace

void ResourcePoolSetting::SetNodePoolExpirationTimeScale(float scale) {
  ScaleExpirationTimes<Node>(scale, _initedNodePool, _originalNodeInExpirationTime, _originaNodelOutExpirationTime);
}

void ResourcePoolSetting::SetInstancePoolExpirationTimeScale(float scale) {
  ScaleExpirationTimes<SceneObject>(scale, _initedInstancePool, _originalInstanceInExpirationTime,
                                    _originaInstanceOutExpirationTime);
}

void ResourcePoolSetting::SetObjectCacheExpirationTimeScale(float scale) {
  ObjectCacheSetting::ExpirationTimeScale = scale;
}

void ResourcePoolSetting::SetPoolMaxCacheSizeByScale(float scale) {
  PoolProxy_MaxCacheSize = std::max(0, ToInt(scale * 20));
  OnPoolMaxCacheSize().Raise(PoolProxy_MaxCacheSize);
}

Event<int>& ResourcePoolSetting::OnPoolMaxCacheSize() { return Global<Listeners>().onPoolMaxCacheSize; }

void DescribeResourcePoolSetting(reflect::Registry& types) {
  types.Class<ResourcePoolSetting>("ResourcePoolSetting")
      .StaticField("PoolProxy_MaxCacheSize", &ResourcePoolSetting::PoolProxy_MaxCacheSize)
      .StaticMethod("SetNodePoolExpirationTimeScale", &ResourcePoolSetting::SetNodePoolExpirationTimeScale)
      .StaticMethod("SetInstancePoolExpirationTimeScale", &ResourcePoolSetting::SetInstancePoolExpirationTimeScale)
      .StaticMethod("SetObjectCacheExpirationTimeScale", &ResourcePoolSetting::SetObjectCacheExpirationTimeScale)
      .StaticMethod("SetPoolMaxCacheSizeByScale", &ResourcePoolSetting::SetPoolMaxCacheSizeByScale);
}

}  // namespace quorvel
