#include "resources/pools/instance_pool.h"

#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "foundation/instance_creator.h"
#include "resources/pools/instance_recycler.h"
#include "resources/pools/resource_pool_setting.h"

namespace quorvel {
namespace {

void Activate(SceneObject& instance) {
  instance.GetTransform()->SetParent(nullptr);
  instance.SetActive(true);
}

void Park(SceneObject& instance) {
  const Handle<Transform> transform = instance.GetTransform();
  transform->SetParent(InstanceRecycler::RecycleRoot(), false);
  // Being disabled may have destroyed it.
  if (!transform) return;
  transform->SetLocalPose({}, {});
  instance.SetActive(false);
}

}  // namespace

Handle<SceneObject> InstancePool::Spawn(const Ref<Template>& source) {
  if (!source) return nullptr;
  const Ref<SceneObject> instance = PoolOf(source).Reuse();
  if (instance) ++_referenceCount;
  return instance;
}

void InstancePool::Recycle(const Ref<Template>& source, const Handle<SceneObject>& instance) {
  if (!instance || (source && instance == source->Root())) return;
  PoolOf(source).Recycle(instance.Lock());
  --_referenceCount;
}

void InstancePool::Release() {
  if (_instancePool) _instancePool->ClearPool();
}

PoolProxy<SceneObject>& InstancePool::PoolOf(const Ref<Template>& source) {
  if (_instancePool) return *_instancePool;
  const auto create = [original = Weak<Template>(source)] {
    return original ? InstanceCreator::Instantiate(*original).Lock() : nullptr;
  };
  const auto destroy = [](SceneObject& instance) { InstanceCreator::Destroy(&instance); };
  return _instancePool.emplace(create, destroy, &Activate, &Park, ResourcePoolSetting::PoolProxy_MaxCacheSize);
}

}  // namespace quorvel
