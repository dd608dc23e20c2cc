#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the graphics classes, and fills the hooks by which cameras, world and UI reach them.
void RegisterGraphics(reflect::Registry& types);

}  // namespace quorvel
