#include "engine/platform/folders.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/home_files.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct Settings {
  std::string content;
  std::string home;
  PlatformKind platform = PlatformKind::Android;
};

/// The files that `Folders::KeepFromScripts` keeps, as they were given.
struct Kept {
  std::mutex mutex;
  std::vector<std::string> paths;
};

Kept& KeptFiles() {
  static Kept kept;
  return kept;
}

// Not a `Global`: the folders are set before the engine starts, and still hold while it stops.
Settings& Current() {
  static Settings settings;
  return settings;
}

std::string FullPath(std::string_view folder) {
  std::string path = files::Absolute(folder);
  if (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

/// Points `link` at `target`. A real file or folder of that name is the user's own, and stays. A folder that the user
/// may not write in takes no link: the start names that folder, with what to do, before it needs the link.
void Link(const std::string& link, const std::string& target) {
  std::error_code error;
  if (fs::is_symlink(link, error)) {
    if (fs::read_symlink(link, error) == target) return;
    fs::remove(link, error);
  }
  fs::create_symlink(target, link, error);
  const bool refused = error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
  if (error && error != std::errc::file_exists && !refused) {
    Fail<IoFailure>("Cannot link {}: {}", link, error.message());
  }
}

/// Whether `path` is `folder` or lies below it; both are absolute and plain.
bool IsWithin(std::string_view path, std::string_view folder) {
  if (folder == "/") return true;
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

/// The absolute `path` as the file system takes it: each link in it followed, as far as its folders exist, and the
/// rest as written. None for a loop of links.
std::optional<std::string> Followed(std::string_view path) {
  constexpr int kMostLinks = 40;  // as many as the kernel follows
  std::deque<std::string> steps;
  for (std::string& step : text::Split(path, '/', text::Empties::Drop)) steps.push_back(std::move(step));
  std::string done;  // the root is empty
  int links = 0;
  while (!steps.empty()) {
    std::string step = std::move(steps.front());
    steps.pop_front();
    if (step == ".") continue;
    if (step == "..") {
      done.resize(std::min(done.size(), done.rfind('/')));
      continue;
    }
    std::string next = done + '/' + step;
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(next, error))) {
      done = std::move(next);
      continue;
    }
    const std::string target = fs::read_symlink(next, error).string();
    if (error || ++links > kMostLinks) return std::nullopt;
    if (target.starts_with('/')) done.clear();
    const std::vector<std::string> inner = text::Split(target, '/', text::Empties::Drop);
    steps.insert(steps.begin(), inner.begin(), inner.end());
  }
  return done.empty() ? "/" : done;
}

/// `path` below the persistent data or the content folder, by the joining rule, before any link is followed.
std::optional<std::string> JoinedToOwnFolder(std::string_view path) {
  const std::string& home = Folders::PersistentData();
  if (home.empty() || path.find('\0') != path.npos) return std::nullopt;
  const std::string slashed = text::Replace(path, "\\", "/");
  if (!slashed.starts_with('/')) return files::TrySafeJoin(home, slashed);
  const std::optional<std::string> plain =
      files::TrySafeJoin("/", slashed.substr(std::min(slashed.size(), slashed.find_first_not_of('/'))));
  for (const std::string& folder : {home, Folders::Content()}) {
    if (!plain || folder.empty() || !IsWithin(*plain, folder)) continue;
    const std::string_view below = std::string_view(*plain).substr(folder.size());
    return files::TrySafeJoin(folder, below.substr(std::min(below.size(), below.find_first_not_of('/'))));
  }
  return std::nullopt;
}

/// Whether writing at `real`, a followed path, would change a kept file: the file itself or a folder that holds it.
bool TouchesKept(const std::string& real) {
  Kept& kept = KeptFiles();
  const std::lock_guard lock(kept.mutex);
  for (const std::string& path : kept.paths) {
    // Its folder followed as the file system takes it, as `real` is; the file itself need not exist yet.
    const std::optional<std::string> folder = Followed(files::Parent(path));
    if (folder && IsWithin(files::Join(*folder, files::Name(path)), real)) return true;
  }
  return false;
}

}  // namespace

