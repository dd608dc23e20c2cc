#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "foundation/path_tools.h"
#include "graphics/shader_manager.h"
#include "packer/steps.h"

namespace quorvel::packer {
namespace {

constexpr std::pair<std::string_view, PackFiles PackJob::*> kSourceFolders[] = {
    {"scripts", &PackJob::scripts}, {"data", &PackJob::data},           {"assets", &PackJob::assets},
    {"files", &PackJob::loose},     {"product", &PackJob::productData}, {"package", &PackJob::package}};

/// What editors and version control leave beside the sources.
bool IsLitter(std::string_view name) {
  return name.starts_with('.') || text::Contains(name, "/.") || name.ends_with('~');
}

void CopyNew(const std::string& from, const std::string& to) {
  if (files::IsFile(to)) Fail("{}: the packer writes a file of this name itself", from);
  files::Copy(from, to);
}

}  // namespace

void CollectSources(PackJob& job) {
  bool foundAny = false;
  for (const auto& [folderName, set] : kSourceFolders) {
    const std::string folder = job.SourcePath(folderName);
    if (!files::IsFolder(folder)) continue;
    foundAny = true;
    for (const std::string& path : files::ListFiles(folder, files::Depth::All)) {
      const std::string name = path.substr(folder.size() + 1);
      if (!IsLitter(name)) PackJob::Add(job.*set, name, path);
    }
  }
  if (!foundAny) Fail<IoFailure>("{} has no folder of scripts, data or assets", job.options.source);
}

void ListShaders(PackJob& job) {
  const std::string listFile(ShaderManager::kListFile);
  std::string list;
  for (const auto& [name, path] : job.assets) {
    if (name.ends_with(".shader")) list += name + "\n";
  }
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
  for (const auto& [name, path] : job.package) PackJob::Add(entries, "assets/" + name, path);
  for (const auto& [name, path] : job.productData) {
    PackJob::Add(entries, fmt::format("assets/{}/{}", PathTools::ProductDataDir, name), path);
  }
  WriteZip(job.OutputPath(Folders::kPackageName), entries);
}

}  // namespace quorvel::packer
