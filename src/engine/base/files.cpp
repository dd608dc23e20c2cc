#include "engine/base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/base/failure.h"
#include "engine/base/log.h"
#include "engine/base/system_failure.h"
#include "engine/base/text/text.h"

namespace quorvel::files {

namespace {

namespace fs = std::filesystem;

constexpr size_t kChunkSize = 1 << 16;

[[noreturn]] void FailIo(std::string_view action, std::string_view path,
                         std::error_code error = {errno, std::generic_category()}) {
  throw SystemFailure(fmt::format("Cannot {} \"{}\": {}", action, path, error.message()), error.value());
}

/// A path that holds a NUL would name another file, so it names none.
std::string Native(std::string_view path) { return path.find('\0') == path.npos ? std::string(path) : std::string(); }

std::optional<struct stat> TryStatus(std::string_view path) {
  struct stat status;
  return ::stat(Native(path).c_str(), &status) == 0 ? std::optional(status) : std::nullopt;
}

struct stat Status(std::string_view path) {
  const auto status = TryStatus(path);
  if (!status) FailIo("find", path);
  return *status;
}

/// Repeats a system call that may move only some of `size` bytes, until all are moved or it moves none.
template <class Step>
size_t Transfer(std::string_view action, std::string_view path, size_t size, Step step) {
  size_t done = 0;
  while (done < size) {
    const ssize_t moved = step(done, size - done);
    if (moved == 0) break;
    if (moved < 0 && errno != EINTR) FailIo(action, path);
    if (moved > 0) done += moved;
  }
  return done;
}

void CreateParent(std::string_view path) {
  if (const std::string parent = Parent(path); !parent.empty()) CreateFolder(parent);
}

/// The bytes reach the disk before the name does: a rename first could leave an empty file in place of the old one.
template <class Fill>
void ReplaceFile(std::string_view path, Fill fill) {
  CreateParent(path);
  File file = ReplacingFile(path);
  fill(file);
  file.Close();
}

/// Where nobody can be told of a failure, the log is.
void CloseLogged(File& file) noexcept {
  try {
    file.Close();
  } catch (const std::exception& failure) {
    Log::Error("{}", failure.what());
  }
}

template <class Walk>
std::vector<std::string> List(std::string_view folder, bool folders, std::string_view pattern) {
  const std::string glob = text::Replace(text::Replace(pattern, "\\", "\\\\"), "[", "\\[");
  std::vector<std::string> paths;
  std::error_code error, ignored;
  for (Walk entry(Native(folder), error); !error && entry != Walk(); entry.increment(error)) {
    const bool wanted = folders ? entry->is_directory(ignored) : entry->is_regular_file(ignored);
    if (wanted && ::fnmatch(glob.c_str(), entry->path().filename().c_str(), 0) == 0) paths.push_back(entry->path());
  }
  if (error) FailIo("list", folder, error);
  std::ranges::sort(paths);
  return paths;
}

auto ListerFor(Depth depth) {
  return depth == Depth::All ? &List<fs::recursive_directory_iterator> : &List<fs::directory_iterator>;
}

}  // namespace

std::string Join(std::string_view folder, std::string_view name) {
  if (folder.empty() || name.starts_with('/')) return std::string(name);
  return fmt::format("{}{}{}", folder, folder.ends_with('/') || name.empty() ? "" : "/", name);
}

std::optional<std::string> TrySafeJoin(std::string_view folder, std::string_view name) {
  const std::string slashed = text::Replace(name, "\\", "/");
  const bool hasDrive = slashed.size() > 2 && slashed.compare(1, 2, ":/") == 0;
  if (slashed.starts_with('/') || hasDrive || slashed.find('\0') != slashed.npos) return std::nullopt;
  std::vector<std::string> steps;
  for (std::string& step : text::Split(slashed, '/', text::Empties::Drop)) {
    if (step == "..") {
      if (steps.empty()) return std::nullopt;
      steps.pop_back();
    } else if (step != ".") {
      steps.push_back(std::move(step));
    }
  }
  return Join(folder, text::Join(steps, "/"));
}

std::string SafeJoin(std::string_view folder, std::string_view name) {
  std::optional<std::string> path = TrySafeJoin(folder, name);
  if (!path) Fail<IoFailure>("The name \"{}\" leaves the folder \"{}\"", name, folder);
  return std::move(*path);
}

std::optional<std::string> OwnJoin(std::string_view folder, std::string_view name, Links links) {
  std::optional<std::string> joined = TrySafeJoin(folder, name);
  if (!joined) return std::nullopt;
  for (size_t end = folder.size(); end < joined->size();) {
    end = std::min(joined->find('/', end + 1), joined->size());
    const std::string step = joined->substr(0, end);
    struct stat status {};
    if (::lstat(Native(step).c_str(), &status) != 0) break;  // nothing lies below a missing step
    if (S_ISLNK(status.st_mode)) {
      if (links == Links::Refuse) return std::nullopt;
      // Another thread may have removed it first.
      if (::unlink(step.c_str()) != 0 && errno != ENOENT) FailIo("remove the link", step);
      break;
    }
    if (!S_ISDIR(status.st_mode)) break;
  }
  return joined;
}

std::string Parent(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(path.substr(0, slash == path.npos ? 0 : std::max<size_t>(slash, 1)));
}

std::string Name(std::string_view path) { return std::string(path.substr(path.rfind('/') + 1)); }

std::string Stem(std::string_view path) {
  const std::string name = Name(path);
  return name.substr(0, name.rfind('.'));
}

std::string Extension(std::string_view path) { return Name(path).substr(Stem(path).size()); }

std::string Absolute(std::string_view path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(Native(path), error);
  if (error) FailIo("resolve", path, error);
  return absolute.lexically_normal();
}

bool IsFile(std::string_view path) {
  const auto status = TryStatus(path);
  return status && S_ISREG(status->st_mode);
}

bool IsFolder(std::string_view path) {
  const auto status = TryStatus(path);
  return status && S_ISDIR(status->st_mode);
}

bool IsSameFile(std::string_view a, std::string_view b) {
  const auto first = TryStatus(a), second = TryStatus(b);
  return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

int64_t Size(std::string_view path) { return Status(path).st_size; }

int64_t ModifiedTime(std::string_view path) { return Status(path).st_mtime; }

int64_t CreatedTime(std::string_view path) {
  struct statx status;
  const bool known =
      ::statx(AT_FDCWD, Native(path).c_str(), 0, STATX_BTIME, &status) == 0 && status.stx_mask & STATX_BTIME;
  return known ? status.stx_btime.tv_sec : ModifiedTime(path);
}

std::vector<std::string> ListFiles(std::string_view folder, Depth depth, std::string_view pattern) {
  return ListerFor(depth)(folder, false, pattern);
}

std::vector<std::string> ListFolders(std::string_view folder, Depth depth, std::string_view pattern) {
  return ListerFor(depth)(folder, true, pattern);
}

Bytes Read(std::string_view path) {
  File file(path);
  // The size is only a hint: the system's own files say 0, and any file may grow.
  Bytes bytes(file.Size() + 1);
  size_t filled = 0;
  while ((filled += file.Read(std::span(bytes).subspan(filled))) == bytes.size()) bytes.resize(filled + kChunkSize);
  bytes.resize(filled);
  return bytes;
}

std::optional<Bytes> TryRead(std::string_view path) {
  try {
    return IsFile(path) ? std::optional(Read(path)) : std::nullopt;
  } catch (const IoFailure&) {
    return std::nullopt;
  }
}

std::string ReadText(std::string_view path) { return text::Decode(Read(path)); }

void Write(std::string_view path, ByteView bytes) {
  ReplaceFile(path, [&](File& file) { file.Write(bytes); });
}

void WriteText(std::string_view path, std::string_view text) { Write(path, AsBytes(text)); }

void Append(std::string_view path, ByteView bytes) {
  CreateParent(path);
  File(path, File::Mode::Append).Write(bytes);
}

void Copy(std::string_view from, std::string_view to) {
  File source(from);
  ReplaceFile(to, [&](File& target) {
    Bytes chunk(kChunkSize);
    while (const size_t count = source.Read(chunk)) target.Write({chunk.data(), count});
  });
}

void Move(std::string_view from, std::string_view to) {
  CreateParent(to);
  if (::rename(Native(from).c_str(), Native(to).c_str()) == 0) return;
  if (errno != EXDEV) FailIo("move", from);
  Copy(from, to);
  Remove(from);
}

void Rename(std::string_view from, std::string_view to) {
  if (::rename(Native(from).c_str(), Native(to).c_str()) != 0) FailIo("move", from);
}

bool Remove(std::string_view path) {
  if (::unlink(Native(path).c_str()) == 0) return true;
  if (errno != ENOENT && errno != ENOTDIR) FailIo("remove", path);
  return false;
}

void CreateFolder(std::string_view path) {
  std::error_code error;
  fs::create_directories(Native(path), error);
  if (error && !IsFolder(path)) FailIo("create the folder", path, error);
}

bool RemoveFolder(std::string_view path) {
  if (!IsFolder(path)) return false;
  std::error_code error;
  fs::remove_all(Native(path), error);
  if (error) FailIo("remove the folder", path, error);
  return true;
}

namespace {

/// The serial of the names that `Replacement` makes, shared by every thread.
std::atomic<uint64_t> serial;

/// Enough tries at a fresh name that no planting of names in the way can run the writer out of them unnoticed.
constexpr int kNameTries = 1 << 16;

/// The new file's name in the folder of its own, where no other hand may add, change or remove a name.
constexpr const char* kNewName = "new";

/// Gives the file of `descriptor` the name `name` in `folder`, as a new name that replaces nothing; answers 0 or the
/// error number. Naming the descriptor itself needs a right that a root-run game has; anyone else names it through the
/// process's list of descriptors, which leads to the same file.
int LinkDescriptor(int descriptor, int folder, const char* name) {
  if (::linkat(descriptor, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return errno;
  const std::string self = fmt::format("/proc/self/fd/{}", descriptor);
  return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

/// Whether `name` in `folder`, not followed, is the file `file`.
bool Names(int folder, const std::string& name, const struct stat& file) {
  struct stat status {};
  return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_dev == file.st_dev &&
         status.st_ino == file.st_ino;
}

/// The writer's process in a name of the form ".PID-N.tmp", or none for any other name.
std::optional<pid_t> WriterOf(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return std::nullopt;
  const std::string_view middle = name.substr(1, name.size() - 5);
  const size_t dash = middle.find('-');
  const auto digits = [](std::string_view part) {
    return !part.empty() && std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == middle.npos || !digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1))) return std::nullopt;
  pid_t writer = 0;
  const auto [end, error] = std::from_chars(middle.data(), middle.data() + dash, writer);
  return error == std::errc() && writer > 0 ? std::optional(writer) : std::nullopt;
}

/// Whether the folder of `status` is of the kind that `MakeOwnFolder` makes: the game's user's, and of mode 0700, so
/// that nobody else may add, change or remove a name in it. The set-group bit of a folder that a group shares passes
/// to the folders made in it, and changes nothing of that; nor does the count of links, which some file systems keep
/// at 1 for every folder.
bool IsOwnFolder(const struct stat& status) {
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}

/// Removes from `folder` the folders of their own that writers killed in the moment between their two renames left
/// there, once a run for each folder. Only an empty folder goes, which holds nothing to lose (the removal itself
/// refuses any other), and only one that such a writer could have made: of its name, of its kind and of a process
/// that is gone.
void RemoveLeftFolders(int folder) {
  static std::mutex lock;
  // A folder's number may be handed to a new folder once it is removed; its time of making tells the two apart.
  static std::set<std::tuple<dev_t, uint64_t, int64_t, uint32_t>> swept;
  struct statx facts {};
  if (::statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &facts) != 0) return;
  if (!(facts.stx_mask & STATX_BTIME)) facts.stx_btime = {};
  const auto key = std::tuple(makedev(facts.stx_dev_major, facts.stx_dev_minor), facts.stx_ino, facts.stx_btime.tv_sec,
                              facts.stx_btime.tv_nsec);
  {
    const std::scoped_lock hold(lock);
    if (!swept.insert(key).second) return;
  }
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!listing) {
    if (listed >= 0) ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<pid_t> writer = WriterOf(entry->d_name);
    struct stat left {};
    if (!writer || ::fstatat(folder, entry->d_name, &left, AT_SYMLINK_NOFOLLOW) != 0 || !IsOwnFolder(left)) continue;
    if (::kill(*writer, 0) != 0 && errno == ESRCH) ::unlinkat(folder, entry->d_name, AT_REMOVEDIR);
  }
  ::closedir(listing);
}

}  // namespace

Replacement::Replacement(std::string_view path) : _name(Name(path)) {
  const std::string folder = Parent(path).empty() ? "." : Parent(path);
  // Read access lets the folder's names be flushed; a folder that may only be searched is held all the same.
  _folder = ::open(Native(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (_folder < 0 && errno == EACCES) _folder = ::open(Native(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (_folder < 0) FailIo("open", path);
  _descriptor = ::openat(_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  // A file system without unnamed files says so in one of these ways; the file is then named in a folder of its own.
  if (_descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR) && MakeOwnFolder() == 0) {
    _descriptor = ::openat(_own, kNewName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  }
  if (_descriptor < 0) {
    const int error = errno;
    RemoveOwnFolder();
    ::close(_folder);
    FailIo("open", path, {error, std::generic_category()});
  }
}

Replacement::Replacement(Replacement&& other) noexcept
    : _name(std::move(other._name)),
      _ownName(std::move(other._ownName)),
      _folder(std::exchange(other._folder, -1)),
      _own(std::exchange(other._own, -1)),
      _descriptor(std::exchange(other._descriptor, -1)),
      _committed(other._committed) {}

Replacement& Replacement::operator=(Replacement&& other) noexcept {
  // What this held goes with `other`.
  std::swap(_name, other._name);
  std::swap(_ownName, other._ownName);
  std::swap(_folder, other._folder);
  std::swap(_own, other._own);
  std::swap(_descriptor, other._descriptor);
  std::swap(_committed, other._committed);
  return *this;
}

Replacement::~Replacement() {
  if (_descriptor < 0) return;
  RemoveOwnFolder();
  ::close(_descriptor);
  ::close(_folder);
}

int Replacement::MakeOwnFolder() {
  RemoveLeftFolders(_folder);
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = fmt::format(".{}-{}.tmp", ::getpid(), ++serial);
    if (::mkdirat(_folder, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // Another hand may have put a folder of its own in its place before it is opened, which is left to it, and the
    // next name tried. One of the game's user is the one just made: the mode that the process's mask gave it is
    // set as it must be, and where the file system keeps no such mode, no folder here can be made private.
    const int own = ::openat(_folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (own < 0 || ::fstat(own, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
      if (own >= 0) ::close(own);
      continue;
    }
    (void)::fchmod(own, 0700 | (status.st_mode & S_ISGID));
    if (::fstat(own, &status) == 0 && IsOwnFolder(status)) {
      _own = own;
      _ownName = std::move(name);
      return 0;
    }
    if (Names(_folder, name, status)) ::unlinkat(_folder, name.c_str(), AT_REMOVEDIR);
    ::close(own);
    return EPERM;
  }
  return EEXIST;
}

void Replacement::RemoveOwnFolder() noexcept {
  if (_own < 0) return;
  ::unlinkat(_own, kNewName, 0);
  struct stat own {};
  // The folder may have been moved, and another put at its name.
  if (::fstat(_own, &own) == 0 && Names(_folder, _ownName, own)) ::unlinkat(_folder, _ownName.c_str(), AT_REMOVEDIR);
  ::close(std::exchange(_own, -1));
  _ownName.clear();
}

int Replacement::Commit(bool sync) noexcept {
  if (_committed) return 0;
  // Where nothing has the name, the unnamed file takes it at once. Otherwise it is named in a folder of its own first,
  // which nobody else may change, and renamed from there over the path's name: a name beside the path could be
  // swapped for another hand's file between the naming and the rename.
  int error = 0;
  if (_own < 0) {
    error = LinkDescriptor(_descriptor, _folder, _name.c_str());
    if (error == EEXIST && (error = MakeOwnFolder()) == 0) error = LinkDescriptor(_descriptor, _own, kNewName);
  }
  if (error == 0 && _own >= 0 && ::renameat(_own, kNewName, _folder, _name.c_str()) != 0) error = errno;
  RemoveOwnFolder();
  if (error != 0) return error;
  _committed = true;
  // Some file systems cannot flush a folder, and say so; the file has its name all the same.
  if (sync && ::fsync(_folder) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EBADF) return errno;
  return 0;
}

File ReplacingFile(std::string_view path) { return File(path, Replacement(path)); }

File::File(std::string_view path, Replacement replacement)
    : _path(path),
      _replacement(std::move(replacement)),
      _descriptor(_replacement->Descriptor()),
      _unwinding(std::uncaught_exceptions()) {}

File::File(std::string_view path, Mode mode) : _path(path) {
  constexpr int kFlags[] = {O_RDONLY, O_RDWR | O_CREAT | O_TRUNC, O_RDWR | O_CREAT | O_APPEND, O_RDWR | O_CREAT,
                            O_RDWR | O_CREAT | O_EXCL};
  // A folder opens for reading; the system refuses it for writing.
  if (mode == Mode::Read && IsFolder(path)) FailIo("open", path, std::make_error_code(std::errc::is_a_directory));
  if (mode == Mode::Replace) {
    // What could not be opened in place is not replaced either.
    if (IsFolder(path)) FailIo("open", path, std::make_error_code(std::errc::is_a_directory));
    const std::optional<struct stat> replaced = TryStatus(path);
    if (replaced && ::access(Native(path).c_str(), W_OK) != 0) FailIo("open", path);
    try {
      _replacement.emplace(path);
      _descriptor = _replacement->Descriptor();
      _unwinding = std::uncaught_exceptions();
      // The new file keeps the permissions of the one that it replaces, as a truncation in place would.
      if (replaced) (void)::fchmod(_descriptor, replaced->st_mode & 07777);
      return;
    } catch (const SystemFailure& failure) {
      // A folder that takes no new file has no room for one, though the file in it may be written.
      if (failure.code != EACCES && failure.code != EPERM) throw;
      mode = Mode::Create;
    }
  }
  _descriptor = ::open(Native(_path).c_str(), kFlags[static_cast<int>(mode)] | O_CLOEXEC, 0666);
  if (_descriptor < 0) FailIo("open", path);
}

File::File(File&& other) noexcept
    : _path(std::move(other._path)),
      _replacement(std::move(other._replacement)),
      _descriptor(std::exchange(other._descriptor, -1)),
      _unwinding(other._unwinding),
      _writeError(std::exchange(other._writeError, 0)) {
  other._replacement.reset();
}

File& File::operator=(File&& other) noexcept {
  if (this == &other) return *this;
  CloseLogged(*this);
  _path = std::move(other._path);
  _replacement = std::move(other._replacement);
  other._replacement.reset();
  _descriptor = std::exchange(other._descriptor, -1);
  _unwinding = other._unwinding;
  _writeError = std::exchange(other._writeError, 0);
  return *this;
}

File::~File() {
  // Left by a failure on its way out, a `Replace` file is not whole.
  if (_replacement && std::uncaught_exceptions() > _unwinding) {
    Drop();
  } else {
    CloseLogged(*this);
  }
}

void File::Drop() noexcept {
  const int descriptor = std::exchange(_descriptor, -1);
  _writeError = 0;
  // The replacement owns its descriptor, and takes the new file along with it.
  if (_replacement) {
    _replacement.reset();
  } else if (descriptor >= 0) {
    ::close(descriptor);
  }
}

int64_t File::Size() const {
  struct stat status;
  if (::fstat(_descriptor, &status) != 0) FailIo("measure", _path);
  return status.st_size;
}

size_t File::Read(std::span<uint8_t> buffer) {
  return Transfer("read", _path, buffer.size(),
                  [&](size_t done, size_t left) { return ::read(_descriptor, &buffer[done], left); });
}

size_t File::ReadAt(int64_t offset, std::span<uint8_t> buffer) const {
  return Transfer("read", _path, buffer.size(),
                  [&](size_t done, size_t left) { return ::pread(_descriptor, &buffer[done], left, offset + done); });
}

Bytes File::ReadRange(int64_t offset, int64_t count) const {
  if (offset >= 0 && count >= 0 && count <= Size() - offset) {
    Bytes bytes(count);
    if (ReadAt(offset, bytes) == bytes.size()) return bytes;
  }
  Fail<IoFailure>("{} bytes at {} do not lie in \"{}\"", count, offset, _path);
}

void File::Write(ByteView bytes) {
  try {
    const size_t written = Transfer("write", _path, bytes.size(),
                                    [&](size_t done, size_t left) { return ::write(_descriptor, &bytes[done], left); });
    if (written != bytes.size()) FailIo("write", _path, std::make_error_code(std::errc::no_space_on_device));
  } catch (const SystemFailure& failure) {
    if (_replacement && _writeError == 0) _writeError = failure.code != 0 ? failure.code : EIO;
    throw;
  }
}

void File::Seek(int64_t offset) {
  if (::lseek(_descriptor, offset, SEEK_SET) < 0) FailIo("seek in", _path);
}

void File::Resize(int64_t size) {
  if (::ftruncate(_descriptor, size) != 0) FailIo("resize", _path);
}

void File::Flush() {
  if (::fsync(_descriptor) != 0) FailIo("flush", _path);
}

void File::Close() {
  if (_descriptor < 0) return;
  const int descriptor = std::exchange(_descriptor, -1);
  if (!_replacement) {
    ::close(descriptor);
    return;
  }
  // Whatever happens next, the replacement goes with this call: taken into place, or dropped with the old file kept.
  Replacement replacement = std::move(*_replacement);
  _replacement.reset();
  // A full disk may say so only when the bytes go to it.
  int error = std::exchange(_writeError, 0);
  if (::fsync(descriptor) != 0 && error == 0) error = errno;
  if (error != 0) FailIo("write", _path, {error, std::generic_category()});
  error = replacement.Commit(true);
  if (error != 0) FailIo("replace", _path, {error, std::generic_category()});
}

}  // namespace quorvel::files
