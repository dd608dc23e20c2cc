/*
 * Keeps all that a run builds in a ".packing" folder inside the output until the run ends. The
 * path methods for output point below its "game" folder, while generated sources go into
 * "generated" beside that, so `Install` moves only finished files. The destructor removes the work
 * folder whether or not `Install` ran.
 */
#include "packer/pack_job.h"

#include <filesystem>

#include "engine/base/files.h"
#include "engine/platform/folders.h"
#include "foundation/path_tools.h"

namespace quorvel {

PackJob::PackJob(const PackOptions& options) : options(options), _workFolder(files::Join(options.output, ".packing")) {
  if (!files::IsFolder(options.source)) Fail<IoFailure>("There is no source folder {}", options.source);
  if (options.output.empty()) Fail<IoFailure>("No output folder is given");
  // Leftovers of an earlier run would otherwise be installed along with this run's files.
  files::RemoveFolder(_workFolder);
  files::CreateFolder(GameDataPath(""));
}

PackJob::~PackJob() {
  Guarded([&] { files::RemoveFolder(_workFolder); });
}

std::string PackJob::SourcePath(std::string_view name) const { return files::Join(options.source, name); }

std::string PackJob::OutputPath(std::string_view name) const { return fmt::format("{}/game/{}", _workFolder, name); }

std::string PackJob::GameDataPath(std::string_view name) const {
  return OutputPath(fmt::format("{}/{}/{}", Folders::kBuiltInName, PathTools::GameDataDir, name));
}

void PackJob::Add(PackFiles& set, const std::string& name, const std::string& path) {
  const auto [entry, isNew] = set.emplace(name, path);
  if (!isNew) Fail<KeyFailure>("{}: the name {} is taken by {}", path, name, entry->second);
}

void PackJob::AddGenerated(PackFiles& set, const std::string& name, ByteView bytes) {
  // The count keeps equal last names apart: "data/en.lang", if generated first, becomes
  // "generated/0-en.lang".
  const std::string path = fmt::format("{}/generated/{}-{}", _workFolder, _generatedCount++, files::Name(name));
  files::Write(path, bytes);
  Add(set, name, path);
}

void PackJob::Install() {
  const std::string built = files::Join(_workFolder, "game");
  for (const std::string& folder : files::ListFolders(built)) {
    const std::string target = files::Join(options.output, files::Name(folder));
    // `rename` cannot replace a folder that still holds files, so the old one goes first.
    files::RemoveFolder(target);
    std::filesystem::rename(folder, target);
  }
  for (const std::string& file : files::ListFiles(built)) {
    files::Move(file, files::Join(options.output, files::Name(file)));
  }
}

}  // namespace quorvel
