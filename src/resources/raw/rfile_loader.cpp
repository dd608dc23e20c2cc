/*
 * Finds the zip pack that holds a raw file and gets the file out of it, either by a polled request
 * or at once as bytes. `_CreateRequest` looks the name up in the mapping and joins an
 * `RFileRequest` to a request for the pack; that request first waits for the pack and then follows
 * a second request for the entry. `ReadBytes` uses the same mapping and the same pack loader, but
 * asks for the pack synchronously and makes no request.
 */
#include "resources/raw/rfile_loader.h"

#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "resources/raw/rfile_pack.h"

namespace quorvel {
namespace {

/// How long a pack that nothing uses stays open, so that a run of script loads opens it once.
constexpr float kPackLiveSeconds = 240;

Ref<PackLoader> MakePackLoader() {
  const auto manager = MakeRef<RFilePackManager>();
  manager->SetLiveTime(kPackLiveSeconds);
  return MakeRef<RFilePackLoader>(manager);
}

/// The request for a raw file: first for its pack, then for its entry.
class RFileRequest final : public InPackRequest<RFilePackRequest>, public IAnyAssetRequest {
 public:
  using InPackRequest::InPackRequest;

  // There is no item before `_MoveNext` has reached the pack and made the entry's request, and
  // none again once this request can be or has been released.
  Ref<ResourceObject> ToAnyAsset() override {
    if (CanRelease() || _IsReleased() || !IsLoaded() || !_packItemRequest) return nullptr;
    return _packItemRequest->ToPackItem();
  }

 private:
  float _Progress() override { return 1; }
  bool _IsLoaded() override { return true; }

  // True means that there is more to wait for. The first calls wait for the pack, one call makes
  // the entry's request, and later calls follow that request. Without a pack it stops with no item
  // request, so `ToAnyAsset` gives none.
  bool _MoveNext() override {
    if (_packItemRequest) return !_packItemRequest->IsLoaded();
    if (!_packRequest->IsLoaded()) return true;
    const Ref<RFilePack> pack = _packRequest->ToRFilePack();
    Log::Info("=================================PackRequest.ToRFilePack()__:{}", pack ? pack->ResourceName() : "");
    Log::Info("=================================this.Entry__:{}", _entry);
    if (!pack) return false;
    _packItemRequest = pack->CreateRequest(_entry).Cast<PackItemRequest>();
    PushBack(_packItemRequest);
    return true;
  }

  // The entry's request came out of the pack, so it is dropped before the base class does its own
  // release.
  void _DoRelease() override {
    _packItemRequest.Reset();
    InPackRequest::_DoRelease();
  }

  Ref<PackItemRequest> _packItemRequest;
};

}  // namespace

RFileLoader::RFileLoader() : InPackLoader(MakePackLoader()) {}

std::optional<std::vector<std::string>> RFileLoader::GetAllLuaFiles() {
  if (!_allLua) Console::Error::WriteLine("GetAllLuaFiles() can only be called once.");
  return std::exchange(_allLua, std::nullopt);
}

// A name that the mapping lacks gives none before a pack is opened. The pack name is passed as the
// mapping has it, because `RFilePackManager` appends ".zip" itself.
std::optional<RawBytes> RFileLoader::ReadBytes(std::string_view resourceName) {
  const std::string* packName = PackNameOf(resourceName);
  if (!packName) return std::nullopt;
  const Ref<RFilePack> pack = _packLoader->CreateObjectSync(*packName).As<RFilePack>();
  return pack ? pack->ReadBytes(resourceName) : std::nullopt;
}

std::vector<std::string> RFileLoader::_GetMappingFilePaths() const {
  // Any architecture other than X64 and Arm64 gets "data" and "script".
  // `ResourceManager2::GetPackageFileRoots` makes the same choice, so a change here belongs there
  // too.
  const ProcessorArchitecture architecture = Device::Facts().architecture;
  const bool is64Bit = architecture == ProcessorArchitecture::X64 || architecture == ProcessorArchitecture::Arm64;
  return {PathTools::Combine(PathTools::GameDataPath(), is64Bit ? "data64" : "data", "res_mapping.json"),
          PathTools::Combine(PathTools::GameDataPath(), is64Bit ? "script64" : "script", "res_mapping.json")};
}

Ref<RequestBase> RFileLoader::_CreateRequest(const std::string& resourceName) {
  std::string packName;
  if (!GetBundlePath(resourceName, packName)) return nullptr;
  // `RFilePackLoader` takes the name as a file name, so the ending must be in it: "a" becomes
  // "a.zip", and "a.zip" stays as it is.
  if (!text::Contains(packName, ".zip")) packName += ".zip";
  const Ref<RFilePackRequest> packRequest = _packLoader->CreateRequest(packName).As<RFilePackRequest>();
  return packRequest ? MakeRef<RFileRequest>(resourceName, *this, packRequest) : nullptr;
}

}  // namespace quorvel
