#include "engine/platform/folders.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/platform/device.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct Settings {
  std::string content;
  std::string home;
  PlatformKind platform = PlatformKind::Android;
};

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

/// Points `link` at `target`. A real file or folder of that name is the user's own, and stays.
void Link(const std::string& link, const std::string& target) {
  std::error_code error;
  if (fs::is_symlink(link, error)) {
    if (fs::read_symlink(link, error) == target) return;
    fs::remove(link, error);
  }
  fs::create_symlink(target, link, error);
  if (error && error != std::errc::file_exists) Fail<IoFailure>("Cannot link {}: {}", link, error.message());
}

}  // namespace

std::string_view NameOf(PlatformKind platform) {
  static constexpr std::string_view kNames[] = {"MacEditor", "MacPlayer", "WindowsPlayer", "WindowsEditor",
                                                "Ios",       "Android",   "LinuxPlayer"};
  return At(kNames, static_cast<int>(platform));
}

void Folders::Configure(std::string_view content, std::string_view home) {
  Settings& settings = Current();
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

int64_t Folders::DeliverExpansionFiles() {
  if (!files::IsFolder(Content())) return -1;
  const std::string folder = ExternalStorage() + "/Android/obb/" + Device::Facts().packageName;
  int64_t size = -1;
  for (const std::string& file : files::ListFiles(Content(), files::Depth::Top, "*.obb")) {
    files::CreateFolder(folder);
    Link(files::Join(folder, files::Name(file)), file);
    size = std::max<int64_t>(size, 0) + files::Size(file);
  }
  return size;
}

}  // namespace quorvel
