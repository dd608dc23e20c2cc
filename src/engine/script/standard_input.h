#pragma once

#include "engine/script/machine.h"

namespace quorvel::script {

/// Holds a script's reads of the standard input (`io.read` and `io.lines` of the default input, and `io.stdin`'s own
/// `read` and `lines`) to the call from the engine: a game started from a terminal would otherwise hold its frame
/// until someone typed a line. A read takes what has come, and waits for more no longer than the call has left; once
/// the call is overdue it answers as at the end of the input, and the call ends at its next step with the limit's
/// error, as any Lua code does. While calls are not timed it waits as the library does. Runs once, as the state is
/// made.
void HoldStandardInputToCalls(Lua lua);

}  // namespace quorvel::script
