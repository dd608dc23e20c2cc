#pragma once

#include "actions/gfx.h"
#include "resources/pools/data_buffer_pool.h"
#include "world/models/model_manager.h"
#include "world/skins/skin_manager.h"

namespace quorvel {

/// Calls `visit(manager)` for each manager of pooled objects, in the order they are initialised, ticked and released.
template <class Visit>
void ForEachPoolManager(Visit visit) {
  visit(GFXPoolManager::Instance());
  visit(ModelPoolManager::Instance());
  visit(SkinPoolManager::Instance());
  visit(DataBufferPoolManager::Instance());
}

}  // namespace quorvel
