#include "app/launch_audio.h"

#include "core/file_util.h"
#include "engine/platform/zip_reader.h"
#include "foundation/path_tools.h"
#include "launcher/launcher.h"

namespace quorvel {
namespace {

constexpr std::string_view kPackages[] = {"init.pck", "logo.pck", "loding_music.pck"};

void UnpackFromInstalledPackage(const std::string& destination) {
  if (!files::IsFile(PathTools::ApkPath())) return;
  const ZipReader package(PathTools::ApkPath());
  for (const std::string_view name : kPackages) {
    const int entry = package.Find(fmt::format("assets/gamedata/audio/{}", name));
    if (entry >= 0) files::Write(files::Join(destination, name), package.Read(entry));
  }
}

}  // namespace

void PrepareLaunchAudio() {
  const std::string destination = PathTools::AudioBasePathWhenLaunching();
  FileUtil::SafeDelete(destination);
  files::CreateFolder(destination);
  if (files::IsFile(Launcher::GetProductDataPath(Launcher::CUR_VERSION_FILE_NAME))) {
    Launcher::CopyAudioFiles(PathTools::GameDataPath() + "/audio", destination, kPackages);
  } else {
    UnpackFromInstalledPackage(destination);
  }
}

}  // namespace quorvel
