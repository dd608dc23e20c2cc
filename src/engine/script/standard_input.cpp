#include "engine/script/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace quorvel::script {
namespace {

/// How often a read whose call has run out looks again for the watchdog to have found it overdue.
constexpr int kOverdueStepMs = 2;

/// The standard input's bytes, as they come, while the call from the engine of `cookie`, its machine, has time left.
ssize_t ReadWithinCall(void* cookie, char* buffer, size_t size) {
  const Machine& machine = *static_cast<const Machine*>(cookie);
  for (;;) {
    const std::optional<double> left = machine.SecondsLeft();
    int waitMs = -1;
    if (left && *left > 0) {
      waitMs = static_cast<int>(std::min(std::ceil(*left * 1000), static_cast<double>(INT_MAX)));
    } else if (left) {
      waitMs = machine.IsOverdue() ? 0 : kOverdueStepMs;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, waitMs);
    if (ready > 0) {
      const ssize_t read = ::read(STDIN_FILENO, buffer, size);
      if (read < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return read;
    }
    if (ready < 0 && errno != EINTR) return -1;
    // The call ends at its next step in Lua, before the script could take this for the end of the input.
    if (ready == 0 && waitMs == 0) return 0;
  }
}

int SeekStandardInput(void* /*cookie*/, off64_t* offset, int whence) {
  const off64_t at = ::lseek64(STDIN_FILENO, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

/// The descriptor is the process's, and stays open.
int KeepStandardInput(void* /*cookie*/) { return 0; }

/// What the state keeps of the held stream, to close it as the state closes.
struct HeldInput {
  std::FILE* held;
  /// Where `io.stdin` keeps its stream, which is the process's own again once the held one closes.
  std::FILE** slot;
};

int CloseHeldInput(lua_State* thread) {
  auto& input = *static_cast<HeldInput*>(lua_touserdata(thread, 1));
  if (!input.held) return 0;
  *input.slot = stdin;
  std::fclose(std::exchange(input.held, nullptr));
  return 0;
}

}  // namespace

void HoldStandardInputToCalls(Lua lua) {
  lua_getglobal(lua, "io");
  lua_getfield(lua, -1, "stdin");
  // The library's handle of a file starts with its stream, as that of every file it opens.
  auto** slot = lua_type(lua, -1) == LUA_TUSERDATA ? static_cast<std::FILE**>(lua_touserdata(lua, -1)) : nullptr;
  std::FILE* held =
      slot && *slot == stdin
          ? ::fopencookie(
                &lua.machine, "r",
                {.read = &ReadWithinCall, .write = nullptr, .seek = &SeekStandardInput, .close = &KeepStandardInput})
          : nullptr;
  if (!held) {
    lua_pop(lua, 2);
    return;
  }
  auto* input = static_cast<HeldInput*>(lua_newuserdata(lua, sizeof(HeldInput)));
  *input = {held, slot};
  lua_createtable(lua, 0, 1);
  lua_pushcfunction(lua, &CloseHeldInput);
  lua_setfield(lua, -2, "__gc");
  lua_setmetatable(lua, -2);
  // The handle lives as long as what closes its stream.
  lua_createtable(lua, 1, 0);
  lua_pushvalue(lua, -3);
  lua_rawseti(lua, -2, 1);
  lua_setfenv(lua, -2);
  luaL_ref(lua, LUA_REGISTRYINDEX);
  *slot = held;
  lua_pop(lua, 2);
}

}  // namespace quorvel::script
