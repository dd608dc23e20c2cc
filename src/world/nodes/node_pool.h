#pragma once

#include "resources/pools/pools_proxy.h"
#include "world/nodes/node.h"

namespace quorvel {

/// Keeps nodes with their loaded resources by path, so that the next user of a path loads nothing.
class NodePool : public PoolsProxyBase<Node> {
 public:
  void Init() override {}

 private:
  void _Destroier(Node& item) override { item.Dispose(); }
  void _Recycler(Node& item) override { item.Recycle(); }
  void _Initializer(Node& item) override {
    Node::ResetSFXSwitchWhoseState(&item);
    item.Reuse();
  }
};

}  // namespace quorvel
