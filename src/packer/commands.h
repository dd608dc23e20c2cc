#pragma once

namespace quorvel {

/// The whole of quorvel-pack: runs the subcommand that the arguments name, and answers the exit code.
int RunPackCommand(int count, const char* const* arguments);

}  // namespace quorvel
