#pragma once

#include "engine/script/machine.h"

namespace quorvel::script {

/// Puts the engine's own `find`, `match`, `gmatch` and `gsub` in the string library's table, in place of Lua's. They
/// match Lua 5.1's patterns with the results and errors of Lua's own, and a match or a plain search that runs past the
/// time of the call from the engine ends with the error that ends Lua code then, where Lua's runs on in C to its end.
/// A plain search takes time linear in its subject and needle. Run once as the state is made, before the libraries
/// are held to their reach.
void InstallStringMatching(Lua lua);

}  // namespace quorvel::script
