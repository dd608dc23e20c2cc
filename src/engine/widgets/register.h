#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the widgets, and adds the font and sprite importers and the frame steps.
void RegisterWidgets(reflect::Registry& types);

}  // namespace quorvel
