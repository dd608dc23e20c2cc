/*
 * Builds expansion-file names and paths from one shared record of the package name, version code
 * and storage folder.
 */
#include "launcher/expansion_files.h"

#include "engine/base/lifetime/global.h"
#include "foundation/path_tools.h"
#include "sdk/android/android_helper.h"

namespace quorvel {
namespace {

/// Asked of the platform once.
struct Locations {
  Locations() {
    // Without this class the record keeps its defaults: version 0, an empty package and no folder.
    if (!JavaBridge::Find("android.os.Build")) return;
    obb_package = AndroidHelper::GetPackageName();
    obb_version = AndroidHelper::GetVersionCode();
    const Ref<JavaPeer> environment = JavaBridge::Open("android.os.Environment");
    // Name and version are read before this check, so file names stay complete when storage is not
    // mounted; only the folder is missing.
    if (environment->Call<std::string>("getExternalStorageState") != GooglePlayDownloader::Environment_MEDIA_MOUNTED)
      return;
    const auto storage = environment->Call<Ref<JavaPeer>>("getExternalStorageDirectory")->Call<std::string>("getPath");
    expansionFilePath = fmt::format("{0}/{1}/{2}", storage, "Android/obb", obb_package);
  }

  std::optional<std::string> expansionFilePath;
  std::string obb_package;
  int32_t obb_version = 0;
};

}  // namespace

std::string GooglePlayDownloader::FileName(std::string_view kind) {
  // Kind "main", version 12 and package "com.example.game" give "main.12.com.example.game.obb".
  return fmt::format("{}.{}.{}.obb", kind, Global<Locations>().obb_version, Global<Locations>().obb_package);
}

std::optional<std::string> GooglePlayDownloader::Path(std::string_view kind) {
  const std::optional<std::string>& folder = Global<Locations>().expansionFilePath;
  // No folder gives no path, never a bare file name that would resolve elsewhere.
  return folder ? std::optional(files::Join(*folder, FileName(kind))) : std::nullopt;
}

bool GooglePlayDownloader::CheckMainOBBIsExist() { return files::IsFile(PathTools::mainObbPath().value_or("")); }
bool GooglePlayDownloader::CheckPatchOBBIsExist() { return files::IsFile(PathTools::subObbPath().value_or("")); }

}  // namespace quorvel
