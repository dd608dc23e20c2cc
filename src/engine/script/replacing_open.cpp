#include "engine/script/replacing_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/script/reach.h"

namespace quorvel::script {
namespace {

/// The registry's key of the table of files that replace their path when closed: weak by the file, each to
/// {temporary, path}.
char kPendingKey;

void PushPending(lua_State* thread) {
  lua_pushlightuserdata(thread, &kPendingKey);
  lua_rawget(thread, LUA_REGISTRYINDEX);
}

/// Pushes the temporary and the path of the file at `index` and forgets them, or pushes nothing and answers false.
bool TakePending(lua_State* thread, int index) {
  if (lua_type(thread, index) != LUA_TUSERDATA) return false;
  index = index < 0 ? lua_gettop(thread) + index + 1 : index;
  PushPending(thread);
  lua_pushvalue(thread, index);
  lua_rawget(thread, -2);
  if (!lua_istable(thread, -1)) {
    lua_pop(thread, 2);
    return false;
  }
  lua_pushvalue(thread, index);
  lua_pushnil(thread);
  lua_rawset(thread, -4);
  lua_rawgeti(thread, -1, 1);
  lua_rawgeti(thread, -2, 2);
  lua_remove(thread, -3);
  lua_remove(thread, -3);
  return true;
}

/// Sends what the script wrote to the disk before the file is closed, so that the rename never puts an empty file
/// in place of the old one; answers the system's error, or 0. A write that failed before, whose bytes the stream has
/// dropped, leaves the file short though the script went on. A pending file is one of the io library's, whose handle
/// starts with its stream.
int SyncToDisk(lua_State* thread, int index) {
  std::FILE* stream = *static_cast<std::FILE**>(lua_touserdata(thread, index));
  if (!stream) return 0;  // closed already; the library's close says so
  if (std::fflush(stream) != 0 || ::fsync(::fileno(stream)) != 0) return errno;
  if (std::ferror(stream)) return EIO;
  return 0;
}

/// The folder's list of names goes to the disk, so that the rename survives a power cut; where the system cannot, the
/// rename has been made all the same.
void FlushFolderOf(const char* path) {
  char folder[PATH_MAX] = ".";
  if (const char* slash = std::strrchr(path, '/')) {
    const size_t size = std::max<size_t>(slash - path, 1);
    if (size >= sizeof(folder)) return;
    std::memcpy(folder, path, size);
    folder[size] = '\0';
  }
  const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

/// After the library's close: the temporary takes its path's place when the close and `error` say all is on the disk,
/// or goes. Leaves the close's results, or nil, a message and the error number. No C++ failure leaves it.
int Conclude(lua_State* thread, const char* temporary, const char* path, int error, int results) {
  const bool closed = results > 0 && lua_toboolean(thread, -results);
  if (closed && error == 0 && std::rename(temporary, path) != 0) error = errno;
  if (closed && error == 0) {
    FlushFolderOf(path);
    return results;
  }
  std::remove(temporary);
  if (!closed) return results;
  lua_pop(thread, results);
  lua_pushnil(thread);
  lua_pushfstring(thread, "%s: %s", path, std::strerror(error));
  lua_pushinteger(thread, error);
  return 3;
}

/// The library's own functions that the replacements call, kept in the registry, where no script reaches them: an
/// upvalue would hand them out, and the library's `io.output` opens any path.
enum Original { kMethodClose, kLibraryClose, kLibraryOutput, kCollect, kOriginals };
char kOriginalKeys[kOriginals];

void PushOriginal(lua_State* thread, Original original) {
  lua_pushlightuserdata(thread, &kOriginalKeys[original]);
  lua_rawget(thread, LUA_REGISTRYINDEX);  // where `HideOriginal` keeps it
}

/// A file's `close`, or `io.close`, which without a file closes the default output.
template <Original kClose>
int CloseReplacing(Lua lua) {
  if (kClose == kLibraryClose && lua_gettop(lua) == 0) {
    PushOriginal(lua, kLibraryOutput);
    lua_call(lua, 0, 1);
  }
  const bool pending = TakePending(lua, 1);
  const int error = pending ? SyncToDisk(lua, 1) : 0;
  // The temporary and the path stay below the call, so that their texts live.
  const int base = lua_gettop(lua), given = pending ? base - 2 : base;
  PushOriginal(lua, kClose);
  for (int i = 1; i <= given; ++i) lua_pushvalue(lua, i);
  lua_call(lua, given, LUA_MULTRET);
  const int results = lua_gettop(lua) - base;
  if (!pending) return results;
  return Conclude(lua, lua_tostring(lua, base - 1), lua_tostring(lua, base), error, results);
}

/// A file's `__gc`: a replacing file that is collected unclosed is closed whole, as the library closes any other.
int CollectReplacing(lua_State* thread) {
  const bool pending = TakePending(thread, 1);
  const int error = pending ? SyncToDisk(thread, 1) : 0;
  const bool open = pending && *static_cast<std::FILE**>(lua_touserdata(thread, 1)) != nullptr;
  PushOriginal(thread, kCollect);
  lua_pushvalue(thread, 1);
  lua_call(thread, 1, 0);
  if (open) {
    lua_pushboolean(thread, true);
    Conclude(thread, lua_tostring(thread, -3), lua_tostring(thread, -2), error, 1);
  }
  return 0;
}

/// Keeps the function `name` of the table on top of the stack as `original`, and puts `replacement`, one of the
/// engine's functions, in its place.
void Replace(Lua lua, const char* name, Original original, lua_CFunction replacement) {
  lua_getfield(lua, -1, name);
  HideOriginal(lua, &kOriginalKeys[original]);
  PushFunction(lua, replacement);
  lua_setfield(lua, -2, name);
}

}  // namespace

std::optional<ReplacingOpen> ReplacingOpen::Begin(Lua lua, std::string_view function, std::string_view path) {
  const std::string_view mode = function == "open" ? TextAt(lua, 2) : std::string_view("w");
  // "x" asks the file not to exist, which a new temporary never does.
  if (function != "open" && function != "output") return std::nullopt;
  if (!mode.starts_with('w') || mode.find('x') != mode.npos) return std::nullopt;
  const std::string native(path);
  struct stat status {};
  if (::lstat(native.c_str(), &status) == 0 && (!S_ISREG(status.st_mode) || ::access(native.c_str(), W_OK) != 0)) {
    return std::nullopt;
  }
  ReplacingOpen replacing;
  replacing._path = native;
  replacing._temporary = files::TemporaryBeside(native);
  return replacing;
}

void ReplacingOpen::Finish(Lua lua, int status) const {
  const auto mend = [&](int index) {
    PushText(lua, text::Replace(TextAt(lua, index), _temporary, _path));
    lua_replace(lua, index);
  };
  if (status != 0) {
    std::remove(_temporary.c_str());
    return mend(-1);
  }
  if (lua_type(lua, 1) != LUA_TUSERDATA) {
    if (lua_gettop(lua) >= 2) mend(2);
    return;
  }
  PushPending(lua);
  lua_pushvalue(lua, 1);
  lua_createtable(lua, 2, 0);
  PushText(lua, _temporary);
  lua_rawseti(lua, -2, 1);
  PushText(lua, _path);
  lua_rawseti(lua, -2, 2);
  lua_rawset(lua, -3);
  lua_pop(lua, 1);
}

void InstallReplacingClose(Lua lua) {
  lua_pushlightuserdata(lua, &kPendingKey);
  lua_newtable(lua);
  lua_createtable(lua, 0, 1);
  lua_pushliteral(lua, "k");
  lua_setfield(lua, -2, "__mode");
  lua_setmetatable(lua, -2);
  lua_rawset(lua, LUA_REGISTRYINDEX);

  luaL_getmetatable(lua, "FILE*");
  Replace(lua, "close", kMethodClose, &Enter<CloseReplacing<kMethodClose>>);
  // Collection runs where no failure may be raised, so it is not entered as the binding's functions are.
  Replace(lua, "__gc", kCollect, &CollectReplacing);
  lua_pop(lua, 1);
  lua_getglobal(lua, "io");
  lua_getfield(lua, -1, "output");
  HideOriginal(lua, &kOriginalKeys[kLibraryOutput]);
  Replace(lua, "close", kLibraryClose, &Enter<CloseReplacing<kLibraryClose>>);
  lua_pop(lua, 1);
}

}  // namespace quorvel::script
