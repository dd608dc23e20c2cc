/*
 * Declares the single call that describes the resource mapping records.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterResourceMappings(reflect::Registry& types);

}  // namespace quorvel
