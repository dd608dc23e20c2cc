#pragma once

#include <string_view>

#include "engine/base/lifetime/global.h"
#include "world/nodes/node_pool.h"

namespace quorvel {

class Skin;

/// Makes and takes back skins, through the pool when the load mask allows it.
class SkinManager {
 public:
  /// None for a pooled load without a path.
  static Ref<Skin> CreateSkin(std::string_view name, std::string_view path, uint32_t loadMask);
  static void DestroySkin(const Ref<Skin>& skin);
};

class SkinPoolManager final : public NodePool {
 public:
  static SkinPoolManager& Instance() { return Global<SkinPoolManager>(); }

 private:
  Ref<Node> _Creator() override;
};

}  // namespace quorvel
