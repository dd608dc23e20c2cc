#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the world's classes and lets ray picks find its units.
void RegisterWorld(reflect::Registry& types);

}  // namespace quorvel
