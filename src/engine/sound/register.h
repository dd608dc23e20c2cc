#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the sound components, and adds the importers of sound files and mixing to the frame.
void RegisterSound(reflect::Registry& types);

}  // namespace quorvel
