/*
 * Declares the one call that describes the animation types.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterGameAnimation(reflect::Registry& types);

}  // namespace quorvel
