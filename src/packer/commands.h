#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// The whole of quorvel-pack: runs the subcommand that the arguments name, and answers the exit code. The subcommand's
/// engine has the game's classes from `describeGame`, so that the assets that a stage refers to load as they are.
int RunPackCommand(int count, const char* const* arguments, void (*describeGame)(reflect::Registry&) = nullptr);

}  // namespace quorvel
