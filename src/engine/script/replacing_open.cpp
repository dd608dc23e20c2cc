#include "engine/script/replacing_open.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/script/reach.h"

namespace quorvel::script {
namespace {

/// The registry's key of the table of files that replace their path when closed: weak by the file, each to its
/// record, {the new file, path, the error number of the first write that failed or nil, the path's place}.
char kPendingKey;
enum RecordField { kReplacement = 1, kPath, kWriteFailed, kPlace };

/// The registry's key of the metatable of a record's new file: a userdata that holds a `files::Replacement`, which
/// lets the file go once it is put in place or dropped, and, unless it was put in place, takes it along when the
/// userdata is collected.
char kReplacementKey;
using Held = std::optional<files::Replacement>;

Held& HeldAt(lua_State* thread, int index) { return *static_cast<Held*>(lua_touserdata(thread, index)); }

int CollectHeld(lua_State* thread) {
  HeldAt(thread, 1).~Held();
  return 0;
}

void PushHeld(lua_State* thread, files::Replacement replacement) {
  new (lua_newuserdata(thread, sizeof(Held))) Held(std::move(replacement));
  lua_pushlightuserdata(thread, &kReplacementKey);
  lua_rawget(thread, LUA_REGISTRYINDEX);
  lua_setmetatable(thread, -2);
}

/// Puts the new file at `index` in its path's place, and lets it go: answers 0, or the error number when the old
/// file stays, and the new one with its record.
int PutHeld(lua_State* thread, int index, bool sync) {
  Held& held = HeldAt(thread, index);
  const int error = held ? held->Commit(sync) : EBADF;
  if (error == 0) held.reset();
  return error;
}

/// Where `path` lies, the same for every way of naming it: its folder's device and number, and its name.
std::string PlaceOf(const std::string& path) {
  const std::string folder = files::Parent(path);
  struct stat status {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) return path;
  return fmt::format("{}:{}/{}", status.st_dev, status.st_ino, files::Name(path));
}

void PushPending(lua_State* thread) {
  lua_pushlightuserdata(thread, &kPendingKey);
  lua_rawget(thread, LUA_REGISTRYINDEX);
}

/// A pending file is one of the io library's, whose handle starts with its stream; none once it is closed.
std::FILE* StreamOf(lua_State* thread, int index) { return *static_cast<std::FILE**>(lua_touserdata(thread, index)); }

/// Pushes the record of the file at `index` when it is to replace its path, or pushes nothing and answers false.
bool PushRecord(lua_State* thread, int index) {
  if (lua_type(thread, index) != LUA_TUSERDATA) return false;
  index = index < 0 ? lua_gettop(thread) + index + 1 : index;
  PushPending(thread);
  lua_pushvalue(thread, index);
  lua_rawget(thread, -2);
  lua_remove(thread, -2);
  if (lua_istable(thread, -1)) return true;
  lua_pop(thread, 1);
  return false;
}

void Forget(lua_State* thread, int index) {
  index = index < 0 ? lua_gettop(thread) + index + 1 : index;
  PushPending(thread);
  lua_pushvalue(thread, index);
  lua_pushnil(thread);
  lua_rawset(thread, -3);
  lua_pop(thread, 1);
}

/// The error number of the first write that failed in the file of `record`, or 0.
int WriteFailed(lua_State* thread, int record) {
  lua_rawgeti(thread, record, kWriteFailed);
  const int failed = static_cast<int>(lua_tointeger(thread, -1));
  lua_pop(thread, 1);
  return failed;
}

/// Notes in `record` that a write failed with `error`, unless one failed before, whose reason comes first.
void NoteWriteFailed(lua_State* thread, int record, int error) {
  record = record < 0 ? lua_gettop(thread) + record + 1 : record;
  if (WriteFailed(thread, record) != 0) return;
  lua_pushinteger(thread, error != 0 ? error : EIO);
  lua_rawseti(thread, record, kWriteFailed);
}

/// Pushes the new file and the path of the file at `index` and forgets them, or pushes nothing and answers false;
/// `failed` is the error number of a write that failed before, or 0.
bool TakePending(lua_State* thread, int index, int& failed) {
  if (!PushRecord(thread, index)) return false;
  Forget(thread, index);
  failed = WriteFailed(thread, lua_gettop(thread));
  lua_rawgeti(thread, -1, kReplacement);
  lua_rawgeti(thread, -2, kPath);
  lua_remove(thread, -3);
  return true;
}

/// Sends what the script wrote to the disk before the file is closed, so that the rename never puts an empty file
/// in place of the old one; answers the system's error, or 0. A write that failed before, whose bytes the stream has
/// dropped, leaves the file short though the script went on: its own error is the answer.
int SyncToDisk(lua_State* thread, int index, int failed) {
  std::FILE* stream = StreamOf(thread, index);
  if (!stream) return 0;  // closed already; the library's close says so
  if (failed != 0) return failed;
  if (std::fflush(stream) != 0 || ::fsync(::fileno(stream)) != 0) return errno;
  return std::ferror(stream) ? EIO : 0;
}

/// Replaces the results on top of the stack with the library's failure of a close or a flush: nil, the reason and the
/// error number. The library names no path there, so a script that compares the reason meets the same text.
int FailWith(lua_State* thread, int results, int error) {
  lua_pop(thread, results);
  lua_pushnil(thread);
  lua_pushstring(thread, std::strerror(error));
  lua_pushinteger(thread, error);
  return 3;
}

/// After the library's close: the new file at `replacement` takes its path's place, and the folder's names go to the
/// disk, when the close and `error` say all is on the disk; or it goes. Leaves the close's results, or nil, a message
/// and the error number. No C++ failure leaves it.
int Conclude(lua_State* thread, int replacement, int error, int results) {
  const bool closed = results > 0 && lua_toboolean(thread, -results);
  if (closed && error == 0) error = PutHeld(thread, replacement, true);
  HeldAt(thread, replacement).reset();
  if (!closed || error == 0) return results;
  return FailWith(thread, results, error);
}

/// Puts the file at `index`, which the script has flushed, in its path's place, if it is to replace it: from then on
/// it is written in place, as the library writes any other. With the flush's `results` on top: leaves them, or nil,
/// a message and the error number when the file cannot take its place (a write failed before, whose bytes are lost,
/// and the old file stays, as it does at the close).
int PutFlushedInPlace(lua_State* thread, int index, int results) {
  if (results == 0 || !lua_toboolean(thread, -results) || !PushRecord(thread, index)) return results;
  const int record = lua_gettop(thread);
  const int failedBefore = WriteFailed(thread, record);
  lua_rawgeti(thread, record, kReplacement);
  std::FILE* stream = StreamOf(thread, index);
  int error = failedBefore;
  if (stream && error == 0 && std::fflush(stream) != 0) error = errno;
  if (stream && error == 0 && std::ferror(stream)) error = EIO;
  if (stream && error == 0) error = PutHeld(thread, -1, false);
  lua_pop(thread, 2);
  if (!stream) return results;
  if (error != 0) return FailWith(thread, results, error);
  Forget(thread, index);
  return results;
}

/// Before a read of the file at `index`: the library's read forgets a failure that the stream has seen, and a read on
/// a file that is only written fails, so a replacing file's record notes a write's failure first, and what waits to
/// be written goes out now, as the read would send it, where a failure of its own is noted too. Answers the stream,
/// whose failures after that are the read's, or none for any other file.
std::FILE* BeforeRead(lua_State* thread, int index) {
  index = index < 0 ? lua_gettop(thread) + index + 1 : index;
  if (!PushRecord(thread, index)) return nullptr;
  std::FILE* stream = StreamOf(thread, index);
  if (stream && std::ferror(stream)) {
    NoteWriteFailed(thread, -1, EIO);
  } else if (stream && __fpending(stream) > 0 && std::fflush(stream) != 0) {
    NoteWriteFailed(thread, -1, errno);
  }
  lua_pop(thread, 1);
  return stream;
}

/// The library's own functions that the replacements call, kept in the registry, where no script reaches them: an
/// upvalue would hand them out, and the library's `io.output` opens any path.
enum Original {
  kMethodClose,
  kLibraryClose,
  kLibraryOutput,
  kCollect,
  kMethodFlush,
  kLibraryFlush,
  kMethodSetBuffering,
  kMethodRead,
  kMethodLines,
  kLibraryInput,
  kLibraryRead,
  kLibraryLines,
  kMethodWrite,
  kLibraryWrite,
  kOriginals
};
char kOriginalKeys[kOriginals];

void PushOriginal(lua_State* thread, Original original) {
  lua_pushlightuserdata(thread, &kOriginalKeys[original]);
  lua_rawget(thread, LUA_REGISTRYINDEX);  // where `HideOriginal` keeps it
}

/// Calls the library's function below `count` values on top, as `lua_call` does, but raises its error as
/// `RaiseOriginalsError` does.
void CallOriginalNaming(lua_State* thread, int count, int results) {
  if (const int status = lua_pcall(thread, count, results, 0); status != 0) RaiseOriginalsError(thread, status);
}

/// Calls the library's `original` with the values from `first` to the top, and answers how many results it left.
int CallOriginal(lua_State* thread, Original original, int first) {
  const int base = lua_gettop(thread);
  PushOriginal(thread, original);
  for (int i = first; i <= base; ++i) lua_pushvalue(thread, i);
  CallOriginalNaming(thread, first <= base ? base - first + 1 : 0, LUA_MULTRET);
  return lua_gettop(thread) - base;
}

/// With a write's `results` on top, of the file at `file`: a replacing file's record keeps the reason of a write that
/// failed (the library answers nil, the message and the error number), which its flush and close then give.
int NoteWrite(lua_State* thread, int file, int results) {
  if (results < 3 || !lua_isnil(thread, -results) || !PushRecord(thread, file)) return results;
  NoteWriteFailed(thread, -1, static_cast<int>(lua_tointeger(thread, -2)));
  lua_pop(thread, 1);
  return results;
}

/// A file's `close`, or `io.close`, which without a file closes the default output.
template <Original kClose>
int CloseReplacing(Lua lua) {
  if (kClose == kLibraryClose && lua_gettop(lua) == 0) {
    PushOriginal(lua, kLibraryOutput);
    lua_call(lua, 0, 1);
  }
  int failed = 0;
  const bool pending = TakePending(lua, 1, failed);
  const int error = pending ? SyncToDisk(lua, 1, failed) : 0;
  // The new file and the path stay below the call.
  const int base = lua_gettop(lua), given = pending ? base - 2 : base;
  PushOriginal(lua, kClose);
  for (int i = 1; i <= given; ++i) lua_pushvalue(lua, i);
  CallOriginalNaming(lua, given, LUA_MULTRET);
  const int results = lua_gettop(lua) - base;
  if (!pending) return results;
  return Conclude(lua, base - 1, error, results);
}

/// A file's `flush`, or `io.flush`, which flushes the default output.
template <Original kFlush>
int FlushReplacing(Lua lua) {
  if (kFlush == kLibraryFlush) {
    lua_settop(lua, 0);
    PushOriginal(lua, kLibraryOutput);
    lua_call(lua, 0, 1);
  }
  // A flush that failed leaves the file short, as a write that failed does, and its close then says why.
  const int results = NoteWrite(lua, 1, CallOriginal(lua, kFlush, kFlush == kLibraryFlush ? 2 : 1));
  return PutFlushedInPlace(lua, 1, results);
}

/// A file's `setvbuf`: with "line" or "no" each line or write goes out as it is made, so the file is put in place.
int SetBufferingReplacing(Lua lua) {
  const std::string_view mode = TextAt(lua, 2);
  const bool writesThrough = mode == "line" || mode == "no";
  const int results = CallOriginal(lua, kMethodSetBuffering, 1);
  return writesThrough ? PutFlushedInPlace(lua, 1, results) : results;
}

/// Calls the library's read with the values from `first`, the read of `stream` if that is a replacing file's, after
/// which its failure, which is the read's own, is forgotten.
int ReadOf(lua_State* thread, std::FILE* stream, Original original, int first) {
  if (!stream) return CallOriginal(thread, original, first);
  const int base = lua_gettop(thread);
  PushOriginal(thread, original);
  for (int i = first; i <= base; ++i) lua_pushvalue(thread, i);
  const int status = lua_pcall(thread, first <= base ? base - first + 1 : 0, LUA_MULTRET, 0);
  std::clearerr(stream);
  if (status != 0) RaiseOriginalsError(thread, status);
  return lua_gettop(thread) - base;
}

/// A file's `read`.
int ReadKeeping(Lua lua) { return ReadOf(lua, BeforeRead(lua, 1), kMethodRead, 1); }

/// Pushes the default input.
void PushDefaultInput(lua_State* thread) {
  PushOriginal(thread, kLibraryInput);
  lua_call(thread, 0, 1);
}

/// `io.read`, of the default input.
int LibraryReadKeeping(Lua lua) {
  PushDefaultInput(lua);
  std::FILE* stream = BeforeRead(lua, -1);
  lua_pop(lua, 1);
  return ReadOf(lua, stream, kLibraryRead, 1);
}

/// The iterator of a replacing file's `lines`, around the library's (upvalue 3) of the file (upvalue 2).
int NextLineKeeping(Lua lua) {
  lua_settop(lua, 0);
  lua_pushvalue(lua, lua_upvalueindex(2));
  std::FILE* stream = BeforeRead(lua, 1);
  const int base = lua_gettop(lua);
  lua_pushvalue(lua, lua_upvalueindex(3));
  const int status = lua_pcall(lua, 0, LUA_MULTRET, 0);
  if (stream) std::clearerr(stream);
  if (status != 0) RaiseOriginalsError(lua, status);
  return lua_gettop(lua) - base;
}

/// With the iterator of the library's `lines` on top, of the file at `file`: the iterator that reads a replacing file
/// as its `read` does, or the library's.
int KeepLines(Lua lua, int file, int results) {
  if (results != 1 || !lua_isfunction(lua, -1) || !PushRecord(lua, file)) return results;
  lua_pop(lua, 1);
  lua_pushvalue(lua, file);
  lua_insert(lua, -2);
  PushFunction(lua, &Enter<NextLineKeeping>, 2);
  return 1;
}

/// A file's `lines`.
int LinesKeeping(Lua lua) { return KeepLines(lua, 1, CallOriginal(lua, kMethodLines, 1)); }

/// `io.lines`, which without a path reads the default input.
int LibraryLinesKeeping(Lua lua) {
  if (!lua_isnoneornil(lua, 1)) return CallOriginal(lua, kLibraryLines, 1);
  lua_settop(lua, 0);
  PushDefaultInput(lua);
  return KeepLines(lua, 1, CallOriginal(lua, kLibraryLines, 2));
}

/// A file's `write`.
int WriteNoting(Lua lua) { return NoteWrite(lua, 1, CallOriginal(lua, kMethodWrite, 1)); }

/// `io.write`, to the default output.
int LibraryWriteNoting(Lua lua) {
  PushOriginal(lua, kLibraryOutput);
  lua_call(lua, 0, 1);
  lua_insert(lua, 1);
  return NoteWrite(lua, 1, CallOriginal(lua, kLibraryWrite, 2));
}

/// A file's `__gc`: a replacing file that is collected unclosed is closed whole, as the library closes any other.
int CollectReplacing(lua_State* thread) {
  int failed = 0;
  const bool pending = TakePending(thread, 1, failed);
  const int error = pending ? SyncToDisk(thread, 1, failed) : 0;
  const bool open = pending && StreamOf(thread, 1) != nullptr;
  PushOriginal(thread, kCollect);
  lua_pushvalue(thread, 1);
  lua_call(thread, 1, 0);
  if (open) {
    lua_pushboolean(thread, true);
    Conclude(thread, 2, error, 1);
  } else if (pending) {
    HeldAt(thread, 2).reset();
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

/// Puts every file that is to replace `path`, or a path in the folder `path`, in its place now, unflushed: what this
/// call does to the path then meets that file, as it would meet it with the library alone, where it has been at its
/// path since it was opened. Its handle writes it in place from then on. A folder that is removed takes the file with
/// it, as it would take the library's.
void PutInPlace(lua_State* thread, const std::string& path) {
  // A link's own place, for a removal or a move of it, and that of the file that it names, which an open meets.
  const std::string place = PlaceOf(path);
  std::string named;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    named = PlaceOf(resolved);
    std::free(resolved);
  }
  const std::string inside = path.ends_with('/') ? path : path + '/';
  PushPending(thread);
  const int pending = lua_gettop(thread);
  lua_pushnil(thread);
  while (lua_next(thread, pending) != 0) {
    lua_rawgeti(thread, -1, kPlace);
    lua_rawgeti(thread, -2, kPath);
    const std::string_view itsPath = TextAt(thread, -1);
    const std::string_view itsPlace = TextAt(thread, -2);
    const bool here = itsPlace == place || itsPlace == named || itsPath.starts_with(inside);
    lua_pop(thread, 2);
    lua_rawgeti(thread, -1, kReplacement);
    const bool moved = here && PutHeld(thread, -1, false) == 0;
    lua_pop(thread, 2);
    if (moved) {
      // Clearing a field that the walk has reached is allowed.
      lua_pushvalue(thread, -1);
      lua_pushnil(thread);
      lua_rawset(thread, pending);
    }
  }
  lua_pop(thread, 1);
}

/// Whether a descriptor of this process is open on the file of `file`.
bool OpenInThisProcess(const struct stat& file) {
  DIR* listing = ::opendir("/proc/self/fd");
  if (!listing) return false;
  bool open = false;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat status {};
    if (entry->d_name[0] == '.' || ::fstatat(::dirfd(listing), entry->d_name, &status, 0) != 0) continue;
    if (status.st_dev == file.st_dev && status.st_ino == file.st_ino) {
      open = true;
      break;
    }
  }
  ::closedir(listing);
  return open;
}

/// Whether another handle of the game holds the file of `file` open, which a new file at its path would leave with
/// the old one. A handle that no script can reach any more is collected first, so that a read left unclosed does not
/// keep the file from being written whole.
bool OpenElsewhere(lua_State* thread, const struct stat& file) {
  if (!OpenInThisProcess(file)) return false;
  lua_gc(thread, LUA_GCCOLLECT, 0);
  return OpenInThisProcess(file);
}

/// Whether the file at `path`, whose name gives `status`, opens for writing as the library opens it, and is not
/// mounted at its path, which no new file can replace: what the library refuses (a file that may only be appended
/// to, or not written at all) it refuses in its own words.
bool OpensAsAnyFile(const std::string& path, const struct stat& status) {
  const int probe = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe < 0) return false;
  struct statx facts {};
  const bool same = ::statx(probe, "", AT_EMPTY_PATH, STATX_INO, &facts) == 0 && facts.stx_ino == status.st_ino &&
                    !(facts.stx_attributes_mask & facts.stx_attributes & STATX_ATTR_MOUNT_ROOT);
  ::close(probe);
  return same;
}

/// A file's extended attributes, each name with its value.
using Attributes = std::map<std::string, std::string, std::less<>>;

/// The extended attributes that `list` and `get` read of one file (as `flistxattr` and `fgetxattr` of it answer), none
/// of a file system that keeps none, or nothing where they cannot be read whole.
template <class List, class Get>
std::optional<Attributes> AttributesOf(List list, Get get) {
  const ssize_t size = list(nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? std::optional(Attributes()) : std::nullopt;
  std::string names(static_cast<size_t>(size), '\0');
  const ssize_t listed = list(names.data(), names.size());
  if (listed < 0) return std::nullopt;
  names.resize(static_cast<size_t>(listed));
  Attributes attributes;
  for (const std::string& name : text::Split(names, '\0', text::Empties::Drop)) {
    const ssize_t length = get(name.c_str(), nullptr, 0);
    if (length < 0) return std::nullopt;
    std::string value(static_cast<size_t>(length), '\0');
    if (get(name.c_str(), value.data(), value.size()) != length) return std::nullopt;
    attributes.emplace(name, std::move(value));
  }
  return attributes;
}

/// Whether the new file `fresh` has the extended attributes of the file at `path`, an access list among them, as the
/// system gave them to it: the label of a security module, or the list that a folder passes to what is made in it.
/// Any other, which a new file would drop, has the file written in place.
bool SameAttributes(const std::string& path, int fresh) {
  const std::optional<Attributes> old = AttributesOf(
      [&](char* names, size_t size) { return ::llistxattr(path.c_str(), names, size); },
      [&](const char* name, void* value, size_t size) { return ::lgetxattr(path.c_str(), name, value, size); });
  const std::optional<Attributes> made =
      AttributesOf([&](char* names, size_t size) { return ::flistxattr(fresh, names, size); },
                   [&](const char* name, void* value, size_t size) { return ::fgetxattr(fresh, name, value, size); });
  return old && made && *old == *made;
}

}  // namespace

std::optional<ReplacingOpen> ReplacingOpen::Begin(Lua lua, std::string_view function, std::string_view path) {
  const std::string native(path);
  // Any write, removal or move of a path that a file of this game is to replace meets that file.
  PutInPlace(lua, native);
  const std::string_view mode = function == "open" ? TextAt(lua, 2) : std::string_view("w");
  // "x" asks the file not to exist, which a new file never does.
  if (function != "open" && function != "output") return std::nullopt;
  if (!mode.starts_with('w') || mode.find('x') != mode.npos) return std::nullopt;
  struct stat status {};
  const bool exists = ::lstat(native.c_str(), &status) == 0;
  if (exists && (!S_ISREG(status.st_mode) || !OpensAsAnyFile(native, status))) return std::nullopt;
  // A file of other names, or that another handle holds, is the one that they would go on meeting.
  if (exists && (status.st_nlink > 1 || OpenElsewhere(lua, status))) return std::nullopt;
  ReplacingOpen replacing;
  replacing._path = native;
  replacing._mode = std::string(mode);
  // A folder that is missing or takes no new file leaves the file to the library, which names the path and writes
  // what it may in place.
  try {
    replacing._replacement.emplace(native);
  } catch (const IoFailure&) {
    return std::nullopt;
  }
  if (!exists) return replacing;
  struct stat fresh {
  }, folder{};
  const bool statted = ::fstat(replacing._replacement->Descriptor(), &fresh) == 0 &&
                       ::fstat(replacing._replacement->Folder(), &folder) == 0;
  // A new file would change a file's owner or group to the game's; a sticky folder lets only the file's owner (or its
  // own) replace it, so a file that is the game's is never refused there; and a file of another device than its
  // folder's is mounted there, which no new file can replace.
  if (!statted || fresh.st_uid != status.st_uid || fresh.st_gid != status.st_gid || folder.st_dev != status.st_dev ||
      !SameAttributes(native, replacing._replacement->Descriptor())) {
    return std::nullopt;
  }
  replacing._permissions = status.st_mode & 07777;
  return replacing;
}

void ReplacingOpen::Finish(Lua lua, int status) {
  const auto mend = [&](int index) {
    PushText(lua, text::Replace(TextAt(lua, index), kStandIn, _path));
    lua_replace(lua, index);
  };
  if (status != 0) return mend(-1);
  if (lua_type(lua, 1) != LUA_TUSERDATA) {
    if (lua_gettop(lua) >= 2) mend(2);
    return;
  }
  // The library's stream of the stand-in gives way to one of the new file, which never had a name to open.
  auto* slot = static_cast<std::FILE**>(lua_touserdata(lua, 1));
  const int copy = ::fcntl(_replacement->Descriptor(), F_DUPFD_CLOEXEC, 0);
  std::FILE* stream = copy < 0 ? nullptr : ::fdopen(copy, _mode.c_str());
  const int error = errno;
  if (copy >= 0 && !stream) ::close(copy);
  if (*slot) std::fclose(*slot);
  *slot = stream;
  if (!stream) Fail<IoFailure>("{}: {}", _path, std::strerror(error));
  // As the library's truncation in place would keep them. A failure leaves the new file as the system made it.
  if (_permissions) (void)::fchmod(copy, *_permissions);
  PushPending(lua);
  lua_pushvalue(lua, 1);
  lua_createtable(lua, 4, 0);
  PushHeld(lua, std::move(*_replacement));
  _replacement.reset();
  lua_rawseti(lua, -2, kReplacement);
  PushText(lua, _path);
  lua_rawseti(lua, -2, kPath);
  PushText(lua, PlaceOf(_path));
  lua_rawseti(lua, -2, kPlace);
  lua_rawset(lua, -3);
  lua_pop(lua, 1);
}

void InstallReplacingClose(Lua lua) {
  // A replacing file's stream is read and swapped where the library's handle keeps it, at its start; a library that
  // keeps it elsewhere would have the game close and write what is not a stream, so no state starts with it.
  lua_getglobal(lua, "io");
  lua_getfield(lua, -1, "stdout");
  const bool streamFirst = lua_type(lua, -1) == LUA_TUSERDATA && StreamOf(lua, -1) == stdout;
  lua_pop(lua, 2);
  if (!streamFirst) Fail("The io library keeps the stream of a file where the game does not look for it");
  lua_pushlightuserdata(lua, &kReplacementKey);
  lua_createtable(lua, 0, 1);
  lua_pushcfunction(lua, &CollectHeld);
  lua_setfield(lua, -2, "__gc");
  lua_rawset(lua, LUA_REGISTRYINDEX);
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
  Replace(lua, "flush", kMethodFlush, &Enter<FlushReplacing<kMethodFlush>>);
  Replace(lua, "setvbuf", kMethodSetBuffering, &Enter<SetBufferingReplacing>);
  Replace(lua, "read", kMethodRead, &Enter<ReadKeeping>);
  Replace(lua, "lines", kMethodLines, &Enter<LinesKeeping>);
  Replace(lua, "write", kMethodWrite, &Enter<WriteNoting>);
  lua_pop(lua, 1);
  lua_getglobal(lua, "io");
  lua_getfield(lua, -1, "output");
  HideOriginal(lua, &kOriginalKeys[kLibraryOutput]);
  lua_getfield(lua, -1, "input");
  HideOriginal(lua, &kOriginalKeys[kLibraryInput]);
  Replace(lua, "close", kLibraryClose, &Enter<CloseReplacing<kLibraryClose>>);
  Replace(lua, "flush", kLibraryFlush, &Enter<FlushReplacing<kLibraryFlush>>);
  Replace(lua, "read", kLibraryRead, &Enter<LibraryReadKeeping>);
  Replace(lua, "write", kLibraryWrite, &Enter<LibraryWriteNoting>);
  // Held to the game's folders after this, around this one.
  Replace(lua, "lines", kLibraryLines, &Enter<LibraryLinesKeeping>);
  lua_pop(lua, 1);
}

}  // namespace quorvel::script
