#pragma once

#include "engine/script/machine.h"

namespace quorvel::script {

/// Fills the table on top of the stack for live lists, maps, sets, events or C++ callbacks.
void FillContainerMetatable(Lua lua, Kind kind);

/// What `pairs` and `ipairs` do with a live list, map or set.
int IterateContainer(Lua lua);

}  // namespace quorvel::script
