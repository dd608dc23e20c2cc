#include "engine/platform/home_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/system_failure.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"

namespace quorvel {
namespace {

/// A name with a zero byte names no file; the system would read it only up to that byte.
std::optional<std::string> Native(std::string_view path) {
  if (path.empty() || path.find('\0') != path.npos) return std::nullopt;
  return std::string(path);
}

HomeFiles::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return HomeFiles::Kind::File;
  if (S_ISDIR(mode)) return HomeFiles::Kind::Folder;
  if (S_ISLNK(mode)) return HomeFiles::Kind::Link;
  return HomeFiles::Kind::Other;
}

HomeFiles::Kind KindAfter(int result, const struct stat& status) {
  if (result == 0) return KindOf(status.st_mode);
  return errno == ENOENT || errno == ENOTDIR ? HomeFiles::Kind::Missing : HomeFiles::Kind::Unknown;
}

/// What the terminal calls a file of the wrong kind.
std::string_view Named(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

std::string Message(int error) { return std::generic_category().message(error); }

/// Whether `path` lies below `home`; both are absolute and plain.
bool Below(std::string_view path, std::string_view home) {
  return !home.empty() && path.size() > home.size() + 1 && path.starts_with(home) && path[home.size()] == '/';
}

/// The home as the paths below it are written, or empty before one is configured.
std::string Home() {
  const std::string& home = Folders::PersistentData();
  return home.empty() ? home : files::Absolute(home);
}

/// Whether `path`, a file, is another user's that the player may not write, as a run as another user leaves one: the
/// start's write could neither replace it nor write it in place.
bool AnotherUsersToThePlayer(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && status.st_uid != ::geteuid() && ::access(path.c_str(), W_OK) != 0;
}

/// The paths whose damage the terminal has heard of this run. Ways are made on the unpack's threads as well.
struct ToldPaths {
  std::mutex lock;
  std::set<std::string, std::less<>> paths;
};

ToldPaths& ToldThisRun() {
  static ToldPaths told;
  return told;
}

bool WasTold(const std::string& path) {
  ToldPaths& told = ToldThisRun();
  const std::scoped_lock lock(told.lock);
  return told.paths.contains(path);
}

void Clear(const std::string& path, HomeFiles::Kind kind, bool foreign = false) {
  // What the start mends, the terminal hears of in words, once: where it was told already, the log alone hears of it.
  if (WasTold(path)) {
    Log::Info("{} is removed, as told", path);
  } else if (foreign) {
    Log::Notice("{} is another user's, which the player may not write, so it is removed", path);
  } else {
    Log::Notice("{} is of the wrong kind for the launcher, so it is removed", path);
  }
  if (kind == HomeFiles::Kind::Folder) {
    files::RemoveFolder(path);
  } else if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    Fail<IoFailure>("{} is of the wrong kind for the launcher and cannot be removed: {}", path, Message(errno));
  }
}

}  // namespace

HomeFiles::Kind HomeFiles::At(std::string_view path) {
  const std::optional<std::string> native = Native(path);
  struct stat status {};
  if (!native) return Kind::Missing;
  const int result = ::lstat(native->c_str(), &status);
  return KindAfter(result, status);
}

HomeFiles::Kind HomeFiles::Reached(std::string_view path) {
  const std::optional<std::string> native = Native(path);
  struct stat status {};
  if (!native) return Kind::Missing;
  const int result = ::stat(native->c_str(), &status);
  return KindAfter(result, status);
}

bool HomeFiles::Exists(std::string_view path) {
  const Kind kind = At(path);
  return kind != Kind::Missing && kind != Kind::Unknown;
}

