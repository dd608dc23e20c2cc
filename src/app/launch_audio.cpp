#include "app/launch_audio.h"

#include <optional>

#include "engine/base/failure.h"
#include "engine/platform/zip_reader.h"
#include "foundation/path_tools.h"
#include "launcher/launcher.h"

namespace quorvel {
namespace {

constexpr std::string_view kPackages[] = {"init.pck", "logo.pck", "loding_music.pck"};

void UnpackFromInstalledPackage(const ZipReader& package, const std::string& destination) {
  for (const std::string_view name : kPackages) {
    const int entry = package.Find(fmt::format("assets/gamedata/audio/{}", name));
    if (entry >= 0) files::Write(files::Join(destination, name), package.Read(entry));
  }
}

/// Whether the installed game data were unpacked from this very package, as the launcher decides later in the start.
/// Those of an earlier build may lack sounds that this one plays, and the launcher throws them away.
bool IsInstalledFromPackage(const ZipReader& package) {
  const std::string base = Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME);
  const int entry =
      package.Find(PathTools::Combine("assets", PathTools::ProductDataDir, Launcher::CUR_VERSION_FILE_NAME));
  if (entry < 0 || !files::IsFile(base)) return false;
  const std::vector<uint8_t> version = package.Read(entry);
  return std::string(version.begin(), version.end()) == files::ReadText(base);
}

}  // namespace

void PrepareLaunchAudio() {
  const std::string destination = PathTools::AudioBasePathWhenLaunching();
  // What an earlier start prepared goes first, so that no sound of another build is left behind.
  Guarded([&] { files::RemoveFolder(destination); });
  files::CreateFolder(destination);
  std::optional<ZipReader> package;
  if (files::IsFile(PathTools::ApkPath())) package.emplace(PathTools::ApkPath());
  const bool installed = files::IsFile(Launcher::GetProductDataPath(Launcher::CUR_VERSION_FILE_NAME));
  if (installed && (!package || IsInstalledFromPackage(*package))) {
    Launcher::CopyAudioFiles(PathTools::GameDataPath() + "/audio", destination, kPackages);
  } else if (package) {
    UnpackFromInstalledPackage(*package, destination);
  }
}

}  // namespace quorvel
