#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Adds the immediate-mode panels to the overlay, and lets scripts find their controls.
void RegisterPanels(reflect::Registry& types);

}  // namespace quorvel