HomeFiles::Reading HomeFiles::Read(std::string_view path, int64_t mostBytes, LinkAtEnd link) {
  Reading reading;
  const std::optional<std::string> native = Native(path);
  // Without waiting: a FIFO opened for reading would wait for a writer for good. Its kind is judged by what was opened,
  // since whatever a check before the open saw may be replaced before it.
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (link == LinkAtEnd::Refuse ? O_NOFOLLOW : 0);
  const int descriptor = native ? ::open(native->c_str(), flags) : -1;
  if (descriptor < 0) {
    reading.error = native ? errno : ENOENT;
    reading.why = reading.error == ENOENT ? "is missing" : fmt::format("cannot be read: {}", Message(reading.error));
    return reading;
  }
  const ScopeExit close([descriptor] { ::close(descriptor); });
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    reading.error = errno;
    reading.why = fmt::format("cannot be read: {}", Message(reading.error));
    return reading;
  }
  if (!S_ISREG(status.st_mode)) {
    reading.why = fmt::format("is {}, not a file", Named(status.st_mode));
    return reading;
  }
  const auto tooLong = [&] {
    reading.tooLong = true;
    reading.why = fmt::format("is longer than {} bytes", mostBytes);
  };
  if (status.st_size > mostBytes) {
    tooLong();
    return reading;
  }
  // The size is only a hint, since the file may grow while it is read; one byte more tells a file that did.
  Bytes bytes(static_cast<size_t>(status.st_size) + 1);
  size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) {
      if (std::ssize(bytes) > mostBytes) {
        tooLong();
        return reading;
      }
      bytes.resize(std::min<size_t>(bytes.size() * 2, static_cast<size_t>(mostBytes) + 1));
    }
    const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      reading.error = errno;
      reading.why = fmt::format("cannot be read: {}", Message(reading.error));
      return reading;
    }
    if (count == 0) break;
    filled += count;
  }
  bytes.resize(filled);
  reading.bytes = std::move(bytes);
  return reading;
}

std::optional<std::string> HomeFiles::ReadText(std::string_view path, int64_t mostBytes) {
  Reading reading = Read(path, mostBytes);
  if (!reading.bytes) return std::nullopt;
  return text::Decode(*reading.bytes);
}

void HomeFiles::Told(std::string_view path) {
  std::string full = files::Absolute(path);
  ToldPaths& told = ToldThisRun();
  const std::scoped_lock lock(told.lock);
  told.paths.insert(std::move(full));
}

std::string HomeFiles::WithoutLinks(std::string_view path) {
  const std::string full = files::Absolute(path);
  const std::string home = Home();
  const std::string folder = Below(full, home) ? home : files::Parent(full);
  const std::optional<std::string> owned =
      files::OwnJoin(folder, text::TrimStart(std::string_view(full).substr(folder.size()), "/"), files::Links::Remove);
  if (!owned) Fail<IoFailure>("The path leaves its folder: {}", path);
  return *owned;
}

std::string HomeFiles::MakeWay(std::string_view path, Way way) {
  const std::string home = Home();
  std::string full = files::Absolute(path);
  if (full.size() > 1 && full.ends_with('/')) full.pop_back();
  if (!Below(full, home)) return WithoutLinks(path);
  // The first step that is not what the path needs there: a folder on the way, and a `way` at its end. A link is never
  // followed, so that what is written next lands where the path says. Below a step that is missing nothing stands in
  // the way, and one that cannot be asked about is the write's to name.
  for (size_t end = home.size(); end < full.size();) {
    end = std::min(full.find('/', end + 1), full.size());
    const std::string step = full.substr(0, end);
    const bool last = end == full.size();
    const Kind kind = At(step);
    if (kind == Kind::Folder && !last) continue;
    const Kind wanted = last && way == Way::File ? Kind::File : Kind::Folder;
    const bool foreign = kind == Kind::File && wanted == Kind::File && AnotherUsersToThePlayer(step);
    if ((kind != wanted || foreign) && kind != Kind::Missing && kind != Kind::Unknown) Clear(step, kind, foreign);
    break;
  }
  return full;
}

}  // namespace quorvel
