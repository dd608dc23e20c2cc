#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes this folder's classes and adds its step to the frame.
void RegisterParticles(reflect::Registry& types);

}  // namespace quorvel
