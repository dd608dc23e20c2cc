/*
 * Declares the one call that describes the SDK services to a registry.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterSdk(reflect::Registry& types);

}  // namespace quorvel
