/*
 * Serves a bundle asset in two waits, first for its whole bundle and then for the asset inside it.
 * `_CreateRequest` looks the bundle up in the mapping and asks the pack loader for it. The
 * `AssetRequest` it returns is stepped through `_MoveNext` until its item request has loaded, and
 * `ToAnyAsset` then hands out the result.
 */
#include "resources/bundles/asset_loader.h"

#include "engine/assets/bundle.h"
#include "foundation/path_tools.h"
#include "resources/bundles/bundle_pack_loader.h"

namespace quorvel {
namespace {

/// Waits for the bundle, then for the asset. When the bundle cannot be opened it is loaded, without an asset.
class AssetRequest final : public InPackRequest<BundlePackRequest>, public IAnyAssetRequest {
 public:
  using InPackRequest::InPackRequest;

  Ref<ResourceObject> ToAnyAsset() override {
    if (CanRelease() || _IsReleased() || !IsLoaded() || !_packItemRequest) return nullptr;
    return _packItemRequest->ToPackItem();
  }

 private:
  float _Progress() override { return 1; }
  // A failed bundle counts as loaded so that waiting ends; `ToAnyAsset` then returns null because
  // no item request was made.
  bool _IsLoaded() override { return _failed || (_packItemRequest && _packItemRequest->IsLoaded()); }

  // Returns true while there is more to wait for. The first step that finds the pack loaded makes
  // the item request, and later steps just poll it.
  bool _MoveNext() override {
    if (!_packItemRequest) {
      if (!_packRequest->IsLoaded()) return true;
      const Ref<BundlePack> pack = _packRequest->ToBundlePack();
      _failed = !pack || !pack->assetBundle();
      if (_failed) return false;
      _packItemRequest = pack->CreateRequest(_entry).Cast<PackItemRequest>();
      PushBack(_packItemRequest);
    }
    return !_packItemRequest->IsLoaded();
  }

  void _DoRelease() override {
    _packItemRequest.Reset();
    InPackRequest::_DoRelease();
  }

  Ref<PackItemRequest> _packItemRequest;
  bool _failed = false;
};

}  // namespace

AssetLoader::AssetLoader() : InPackLoader(MakeRef<BundlePackLoader>(MakeRef<BundlePackManager>())) {}

Ref<BundlePackLoader> AssetLoader::PackLoader() const { return _packLoader.As<BundlePackLoader>(); }

std::vector<std::string> AssetLoader::_GetMappingFilePaths() const {
  return {PathTools::Combine(PathTools::GameDataPath(), "asset", "res_mapping.json")};
}

Ref<RequestBase> AssetLoader::_CreateRequest(const std::string& resourceName) {
  std::string packName;
  // A name that the mapping places in no bundle gets no request.
  if (!GetBundlePath(resourceName, packName)) return nullptr;
  const Ref<BundlePackRequest> packRequest = _packLoader->CreateRequest(packName).As<BundlePackRequest>();
  if (!packRequest) return nullptr;
  packRequest->SetNeedDependencesLoaded();
  PackLoader()->CheckDependence(*packRequest);
  return MakeRef<AssetRequest>(resourceName, *this, packRequest);
}

}  // namespace quorvel
