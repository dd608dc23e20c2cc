#include "engine/base/files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>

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

/// The folder's list of names goes to the disk, so that a rename in it survives a power cut.
void FlushFolder(std::string_view folder) {
  const int descriptor = ::open(Native(folder.empty() ? "." : folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) FailIo("open", folder);
  const int error = ::fsync(descriptor) == 0 ? 0 : errno;
  ::close(descriptor);
  // Some file systems cannot flush a folder, and say so; the rename has been made all the same.
  if (error != 0 && error != EINVAL && error != ENOTSUP) FailIo("flush", folder, {error, std::generic_category()});
}

/// The bytes reach the disk before the name does: a rename first could leave an empty file in place of the old one.
template <class Fill>
void ReplaceFile(std::string_view path, Fill fill) {
  CreateParent(path);
  const std::string temporary = TemporaryBeside(path);
  try {
    File file(temporary, File::Mode::Create);
    fill(file);
    file.Flush();
    file.Close();
    Commit(temporary, path);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

/// Where nobody can be told of a failure, the log is.
void CloseLogged(File& file) noexcept {
  try {
    file.Close();
  } catch (const std::exception& failure) {
    Log::Error("{}", failure.what());
  }
}

/// The writer's process of a name that `TemporaryBeside` made, or none for any other name.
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

/// When the process `id` started, in seconds since 1970, or none when the system does not say.
std::optional<int64_t> StartOf(pid_t id) {
  const std::optional<Bytes> process = TryRead(fmt::format("/proc/{}/stat", id));
  const std::optional<Bytes> system = TryRead("/proc/stat");
  if (!process || !system) return std::nullopt;
  // The process's name, in brackets, may hold spaces and brackets of its own; the start is the 20th field after it.
  const std::string_view line = AsText(*process);
  const std::vector<std::string> fields = text::Split(line.substr(line.rfind(')') + 1), ' ', text::Empties::Drop);
  const std::string_view table = AsText(*system);
  const size_t boot = table.find("\nbtime ");
  int64_t ticks = 0, booted = 0;
  if (fields.size() < 20 || boot == table.npos) return std::nullopt;
  std::from_chars(fields[19].data(), fields[19].data() + fields[19].size(), ticks);
  std::from_chars(table.data() + boot + 7, table.data() + table.size(), booted);
  return booted + ticks / ::sysconf(_SC_CLK_TCK);
}

/// Whether the process that wrote a temporary is gone. A number in use may be a later process's, which cannot have
/// written a file that last changed before it started; the slack covers the clocks' rounding, so a doubt keeps it.
bool WriterGone(pid_t writer, const struct stat& status) {
  constexpr int64_t kSlack = 2;
  if (::kill(writer, 0) != 0) return errno == ESRCH;
  const std::optional<int64_t> started = StartOf(writer);
  return started && *started > status.st_mtime + kSlack;
}

/// Sweeps each folder once a run, so that a writer of many files in one folder lists it only once.
void SweepOnce(const std::string& folder) {
  static std::mutex lock;
  static std::set<std::string> swept;
  {
    const std::scoped_lock hold(lock);
    if (!swept.insert(folder).second) return;
  }
  try {
    RemoveLeftTemporaries(folder);
  } catch (const IoFailure&) {
    // A folder that cannot be listed holds nothing to sweep yet; the write that follows says what is wrong with it.
    const std::scoped_lock hold(lock);
    swept.erase(folder);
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

std::string TemporaryBeside(std::string_view path) {
  static std::atomic<uint64_t> serial;
  const std::string folder = Parent(path);
  SweepOnce(folder);
  return Join(folder, fmt::format(".{}-{}.tmp", ::getpid(), ++serial));
}

void Commit(std::string_view temporary, std::string_view path) {
  if (::rename(Native(temporary).c_str(), Native(path).c_str()) != 0) FailIo("replace", path);
  FlushFolder(Parent(path));
}

int RemoveLeftTemporaries(std::string_view folder) {
  const std::string listed(folder.empty() ? "." : folder);
  int removed = 0;
  for (const std::string& path : ListFiles(listed, Depth::Top, ".*-*.tmp")) {
    const std::optional<pid_t> writer = WriterOf(Name(path));
    struct stat status {};
    if (!writer || ::lstat(path.c_str(), &status) != 0 || !WriterGone(*writer, status)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  if (removed > 0) Log::Info("Removed {} unfinished files that writers which are gone left in {}", removed, listed);
  return removed;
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

File::File(std::string_view path, Mode mode) : _path(path) {
  constexpr int kFlags[] = {O_RDONLY, O_RDWR | O_CREAT | O_TRUNC, O_RDWR | O_CREAT | O_APPEND, O_RDWR | O_CREAT,
                            O_RDWR | O_CREAT | O_EXCL};
  // A folder opens for reading; the system refuses it for writing.
  if (mode == Mode::Read && IsFolder(path)) FailIo("open", path, std::make_error_code(std::errc::is_a_directory));
  std::optional<struct stat> replaced;
  if (mode == Mode::Replace) {
    // What could not be opened in place is not replaced either.
    if (IsFolder(path)) FailIo("open", path, std::make_error_code(std::errc::is_a_directory));
    replaced = TryStatus(path);
    if (replaced && ::access(Native(path).c_str(), W_OK) != 0) FailIo("open", path);
    _temporary = TemporaryBeside(path);
    _unwinding = std::uncaught_exceptions();
    _descriptor = ::open(Native(_temporary).c_str(), kFlags[static_cast<int>(mode)] | O_CLOEXEC, 0666);
    if (_descriptor < 0 && errno != EACCES && errno != EPERM) FailIo("open", path);
    // A folder that takes no new name has no room for a temporary, though the file in it may be written.
    if (_descriptor < 0) {
      _temporary.clear();
      mode = Mode::Create;
    }
  }
  if (_descriptor < 0) _descriptor = ::open(Native(_path).c_str(), kFlags[static_cast<int>(mode)] | O_CLOEXEC, 0666);
  if (_descriptor < 0) FailIo("open", path);
  // The new file keeps the permissions of the one that it replaces, as a truncation in place would.
  if (!_temporary.empty() && replaced) (void)::fchmod(_descriptor, replaced->st_mode & 07777);
}

File::File(File&& other) noexcept
    : _path(std::move(other._path)),
      _temporary(std::move(other._temporary)),
      _descriptor(std::exchange(other._descriptor, -1)),
      _unwinding(other._unwinding),
      _writeError(std::exchange(other._writeError, 0)) {}

File& File::operator=(File&& other) noexcept {
  if (this == &other) return *this;
  CloseLogged(*this);
  _path = std::move(other._path);
  _temporary = std::move(other._temporary);
  _descriptor = std::exchange(other._descriptor, -1);
  _unwinding = other._unwinding;
  _writeError = std::exchange(other._writeError, 0);
  return *this;
}

File::~File() {
  if (!_temporary.empty() && std::uncaught_exceptions() > _unwinding) {
    // Left by a failure on its way out: the file is not whole.
    ::close(std::exchange(_descriptor, -1));
    ::unlink(_temporary.c_str());
    return;
  }
  CloseLogged(*this);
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
    if (!_temporary.empty() && _writeError == 0) _writeError = failure.code != 0 ? failure.code : EIO;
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
  if (_temporary.empty()) {
    ::close(descriptor);
    return;
  }
  const std::string temporary = std::exchange(_temporary, {});
  // A full disk may say so only when the bytes go to it.
  int error = std::exchange(_writeError, 0);
  if (::fsync(descriptor) != 0 && error == 0) error = errno;
  if (::close(descriptor) != 0 && error == 0) error = errno;
  try {
    if (error != 0) FailIo("write", _path, {error, std::generic_category()});
    Commit(temporary, _path);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace quorvel::files
