/*
 * Declares the one call that describes the sound types to a registry.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterAudio(reflect::Registry& types);

}  // namespace quorvel
