/*
 * Finds raw files in an ordered list of loose folders and wraps their contents as resources. Init
 * fixes the list; Contains, GetBundlePath and _CreateRequest then all resolve names through the
 * same search, so they agree on which file wins. A request reads its file when it is made and
 * again when the bytes have since been dropped, while the manager reads by name through the
 * loader's mapping.
 */
#include "resources/development/distributed_rfile_loader.h"

#include "core/scripting/macro_path.h"
#include "engine/base/lifetime/global.h"
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "resources/development/distributed_asset_loaders.h"
#include "resources/raw/rfile.h"

namespace quorvel {
namespace {

struct RunFolderList {
  std::vector<std::string> folders;
};

std::string ConfigPath() { return files::Join(PathTools::BuildConfigRoot(), "distributed_rfile.json"); }

// Null stands for a missing file and for a failed read alike; a standard exception is logged here
// and does not reach the caller.
Ref<RFile> ReadLooseFile(const std::string& name, const std::string& path) {
  try {
    if (const Ref<FileStream> stream = FileUtil::SafeOpenRead(path)) return RFile::EditorCreate(name, *stream);
    Console::Error::WriteLine("file not exist! resName={0}, path={1}", name, path);
  } catch (const std::exception& failure) {
    Console::Exception::WriteLine(failure);
  }
  return nullptr;
}

class DistributedRFileManager final : public ResourceObjectManager {
 public:
  // The loader owns this manager and is also its mapping, so a strong reference back would keep
  // both alive for ever.
  explicit DistributedRFileManager(Weak<IPackMappingSource> mapping) : _mapping(mapping) {}

 private:
  Ref<ResourceObject> _CreateObject(const std::string& name, const Ref<Object>& rawObject) override {
    if (!rawObject.As<RFile>()) Fail<CastFailure>("raw Object must be RFile");
    return MakeRef<DistributedRFile>(name, rawObject, *this);
  }
  Ref<Object> _CreateRawObject(const std::string& name) override {
    std::string path;
    return _mapping->GetBundlePath(name, path) ? ReadLooseFile(name, path) : nullptr;
  }
  void _DestroyRawObject(const Ref<Object>& rawObject) override { RFile::Destroy(rawObject.As<RFile>()); }

  Weak<IPackMappingSource> _mapping;
};

/// The request outlives the objects made from it, and each of those drops the file's bytes as it goes.
class DistributedRFileRequest final : public ReadyRequest {
 public:
  // The base is initialised before _path, so the file is read while `path` still has its value,
  // and only then is the string moved away.
  DistributedRFileRequest(const std::string& name, ObjectLoader& loader, std::string path)
      : ReadyRequest(name, loader, ReadLooseFile(name, path)), _path(std::move(path)) {}

  Ref<ResourceObject> ToAnyAsset() override {
    // If the first object made from this request has gone and taken the bytes with it, the next
    // call reads the file again and so sees what is on disk by then.
    if (const Ref<RFile> file = _asset.As<RFile>(); file && !file->Loaded())
      _asset = ReadLooseFile(ResourceName(), _path);
    return ReadyRequest::ToAnyAsset();
  }

 private:
  std::string _path;
};

}  // namespace

DistributedRFileLoader::DistributedRFileLoader() : ObjectLoader(nullptr) {
  // The manager needs this object as an IPackMappingSource, a base that is constructed after
  // ObjectLoader, so it is made in the body and not passed to the base.
  _innerManager = MakeRef<DistributedRFileManager>(this);
}

// A loader copies these folders in Init, so one that is already initialised keeps its old list.
void DistributedRFileLoader::SetRunFolders(std::vector<std::string> folders) {
  Global<RunFolderList>().folders = std::move(folders);
}

const std::vector<std::string>& DistributedRFileLoader::RunFolders() { return Global<RunFolderList>().folders; }

void DistributedRFileLoader::Init() {
  // Assigning replaces an earlier list, so a repeated Init adds no duplicates. The run's folders
  // come first and therefore win over the configured ones.
  _distributedRFileRootPaths = RunFolders();
  std::ranges::move(ConfiguredFolders(), std::back_inserter(_distributedRFileRootPaths));
}

std::vector<std::string> DistributedRFileLoader::ConfiguredFolders() {
  std::vector<std::string> folders =
      JsonSerializer::Deserialize<FileMapping>(ConfigPath()).value_or(FileMapping()).directories;
  // Macros are replaced before the folders are combined with the root, so that the path is built
  // from their values.
  MacroPath::ReplaceMacroPath(folders);
  for (std::string& folder : folders) {
    folder = PathTools::TrimNormalizePath(PathTools::Combine(PathTools::RootDataPath(), folder, true));
  }
  return folders;
}

std::optional<std::string> DistributedRFileLoader::FindIn(const std::vector<std::string>& folders,
                                                          std::string_view name) {
  for (const std::string& folder : folders) {
    const std::optional<std::string> path = files::TrySafeJoin(folder, name);
    if (path && files::IsFile(*path)) return path;
  }
  return std::nullopt;
}

bool DistributedRFileLoader::GetBundlePath(const std::string& resourceName, std::string& fullPath) {
  // An unknown name empties `fullPath`, whatever the caller had in it.
  fullPath = _CalculatePath(resourceName).value_or("");
  return !fullPath.empty();
}

Ref<RequestBase> DistributedRFileLoader::_CreateRequest(const std::string& resourceName) {
  if (const auto path = _CalculatePath(resourceName))
    return MakeRef<DistributedRFileRequest>(resourceName, *this, *path);
  Console::Error::WriteLine("resourceName not in config! resourceName={0}, config={1}", resourceName, ConfigPath());
  return nullptr;
}

}  // namespace quorvel
