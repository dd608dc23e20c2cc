#include "actions/register.h"

#include "actions/effects/gfx_loader.h"
#include "actions/effects/line_helpers.h"
#include "actions/effects/line_renderer_controller.h"
#include "actions/gfx.h"
#include "engine/particles/particle_settings.h"
#include "engine/reflect/registry.h"
#include "resources/pools/resource_pool_setting.h"

namespace quorvel {
namespace {

void SetPoolCapacity(int capacity) { GFXPoolManager::Instance().SetPoolMaxCacheSize(capacity); }

/// What the actions keep to themselves: the loaders' hooks and the pool's size.
void FillHooks() {
  // The manager installs the loaders' hooks as it is made.
  GFXManager::Instance();
  ResourcePoolSetting::OnPoolMaxCacheSize().Add(&SetPoolCapacity);
}

}  // namespace

void RegisterActions(reflect::Registry& types) {
  DescribeLineRendererController(types);
  DescribeGFX(types);
  DescribeGFXComponents(types);
  DescribeGFXLoader(types);
  DescribeLineHelpers(types);
  FillHooks();
}

}  // namespace quorvel
