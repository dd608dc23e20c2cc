#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the UI's classes, adds its built-in assets and hangs the fonts on the resource manager.
void RegisterUI(reflect::Registry& types);

void DescribeLayoutHelpers(reflect::Registry& types);

}  // namespace quorvel
