/*
 * Declares the one function that registers the resource types for reflection.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterResources(reflect::Registry& types);

}  // namespace quorvel
