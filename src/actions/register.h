#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Also connects actions and effects to the world, its models and the footsteps. Call it after `RegisterWorld`.
void RegisterActions(reflect::Registry& types);

}  // namespace quorvel
