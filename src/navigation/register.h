#pragma once

#include "engine/reflect/forward.h"

namespace quorvel::nav {

/// Describes the classes that paths are found with.
void RegisterNavigation(reflect::Registry& types);

}  // namespace quorvel::nav
