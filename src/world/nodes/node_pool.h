#pragma once

#include "resources/pools/pools_proxy.h"
#include "resources/resource_request.h"
#include "world/nodes/res_behavior.h"

namespace quorvel {

/// Keeps nodes with their loaded resources by path, so that the next user of a path loads nothing.
class NodePool : public PoolsProxyBase<Node> {
 public:
  void Init() override {}

  /// Keeps the node under the resource's path, or disposes it when its load mask forbids that.
  void TakeBack(const ResBehavior& resource) {
    Recycle(resource.GetNode(), ResourceMask::CanReuse(resource.LoadMask()) ? resource.Path() : std::string());
  }

 private:
  void _Destroier(Node& item) override { item.Dispose(); }
  void _Recycler(Node& item) override { item.Recycle(); }
  void _Initializer(Node& item) override {
    Node::ResetSFXSwitchWhoseState(&item);
    item.Reuse();
  }
};

}  // namespace quorvel
