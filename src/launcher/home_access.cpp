#include "launcher/home_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "core/logging/log_file.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/platform/folders.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

/// The one file of the home that the start writes in place, adding to what an interrupted update noted; every other
/// file it writes is replaced, or removed first.
constexpr std::string_view kWrittenInPlace = "installing_files";

/// Whether the start replaces `path`, a file of another user, rather than write it: it never needs to write it in
/// place, and its folder takes new names from the player, so that it goes as any damage goes.
bool Replaceable(const std::string& path) {
  if (files::Name(path) == kWrittenInPlace) return false;
  return faccessat(AT_FDCWD, files::Parent(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

/// Whether the player may now use `path` as the home needs it.
bool MayUse(const std::string& path, const struct stat& info, HomeAccess::Result& result) {
  const bool folder = S_ISDIR(info.st_mode);
  const int wanted = folder ? (R_OK | W_OK | X_OK) : (R_OK | W_OK);
  if (faccessat(AT_FDCWD, path.c_str(), wanted, AT_EACCESS) == 0) return true;
  const mode_t needed = folder ? S_IRWXU : (S_IRUSR | S_IWUSR);
  if (info.st_uid != geteuid() && !folder && Replaceable(path)) return true;
  if (info.st_uid != geteuid() || chmod(path.c_str(), (info.st_mode & 07777) | needed) != 0) {
    result.refused = path;
    return false;
  }
  if (result.mended++ == 0) result.firstMended = path;
  return true;
}

/// Mends `path` and, for a folder, what it holds; false once a path cannot be mended.
bool MendTree(const std::string& path, HomeAccess::Result& result) {
  struct stat info {};
  // A link is the launcher's to remove, never to follow; anything else but a file or a folder is no file of its own.
  if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return true;
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return true;
  if (!MayUse(path, info, result)) return false;
  if (!S_ISDIR(info.st_mode)) return true;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(path, failed)) {
    if (!MendTree(entry.path().string(), result)) return false;
  }
  return true;
}

/// The last walk, with the home that it walked, until a start has told of it.
std::optional<std::pair<std::string, HomeAccess::Result>>& Untold() {
  static std::optional<std::pair<std::string, HomeAccess::Result>> untold;
  return untold;
}

/// What the walk of the home folder before the engine started mended, with that home, until the start's walk.
std::optional<std::pair<std::string, HomeAccess::Result>>& Early() {
  static std::optional<std::pair<std::string, HomeAccess::Result>> early;
  return early;
}

}  // namespace

HomeAccess::Result HomeAccess::Mend(std::string_view home, std::span<const std::string> folders) {
  Result result;
  const std::string root(home);
  struct stat info {};
  // The home itself may be a link, which the engine follows to the folder that it plays in.
  const bool usable = stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || MayUse(root, info, result);
  for (const std::string& folder : folders) {
    if (!usable || !MendTree(files::Join(root, folder), result)) break;
  }
  return result;
}

HomeAccess::Result HomeAccess::MendHomeFolder(std::string_view home) {
  // A home that cannot be resolved, as from a working folder that is gone, is the engine's to name.
  std::error_code failed;
  std::string absolute = std::filesystem::absolute(std::string(home), failed).lexically_normal();
  if (failed) return {};
  if (absolute.size() > 1 && absolute.ends_with('/')) absolute.pop_back();
  Early().emplace(absolute, Mend(absolute, {}));
  return Early()->second;
}

HomeAccess::Result HomeAccess::MendHome() {
  const std::string folders[] = {PathTools::ProductDataPath(),
                                 PathTools::GameDataPath(),
                                 PathTools::DownloadTempPath(),
                                 files::Parent(LogFile::LOG_PATH()),
                                 PathTools::AudioBasePathWhenLaunching(),
                                 Folders::ExternalStorage()};
  const std::string home = files::Absolute(Folders::PersistentData());
  Result result = Mend(home, folders);
  if (const std::optional early = std::exchange(Early(), std::nullopt); early && early->first == home) {
    if (early->second.mended > 0) result.firstMended = early->second.firstMended;
    result.mended += early->second.mended;
  }
  Untold().emplace(home, std::move(result));
  return Untold()->second;
}

HomeAccess::Result HomeAccess::TakeMendedHome() {
  // Between the walk at the start's first step and the launcher only the player's own start writes the home, so a
  // second walk, which costs a call for each file of the game, would find nothing new.
  if (!Untold() || Untold()->first != files::Absolute(Folders::PersistentData())) MendHome();
  return std::exchange(Untold(), std::nullopt)->second;
}

std::string HomeAccess::ReclaimCommand(std::string_view home) {
  // A recursive `chown` changes a link that it is given, not what the link leads to, so it is given the home's folder.
  std::error_code failed;
  std::string folder(home);
  if (std::filesystem::is_symlink(folder, failed)) {
    const std::filesystem::path followed = std::filesystem::canonical(folder, failed);
    if (!failed) folder = followed.string();
  }
  // The shell that runs it names the player, before `sudo` becomes root.
  return fmt::format("sudo chown -R \"$(id -un)\" \"{}\"", folder);
}

std::string HomeAccess::Refusal(std::string_view refused, std::string_view home) {
  return fmt::format(
      "The game cannot use {}, which another user owns: give the game's folder back to your user with `{}`, then start "
      "the game again",
      refused, ReclaimCommand(home));
}

}  // namespace quorvel