std::string_view NameOf(PlatformKind platform) {
  static constexpr std::string_view kNames[] = {"MacEditor", "MacPlayer", "WindowsPlayer", "WindowsEditor",
                                                "Ios",       "Android",   "LinuxPlayer"};
  return At(kNames, static_cast<int>(platform));
}

void Folders::Configure(std::string_view content, std::string_view home) {
  Settings& settings = Current();
  {
    const std::lock_guard lock(KeptFiles().mutex);
    KeptFiles().paths.clear();
  }
  settings.content = content.empty() ? "" : FullPath(content);
  settings.home = FullPath(home);
  files::CreateFolder(settings.home);
  const std::string builtIn = files::Join(settings.content, kBuiltInName);
  const std::string link = files::Join(settings.home, kBuiltInName);
  if (!content.empty() && files::IsFolder(builtIn)) {
    Link(link, builtIn);
  } else if (std::error_code error; fs::is_symlink(link, error)) {
    fs::remove(link, error);  // it leads to another installation's data
  }
}

std::string Folders::DefaultHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return files::Join(data, "quorvel");
  const char* user = std::getenv("HOME");
  return files::Join(user && user[0] ? user : ".", ".local/share/quorvel");
}

PlatformKind Folders::Platform() { return Current().platform; }

void Folders::SetPlatform(PlatformKind platform) { Current().platform = platform; }

const std::string& Folders::Content() { return Current().content; }

const std::string& Folders::PersistentData() { return Current().home; }

std::string Folders::Package() { return files::Join(Content(), kPackageName); }

std::string Folders::ApplicationData() { return Platform() == PlatformKind::Android ? Package() : Content(); }

std::string Folders::StreamingAssets() {
  if (Platform() == PlatformKind::Android) return "jar:file://" + Package() + "!/assets";
  return files::Join(Content(), kBuiltInName);
}

std::string Folders::ExternalStorage() { return files::Join(PersistentData(), "storage"); }

std::optional<std::string> Folders::OwnedPath(std::string_view path, PathUse use) {
  const std::optional<std::string> joined = JoinedToOwnFolder(path);
  const std::optional<std::string> real = joined ? Followed(*joined) : std::nullopt;
  const std::optional<std::string> home = Followed(PersistentData());
  const std::optional<std::string> content = Content().empty() ? std::nullopt : Followed(Content());
  const bool inHome = real && home && IsWithin(*real, *home);
  const bool inContent = real && content && IsWithin(*real, *content);
  const bool kept = use == PathUse::Write && inHome && TouchesKept(*real);
  if (use == PathUse::Write ? inHome && !inContent && !kept : inHome || inContent) return joined;
  Log::Error("The path \"{}\" is refused: {}", text::Replace(path, std::string_view("\0", 1), "\\0"),
             inContent ? "the installed game may only be read"
             : kept    ? "the launcher keeps it, and scripts may only read it"
                       : "it leads out of the game's folders");
  return std::nullopt;
}

void Folders::KeepFromScripts(std::string_view path) {
  Kept& kept = KeptFiles();
  const std::lock_guard lock(kept.mutex);
  const std::string full = FullPath(path);
  if (std::ranges::find(kept.paths, full) == kept.paths.end()) kept.paths.push_back(full);
}

int64_t Folders::DeliverExpansionFiles() {
  if (!files::IsFolder(Content())) return -1;
  const std::string folder = ExternalStorage() + "/Android/obb/" + Device::Facts().packageName;
  int64_t size = -1;
  for (const std::string& file : files::ListFiles(Content(), files::Depth::Top, "*.obb")) {
    files::CreateFolder(HomeFiles::MakeWay(folder, HomeFiles::Way::Folder));
    Link(files::Join(folder, files::Name(file)), file);
    size = std::max<int64_t>(size, 0) + files::Size(file);
  }
  return size;
}

}  // namespace quorvel
