#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the input classes for scripts, and adds the step that begins each frame.
void RegisterInput(reflect::Registry& types);

}  // namespace quorvel
