#pragma once

#include <string>

#include "engine/reflect/forward.h"

namespace quorvel::script {

/// Every described enum and class that scripts reach, with each member the binding shows them: whether it is static,
/// and whether scripts call it, read it, write it or both. One line a member, those of a base under the base only, so
/// that the list can be held against what the game promises its scripts.
std::string ScriptSurface(const reflect::Registry& types);

}  // namespace quorvel::script
