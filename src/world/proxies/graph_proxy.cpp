#include "world/proxies/graph_proxy.h"

#include "engine/base/lifetime/global.h"
#include "world/nodes/node.h"
#include "world/nodes/node_manifest.h"
#include "world/nodes/res_behavior.h"
#include "world/proxies/animator_proxy.h"
#include "world/proxies/physic_proxy.h"

namespace quorvel {
namespace {

struct CacheCreators {
  template <class T>
  static Ref<GraphCache> Make() {
    return MakeRef<T>();
  }

  std::unordered_map<std::type_index, GraphCacheFactory::Creator> byClass{
      {typeid(PhysicCache), &Make<PhysicCache>},
      {typeid(AnimatorCache), &Make<AnimatorCache>},
  };
};

}  // namespace

std::unordered_map<std::type_index, GraphCacheFactory::Creator>& GraphCacheFactory::Creators() {
  return Global<CacheCreators>().byClass;
}

Handle<NodeManifest> GraphController::_Manifest() const {
  return _node && _node->ResBehavior ? _node->ResBehavior->Manifest : nullptr;
}

void GraphController::Recycle() {
  const Handle<NodeManifest> manifest = _Manifest();
  _recycled = static_cast<bool>(manifest);
  if (manifest && manifest->Started) _DoRecycle();
}

void GraphController::Reuse() {
  const Handle<NodeManifest> manifest = _Manifest();
  if (!manifest) return;
  if (manifest->Started) _DoReuse();
  _recycled = false;
}

void GraphProxy::CreateController(Node& node) {
  DestroyController();
  _graphController = _CreateController(node);
  // The replays apply only what was recorded, so a proxy that was told nothing needs no empty cache for one.
  if (_graphCache) _ApplyCacheValues();
  _graphCache = nullptr;
}

void GraphProxy::DestroyController() {
  if (const Ref<GraphController> controller = std::exchange(_graphController, nullptr)) controller->Dispose();
}

void GraphProxy::Recycle() {
  if (!_graphController) return;
  _recycled = true;
  _graphController->Recycle();
}

void GraphProxy::Reuse() {
  // Also without a cache: a proxy that is back in use is no longer recycled, whatever it was told before.
  _recycled = false;
  if (_graphCache) _graphCache->Reset();
  if (const Ref<GraphController> controller = _graphController) controller->Reuse();
}

void GraphProxy::_DoDispose(bool) {
  _graphCache = nullptr;
  DestroyController();
}

}  // namespace quorvel
