#pragma once

#include <span>
#include <string_view>

#include "engine/script/machine.h"

namespace quorvel::script {

/// What a script may do with a function or table of Lua's libraries, LuaJIT's `jit` or a bundled module.
enum class Reach : uint8_t {
  Plain,    ///< as the library has it
  Counted,  ///< it may call Lua from C, so each call counts a level of nesting
  Makes,    ///< it makes a function that may call Lua from C, which is counted in turn
  /// so, and the function that it makes catches what its callback raises, raising again as it is what it keeps not
  MakesCatching,
  Waits,  ///< it waits, never longer than the call from the engine has left
  /// a socket's method that waits on the socket, never longer than the call from the engine has left, nor than the
  /// socket's own timeout when that is shorter
  WaitsOnSocket,
  /// it closes a socket: one that lingers to send what it holds lingers no longer than the call from the engine has
  /// left, and not at all outside a call (the collector's), while calls are timed
  ClosesSocket,
  Own,      ///< the engine's own function stands in its place (a confined file function, a loader of source text)
  Removed,  ///< gone
};

/// One place that a script can reach: a global, a field of a library ("string.gsub"), of a metatable ("<file>.read",
/// "<socket>.__index.send", "<string>.__index"), of a bundled module ("cjson.encode", "socket.sleep"), or what a
/// call answers ("string.gmatch()").
struct Reachable {
  std::string_view place;
  Reach reach;
  /// For `Waits` and a `Counted` one that waits too: which argument gives the seconds.
  int seconds = 0;
};

/// Every place of the libraries that a script can reach, and how.
std::span<const Reachable> LibraryReach();

/// Holds the libraries in the globals to the list: what it counts is counted, what it removes and whatever is there
/// that it does not name is removed. Run once as the state is made, after the engine's own functions are in place.
void HoldLibrariesToReach(Lua lua);
/// The same for a bundled module's table on top of the stack, whose places start with `module` ("cjson", "socket").
void HoldModuleToReach(Lua lua, std::string_view module);

/// Keeps the library's function on top of the stack where no script reaches it, under `key`, and pops it. `debug`'s
/// `getinfo` hands out no function kept so, though it runs on the stack.
void HideOriginal(Lua lua, const void* key);
/// Has `debug`'s `getinfo` hand out no function at `index` of the stack: one of the engine's that is not counted.
void HideFromStack(lua_State* thread, int index);
/// Pushes what `HideOriginal` kept under `key`.
void PushOriginal(Lua lua, const void* key);
/// With the error on top that a library's function kept by `HideOriginal` raised, by its `status`, when one of the
/// engine's own called it in its place: raises it again from that function, with the name and line that the library
/// gives it when a script calls it.
void RaiseOriginalsError(lua_State* thread, int status);

}  // namespace quorvel::script
