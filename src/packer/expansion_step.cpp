#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/signing.h"
#include "launcher/launcher.h"
#include "launcher/versions/check_list.h"
#include "packer/steps.h"
#include "sdk/config/product_config.h"

namespace quorvel::packer {
namespace {

/// The start-up plays these before anything is unpacked.
constexpr const char* kLaunchAudio[] = {"audio/init.pck", "audio/logo.pck", "audio/loding_music.pck"};

}  // namespace

void WriteExpansionFiles(PackJob& job) {
  // A game without a launcher has nothing unpacked at its start either: its start plays these from the package.
  for (const std::string name : kLaunchAudio) {
    if (job.loose.contains(name)) job.package.emplace("gamedata/" + name, job.loose[name]);
  }
  if (!job.productData.contains(std::string(LauncherSetting::FileName))) return;
  if (!job.productData.contains(std::string(Launcher::CUR_VERSION_FILE_NAME))) {
    Fail("{}: a game with launcher settings needs its resource version here", job.SourcePath("product/cur_version"));
  }
  // What changes most often goes into the small one.
  PackFiles main, patch;
  const std::string gameData = job.GameDataPath("");
  for (const std::string& path : files::ListFiles(gameData, files::Depth::All)) {
    const std::string name = path.substr(gameData.size());
    PackJob::Add(name.starts_with("script") ? patch : main, "assets/gamedata/" + name, path);
  }
  for (const auto& [name, path] : job.productData) PackJob::Add(main, "assets/productdata/" + name, path);
  // Unpacked beside the version, so that the launcher knows every file of it from the first start on.
  const std::string& versionFile = job.productData.at(std::string(Launcher::CUR_VERSION_FILE_NAME));
  const std::optional<int32_t> version = text::TryParse<int32_t>(files::ReadText(versionFile));
  if (!version) Fail<FormatFailure>("{}: this holds no resource version", versionFile);
  job.AddGenerated(main, "assets/productdata/" + PatchVersion::Gen_ALL_FILES_CHECK_LIST_FILE_NAME(*version),
                   AsBytes(CheckList::OfTree(gameData).Text()));
  // The identity goes into the installed package too, so that the launcher tells what it unpacked from another
  // package of the same version.
  std::string contents;
  for (const PackFiles* set : {&main, &patch}) {
    for (const auto& [name, path] : *set) contents += fmt::format("{}\t{}\n", name, Signing::Sha256OfFile(path));
  }
  const std::string id(Launcher::PACKAGE_ID_FILE_NAME);
  job.AddGenerated(job.productData, id, AsBytes(Signing::Sha256(AsBytes(contents))));
  PackJob::Add(main, "assets/productdata/" + id, job.productData.at(id));
  const DeviceFacts app;
  WriteZip(job.OutputPath(fmt::format("main.{}.{}.obb", app.versionCode, app.packageName)), main);
  WriteZip(job.OutputPath(fmt::format("patch.{}.{}.obb", app.versionCode, app.packageName)), patch);
}

}  // namespace quorvel::packer
