#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes every class above the engine, and fills the hooks through which lower tiers reach higher ones.
/// Every program calls it after the engine has started; a second call does nothing.
void RegisterGame(reflect::Registry& types);

}  // namespace quorvel
