/*
 * Fills the job's sets, which map a packed name to the file behind it, and later writes the loose
 * files and the installed package from them. CollectSources has to come first because the other
 * steps read those sets, and ListShaders must precede CopyLooseFiles because it may add a file to
 * the loose set. Product data goes out twice: as files in the output, and inside the package.
 */
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "graphics/shader_manager.h"
#include "launcher/launcher.h"
#include "packer/release/release_signing.h"
#include "packer/steps.h"
#include "sdk/config/product_config.h"
#include "sdk/config/united_json.h"

namespace quorvel::packer {
namespace {

// Pairs each source folder with the set it fills, through a member pointer: for "files",
// `job.*set` is `job.loose`. A further folder needs just a row here.
constexpr std::pair<std::string_view, PackFiles PackJob::*> kSourceFolders[] = {
    {"scripts", &PackJob::scripts}, {"data", &PackJob::data},           {"assets", &PackJob::assets},
    {"files", &PackJob::loose},     {"product", &PackJob::productData}, {"package", &PackJob::package}};

/// What editors and version control leave beside the sources.
bool IsLitter(std::string_view name) {
  // Names are relative to the source folder, so the first test catches a hidden entry at the top
  // and the second one at any depth, as in "maps/.git/config".
  return name.starts_with('.') || text::Contains(name, "/.") || name.ends_with('~');
}

void CopyNew(const std::string& from, const std::string& to) {
  // Keeps a source file from overwriting one that is in the output already, so a name clash ends
  // the packing instead of silently replacing a file.
  if (files::IsFile(to)) Fail("{}: the packer writes a file of this name itself", from);
  files::Copy(from, to);
}

/// The launcher settings of the source, with the publisher's public key in place of any that they hold.
void InstallPublicKey(PackJob& job) {
  const std::string name(LauncherSetting::FileName);
  const auto settings = job.productData.find(name);
  if (settings == job.productData.end()) {
    Fail("{}: only a game with launcher settings takes updates, so it needs no key", job.SourcePath("product"));
  }
  const std::string key = release_signing::ReadPublicKey(job.options.publicKey);
  const Ref<UnitedJson> blocks = UnitedJson::Parse(files::ReadText(settings->second), settings->second);
  if (!blocks) Fail<FormatFailure>("{}: the launcher settings do not read", settings->second);
  if (const Ref<UnitedJson::Info> publisher = blocks->GetInfo(LauncherSetting::PublisherBlock)) {
    // Removes every pair of that name, duplicates included, before the new key is set.
    std::erase_if(publisher->kvs,
                  [](const Ref<UnitedJson::KeyValuePair>& pair) { return pair->k == LauncherSetting::PublicKeyName; });
  }
  blocks->SetInfo(LauncherSetting::PublisherBlock, LauncherSetting::PublicKeyName, key);
  if (!reflect::TypeOf<UnitedJson>().IsDescribed()) DescribeUnitedJson(reflect::Types());
  // This invalidates `settings`, so the reads through it have to stay above. The generated file
  // then takes over the name.
  job.productData.erase(settings);
  job.AddGenerated(job.productData, name, AsBytes(JsonUtil::ToJson(*blocks)));
}

}  // namespace

void CollectSources(PackJob& job) {
  bool foundAny = false;
  for (const auto& [folderName, set] : kSourceFolders) {
    const std::string folder = job.SourcePath(folderName);
    // Any one folder may be missing; packing fails only when none of them exists. An empty folder
    // counts as found.
    if (!files::IsFolder(folder)) continue;
    foundAny = true;
    for (const std::string& path : files::ListFiles(folder, files::Depth::All)) {
      // The extra 1 skips the slash: folder "game/data" and path "game/data/maps/a.json" give
      // "maps/a.json".
      const std::string name = path.substr(folder.size() + 1);
      if (IsLitter(name)) continue;
      // Runs after the litter test, so a key file with a hidden name is skipped rather than
      // reported; neither is packed.
      if (release_signing::HoldsSecretKey(path)) {
        Fail("{}: this is a publisher's secret key, which is never packed; keep it outside the game's sources", path);
      }
      PackJob::Add(job.*set, name, path);
    }
  }
  if (!foundAny) Fail<IoFailure>("{} has no folder of scripts, data or assets", job.options.source);
  if (!job.options.publicKey.empty()) InstallPublicKey(job);
  // Tests whether a version was given, not its value, so 0 is written too. The generated file
  // replaces one from the source's product folder.
  if (job.options.version) {
    const std::string name(Launcher::CUR_VERSION_FILE_NAME);
    job.productData.erase(name);
    job.AddGenerated(job.productData, name, AsBytes(std::to_string(*job.options.version)));
  }
}

void ListShaders(PackJob& job) {
  const std::string listFile(ShaderManager::kListFile);
  std::string list;
  for (const auto& [name, path] : job.assets) {
    if (name.ends_with(".shader")) list += name + "\n";
  }
  // A list in the source wins over the generated one. A game without shaders still gets a list,
  // which is empty.
  if (!job.loose.contains(listFile)) job.AddGenerated(job.loose, listFile, AsBytes(list));
}

void CopyLooseFiles(PackJob& job) {
  for (const auto& [name, path] : job.loose) CopyNew(path, job.GameDataPath(name));
  for (const auto& [name, path] : job.productData) {
    CopyNew(path, job.OutputPath(fmt::format("{}/{}/{}", Folders::kBuiltInName, PathTools::ProductDataDir, name)));
  }
}

void WritePackage(PackJob& job) {
  PackFiles entries;
  // Entries are gathered in a set of their own, so the job's sets keep their names: "icon.png"
  // becomes "assets/icon.png" only in the zip.
  for (const auto& [name, path] : job.package) PackJob::Add(entries, "assets/" + name, path);
  for (const auto& [name, path] : job.productData) {
    PackJob::Add(entries, fmt::format("assets/{}/{}", PathTools::ProductDataDir, name), path);
  }
  WriteZip(job.OutputPath(Folders::kPackageName), entries);
}

}  // namespace quorvel::packer
