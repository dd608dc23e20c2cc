/*
 * Declares the call that describes the launcher's types to a `reflect::Registry`.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterLauncher(reflect::Registry& types);

}  // namespace quorvel
