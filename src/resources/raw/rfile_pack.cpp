/*
 * Plugs zip bundles into the pack machinery, with managers that make packs and items and loaders
 * that make requests for them. A pack is opened either at once by `RFilePackManager`, or by an
 * `RFilePackRequest`, which opens the file first and makes the bundle and the pack when they are
 * asked for. Items of both kinds of pack get their `RFile` through `Extract`, which reads it from
 * the pack's bundle. `RFilePack::ReadBytes` goes past the items where it can and takes the bytes
 * from the bundle directly.
 */
#include "resources/raw/rfile_pack.h"

#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "resources/raw/rfile.h"
#include "resources/raw/rfile_bundle.h"
#include "resources/raw/zip_file_with_index.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

// The name is joined to the downloaded data folder, but the result can lie in the built-in one,
// when the downloaded folder has no such file.
std::string ResolvePack(std::string_view fileName) {
  return ResourceManager2::GetRealFileFullPath(files::SafeJoin(PathTools::GameDataPath(), fileName));
}

// The unchecked cast relies on the pack being an `RFilePack`, which is what the constructor of
// `RFilePack` hands to its item loader and item manager.
Ref<RFile> Extract(Pack& pack, const std::string& name) { return static_cast<RFilePack&>(pack).ExtractRawObject(name); }

class RFilePackItemRequest final : public PackItemRequest {
 public:
  using PackItemRequest::PackItemRequest;

 private:
  float _Progress() override { return 1; }
  bool _IsLoaded() override { return true; }
  Ref<PackItem> _ToPackItem(Pack& pack) override {
    // The entry is read as an argument, so before `CreateObject` is entered; a missing or damaged
    // entry arrives there as no raw object.
    return pack.CreateObject(ResourceName(), Extract(pack, ResourceName())).As<RFilePackItem>();
  }
};

class RFilePackItemLoader final : public PackItemLoader {
 public:
  using PackItemLoader::PackItemLoader;

  LoaderType Type() const override { return LoaderType::ZipEntry; }

 private:
  Ref<RequestBase> _CreateRequest(const std::string& name) override {
    return MakeRef<RFilePackItemRequest>(name, *this, *_pack);
  }
};

class RFilePackItemManager final : public PackItemManager {
 public:
  using PackItemManager::PackItemManager;

 private:
  Ref<Object> _CreateRawObject(const std::string& name) override { return Extract(*_pack, name); }
  Ref<ResourceObject> _CreateObject(const std::string& name, const Ref<Object>& rawObject) override {
    return MakeRef<RFilePackItem>(name, rawObject, *this);
  }
  void _DestroyRawObject(const Ref<Object>& rawObject) override { RFile::Destroy(rawObject.As<RFile>()); }
};

}  // namespace

RFilePack::RFilePack(std::string packName, const Ref<RFileBundle>& bundle, ResourceObjectManager& manager)
    : Pack(std::move(packName), bundle, manager) {
  // Both take the pack itself, so they are made in the body, once the `Pack` base is complete.
  _InitLoader(MakeRef<RFilePackItemLoader>(*this));
  _InitManager(MakeRef<RFilePackItemManager>(*this));
}

Ref<RFileBundle> RFilePack::_RFileBundle() const { return RawObject().As<RFileBundle>(); }

Ref<RFile> RFilePack::ExtractRawObject(const std::string& resourceName) const {
  return _RFileBundle()->LoadRFile(resourceName);
}

std::optional<RawBytes> RFilePack::ReadBytes(std::string_view resourceName) {
  // An item that exists already is taken and released in the usual way. Otherwise no item is made,
  // and `CountItemUse` records the use that making one would have recorded.
  if (HoldsItem(resourceName)) return TakeBytesOnce(CreateObjectSync(std::string(resourceName)), resourceName);
  CountItemUse();
  return _RFileBundle()->ReadBytes(resourceName);
}

std::optional<RawBytes> TakeBytesOnce(const Ref<ResourceObject>& item, std::string_view resourceName) {
  if (!item) return std::nullopt;
  std::optional<RawBytes> bytes;
  try {
    // A failure to read is caught here so that the release below still happens. The bytes are
    // taken before it, since the release may destroy the raw file.
    if (const Ref<RFile> file = item->RawObject().As<RFile>()) bytes = file->Contents();
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("Read resource error:{0}  {1}", resourceName, failure.what());
  }
  item->ReleaseImmediately();
  return bytes;
}

Ref<Object> RFilePackManager::_CreateRawObject(const std::string& packName) {
  // The name must be bare: "a" is opened as "a.zip". If the file does not open, the constructor of
  // `RFileBundle` throws for want of a stream. The index path is built from the resolved path, so
  // pack and index come from the same folder.
  const std::string path = ResolvePack(packName + ".zip");
  return MakeRef<RFileBundle>(FileUtil::SafeOpenRead(path), ZipFileWithIndex::IndexPathOf(path));
}

Ref<ResourceObject> RFilePackManager::_CreateObject(const std::string& packName, const Ref<Object>& rawObject) {
  const Ref<RFileBundle> bundle = rawObject.As<RFileBundle>();
  if (!bundle) Fail<CastFailure>("raw Object must be RFileBundle");
  return MakeRef<RFilePack>(packName, bundle, *this);
}

void RFilePackManager::_DestroyRawObject(const Ref<Object>& rawObject) {
  if (const Ref<RFileBundle> bundle = rawObject.As<RFileBundle>()) bundle->Unload();
}

Ref<RequestBase> RFilePackLoader::_CreateRequest(const std::string& packName) {
  // The name has its ".zip" already, from `RFileLoader::_CreateRequest`, so unlike in
  // `RFilePackManager` nothing is appended.
  return MakeRef<RFilePackRequest>(packName, *this, ResolvePack(packName));
}

RFilePackRequest::RFilePackRequest(const std::string& packName, PackLoader& loader, const std::string& fullPath)
    : PackRequest(packName, loader, fullPath), _indexFile(ZipFileWithIndex::IndexPathOf(fullPath)) {
  if (fullPath.empty()) Fail<NullFailure>("fullPath is null! res={0}", packName);
  // A failed open leaves `_fs` empty, which `ToRFilePack` later answers with none.
  _fs = FileUtil::SafeOpenRead(fullPath);
}

// The first call turns the stream from the constructor into a bundle, and later calls return the
// same pack while it lives. The stream is moved out before the bundle is built, so a pack found
// damaged by the first call throws then and gives none afterwards.
Ref<RFilePack> RFilePackRequest::ToRFilePack() {
  if (CanRelease()) return nullptr;
  if (_pack && !_pack->IsReleased()) return _pack;
  // A request can outlast its pack's last item, and must not hand out a pack that has been put away since.
  if (_pack) _fs = FileUtil::SafeOpenRead(FullPath());
  if (!_fs) return nullptr;
  // Should the manager have the pack already, the new bundle closes here.
  const auto bundle = MakeRef<RFileBundle>(std::exchange(_fs, nullptr), _indexFile);
  return _pack = _Manager().Cast<PackLoader>()->CreateObject(ResourceName(), bundle).As<RFilePack>();
}

void RFilePackRequest::_DoRelease() {
  _pack.Reset();
  // The stream is still here only if no pack was made from it; after that `_fs` is empty and the
  // bundle has the file.
  FileUtil::SafeClose(std::exchange(_fs, nullptr));
  PackRequest::_DoRelease();
}

}  // namespace quorvel
