#pragma once

#include <optional>

#include "engine/reflect/forward.h"
#include "resources/bundles/original_resource.h"
#include "resources/mapping/asset_priority_parser.h"
#include "resources/pools/instance_pool.h"

namespace quorvel {

class Asset;
class AssetLoad;
class AssetResourceManager;
class Bundle;
class BundleResource;

/// The record of "sync_load_assets.json".
struct SyncLoadAssets {
  std::vector<std::string> data;
};

/// One asset of a bundle. It holds that bundle and the assets it refers to, and loads when they all have.
class AssetResource : public OriginalResource {
 public:
  /// The in-bundle path whose load was started last, for diagnostics.
  static inline std::string LastAssetLoaded;

  AssetResource(std::string name, uint8_t priority, AssetResourceManager& manager);

  /// None until it has loaded, and when the load gave nothing.
  const Ref<Asset>& RawObject() const { return _asset; }
  /// Takes hold of all that the dependence mapping lists for it. A name without a record is loaded, without an object.
  void HoldDependences();
  /// Ends its load now, and the loads of all that it needs.
  void LoadNow();

  /// False while its load runs: an asset that loses its last holder then stays until it gains and loses another.
  bool CanRelease() const override;
  void DecreaseReferenceCount(IReferenceTaker* taker) override;
  void Update() override;
  void Release() override;
  std::string DebugInfo() const override;

  /// Writes who refers to each asset and bundle into "running_time_asset_references.log".
  static void DebugInfo_Print_All_Refered();

 private:
  void LoadRefAssets(const std::vector<std::string>& names);
  void LoadSelfBundle(const std::string& bundleName);
  void SetBundleRelation();
  bool AreAllRefAssetAndSelfBundleLoaded() const;
  void LoadAsset(bool sync);
  void TakeLoadedAsset();
  void UnloadAsset();
  std::vector<Ref<OriginalResource>> Dependences() const;

  Weak<AssetResourceManager> _assetManager;
  Ref<Asset> _asset;
  Ref<BundleResource> _mainBundleResource;
  std::vector<Ref<AssetResource>> _refAssets;
  Ref<AssetLoad> _assetRequest;
  Weak<Bundle> _requestedFrom;
};

/// A ".prefab" asset, with the pool of its instances.
class TemplateResource final : public AssetResource {
 public:
  using AssetResource::AssetResource;

  /// None without a template.
  Handle<SceneObject> SpawnInstance();
  void Recycle(const Handle<SceneObject>& instance);

  /// With instances out it does nothing, and so keeps its asset, its pool and its references for good.
  void Release() override;
  std::string DebugInfo() const override;

 private:
  InstancePool _instancePool;
};

class AssetResourceManager final : public Object, public OriginalResourceManager<AssetResource> {
 public:
  AssetResourceManager();

  /// The one that was made last, while it lives.
  static Ref<AssetResourceManager> Instance() { return _instance.Lock(); }

  /// The one resource of that name; no reference is added. A priority of 0 stands for the default.
  Ref<AssetResource> CreateOriginalResource(const std::string& name, uint8_t priority);
  /// The same, but it has loaded when this returns.
  Ref<AssetResource> CreateOriginalResourceSync(const std::string& name);
  /// Whether a reference to `name` would close a cycle, or lengthen a chain beyond reason.
  bool IsBeingCreated(const std::string& name) const;

  /// By the rules of "asset_priority.txt".
  uint8_t GetDefaultPriority(const std::string& name);
  /// Whether "sync_load_assets.json" lists the name.
  bool IsSyncResource(const std::string& name);

  void MarkToDel(AssetResource& resource);
  /// Releases up to `max` queued resources, the last queued first.
  void HandleToDelete(int max);
  void HandleAllToDeleteAssets();
  void Update();

  std::vector<Ref<AssetResource>> GetAllResource() const { return GetAllResources(); }
  std::string DebugInfo() const;
  std::string ShortDebugInfo() const;
  static void WriteDebugInfoToFile();

 private:
  Ref<AssetResource> Create(const std::string& name, uint8_t priority);

  static inline Weak<AssetResourceManager> _instance;

  std::optional<AssetPriorityParser> _assetPriority;
  std::optional<StringSet> _syncLoadAssets;
  std::vector<std::string> _creating;
};

void DescribeSyncLoadAssets(reflect::Registry& types);

}  // namespace quorvel
