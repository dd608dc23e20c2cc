#pragma once

#include "foundation/disposable.h"
#include "world/proxies/graph_cache.h"
#include "world/proxies/recyclable.h"

namespace quorvel {

class Node;
class NodeManifest;

/// The rank of each side of a node.
enum class ProxyOrder {
  Unknow,
  Transform,
  Skeleton,
  Skin,
  ChildModel,
  Animation,
  Animator,
  GFXAction,
  Physic,
  Query,
  Renderer,
  SFX,
  LuaMessage,
};

/// Drives one side of a node's loaded instance.
class GraphController : public Disposable, public IRecyclable {
 public:
  /// Both reach the instance only once its manifest has started.
  void Recycle() override;
  void Reuse() override;
  bool IsRecycled() const override { return _recycled; }

 protected:
  explicit GraphController(Weak<Node> node) : _node(node) {}

  Handle<NodeManifest> _Manifest() const;
  void _DoDispose(bool) override {}
  virtual void _DoRecycle() {}
  virtual void _DoReuse() = 0;

 private:
  Weak<Node> _node;
  bool _recycled = false;
};

/// Takes commands for an instance that may not exist yet: it records them, replays them on the controller that the
/// load brings, and from then on passes them straight through.
class GraphProxy : public Disposable, public IRecyclable {
 public:
  int GetOrder() const { return static_cast<int>(_GetOrder()); }
  bool IsReady() const { return static_cast<bool>(_graphController); }

  /// Replaces the controller, replays what was recorded and forgets it.
  void CreateController(Node& node);
  /// What was recorded stays.
  void DestroyController();
  void ApplyCacheValues() { _ApplyCacheValues(); }

  void Recycle() override;
  void Reuse() override;
  bool IsRecycled() const override { return _recycled; }

 protected:
  void _DoDispose(bool disposing) override;
  virtual ProxyOrder _GetOrder() const = 0;
  virtual Ref<GraphController> _CreateController(Node& node) = 0;
  virtual void _ApplyCacheValues() = 0;

  Ref<GraphCache> _graphCache;
  Ref<GraphController> _graphController;

 private:
  bool _recycled = false;
};

/// A `GraphProxy` that knows the classes of its cache and its controller.
template <class TCache, class TController>
class TypedGraphProxy : public GraphProxy {
 protected:
  /// Made when there is none.
  TCache& _cache() {
    if (!_graphCache) _graphCache = GraphCacheFactory::Create<TCache>();
    return static_cast<TCache&>(*_graphCache);
  }
  /// None while the resource loads.
  Ref<TController> _controller() const { return static_cast<TController*>(_graphController.Get()); }

  Ref<GraphController> _CreateController(Node& node) final { return MakeRef<TController>(node); }
};

}  // namespace quorvel
