/*
 * Declares the call that registers the scene's types and object kinds.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterScene(reflect::Registry& types);

}  // namespace quorvel
