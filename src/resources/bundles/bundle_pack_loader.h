#pragma once

#include "resources/bundles/bundle_pack.h"

namespace quorvel {

class AssetBundleCreateRequestAgent;
class BundleManifest;
class BundlePackLoader;

/// The request for one bundle; the requests for the bundles that it depends on are its children.
class BundlePackRequest final : public PackRequest {
 public:
  /// With `wait`, the bundle's own load begins only when the children have loaded.
  BundlePackRequest(const std::string& bundleName, BundlePackLoader& loader, std::string fullPath, bool wait);

  /// The pack with one reference added; none until the request has loaded, and while nobody holds the request.
  Ref<BundlePack> ToBundlePack();

  void SetNeedDependencesLoaded() { _needLoadDependences = true; }
  void SetDependencesLoaded() { _isLoadDependences = true; }
  bool NeedLoadedDependences() const { return _needLoadDependences && !_isLoadDependences; }

 private:
  void BeginLoadAssetBundle();
  void Keep(const Ref<ResourceObject>& pack);
  float _Progress() override;
  bool _IsLoaded() override;
  void _DoRelease() override;

  Weak<BundlePackLoader> _loader;
  Ref<AssetBundleCreateRequestAgent> _aop;
  Ref<BundlePack> _pack;
  bool _isWaitForDependencesLoad = false;
  bool _isLoadDependences = false;
  bool _needLoadDependences = false;
};

/// Opens bundles as packs, each with the bundles that the manifest says it needs.
class BundlePackLoader final : public PackLoader {
 public:
  using PackLoader::PackLoader;

  LoaderType Type() const override { return LoaderType::AssetBundle; }
  void Init() override;
  void Update() override;

  /// Throws without a manifest.
  const std::vector<std::string>& GetAllDependencies(const std::string& packName);
  /// Gives a request that was first made as a dependency its own dependencies, once it wants them.
  void CheckDependence(BundlePackRequest& request);

 private:
  Ref<RequestBase> _CreateRequest(const std::string& packName) override;
  Ref<BundlePackRequest> _CreateBundlePackRequest(const std::string& packName, bool wait);
  Ref<BundlePackRequest> _CreateBundlePackRequestWithoutDependences(const std::string& packName);

  Ref<BundleManifest> _assetBundleManifest;
  // By the whole name, not its hash: two names of one hash must not be given each other's dependencies.
  StringMap<std::vector<std::string>> _allDepsCache;
};

}  // namespace quorvel
