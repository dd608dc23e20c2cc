#pragma once

#include <set>
#include <string>

struct lua_State;

namespace quorvel {

class ScriptState;

namespace test {

/// What a walk of a script state met: from the globals, the modules that a script can require, a socket of each
/// kind, the metatables of every value (those kept from scripts too, which they reach by indexing), each function's
/// environment, and every upvalue that `debug` still reads.
struct ScriptReach {
  /// Each function of C that the list of reach does not name as it stands, by the path the walk met it at: one that
  /// is not the engine's and not listed as plain, one at a removed place, one of the engine's at a place listed plain.
  std::set<std::string> unnamed;
  /// The list's places at which the walk met a function of C.
  std::set<std::string> places;
  /// Every function of C that the walk met.
  std::set<const void*> functions;
};

/// Walks what a script of `state` reaches. The walk runs in `state`, and leaves no global behind.
ScriptReach WalkReach(ScriptState& state);

/// Whether the function at `index` of `thread` is one of the engine's: those carry the machine of `state`.
bool IsEngineFunction(ScriptState& state, lua_State* thread, int index);

}  // namespace test
}  // namespace quorvel
