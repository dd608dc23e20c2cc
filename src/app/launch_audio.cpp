#include "app/launch_audio.h"

#include <optional>

#include "engine/base/failure.h"
#include "engine/platform/home_files.h"
#include "engine/platform/zip_reader.h"
#include "foundation/path_tools.h"
#include "launcher/launcher.h"
#include "launcher/unpack/entry_writer.h"

namespace quorvel {
namespace {

constexpr std::string_view kPackages[] = {"init.pck", "logo.pck", "loding_music.pck"};

/// A version file is a number; anything longer is damage, and is not read.
constexpr uint64_t kMostVersionSize = 1024;

void UnpackFromInstalledPackage(const ZipReader& package, const std::string& destination) {
  Bytes buffer;
  for (const std::string_view name : kPackages) {
    const int entry = package.Find(fmt::format("assets/gamedata/audio/{}", name));
    if (entry < 0) continue;
    EntryWriter writer(package, entry, files::Join(destination, name), buffer);
    while (!writer.IsDone()) writer.WritePiece();
  }
}

/// Whether the installed game data were unpacked from this very package, as the launcher decides later in the start.
/// Those of an earlier build may lack sounds that this one plays, and the launcher throws them away.
bool IsInstalledFromPackage(const ZipReader& package) {
  const std::string base = Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME);
  const int entry =
      package.Find(PathTools::Combine("assets", PathTools::ProductDataDir, Launcher::CUR_VERSION_FILE_NAME));
  if (entry < 0 || package.Entries()[entry].size > kMostVersionSize) return false;
  const std::optional<std::string> installed = HomeFiles::ReadText(base, static_cast<int64_t>(kMostVersionSize));
  if (!installed) return false;
  const std::vector<uint8_t> version = package.Read(entry);
  return std::string(version.begin(), version.end()) == *installed;
}

}  // namespace

void PrepareLaunchAudio() {
  const std::string destination = PathTools::AudioBasePathWhenLaunching();
  // Anything but a folder in the folder's place (a file, a FIFO, a link) makes way for it, and what an earlier start
  // prepared goes, so that no sound of another build is left behind.
  const std::string folder = HomeFiles::MakeWay(destination, HomeFiles::Way::Folder);
  Guarded([&] { files::RemoveFolder(folder); });
  files::CreateFolder(folder);
  std::optional<ZipReader> package;
  if (files::IsFile(PathTools::ApkPath())) package.emplace(PathTools::ApkPath());
  const bool installed = files::IsFile(Launcher::GetProductDataPath(Launcher::CUR_VERSION_FILE_NAME));
  if (installed && (!package || IsInstalledFromPackage(*package))) {
    Launcher::CopyAudioFiles(PathTools::GameDataPath() + "/audio", folder, kPackages);
  } else if (package) {
    UnpackFromInstalledPackage(*package, folder);
  }
}

}  // namespace quorvel
