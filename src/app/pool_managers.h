#pragma once

#include "resources/pools/data_buffer_pool.h"

namespace quorvel {

/// Calls `visit(manager)` for each manager of pooled objects, in the order they are initialised, ticked and released.
template <class Visit>
void ForEachPoolManager(Visit visit) {
  visit(DataBufferPoolManager::Instance());
}

}  // namespace quorvel
