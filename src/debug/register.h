#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the developers' tools: panels, profilers, reports and collision helpers.
void RegisterDebug(reflect::Registry& types);

}  // namespace quorvel
