#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the maths, geometry and colour types.
void RegisterReflect(reflect::Registry& types);

}  // namespace quorvel
