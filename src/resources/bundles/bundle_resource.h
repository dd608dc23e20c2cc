#pragma once

#include "foundation/singleton.h"
#include "resources/bundles/dependence_graphic.h"
#include "resources/bundles/original_resource.h"

namespace quorvel {

class Bundle;
class BundleLoad;

/// The file of a bundle in the downloaded game data; resolve it with `ResourceManager2::GetRealFileFullPath`.
/// Throws for a name that leaves the "asset" folder.
std::string BundleFileOf(std::string_view bundleName);

/// One bundle file. Its holders are the assets in it, and the bundles whose assets refer to those.
class BundleResource final : public OriginalResource, public DependenceGraphic::IGrapicPoint {
 public:
  /// The file whose load was started last, for diagnostics.
  static inline std::string LastBundleLoaded;

  using OriginalResource::OriginalResource;

  /// None until it has loaded, and when the file could not be opened.
  const Ref<Bundle>& GetBundle() const { return _originalResource; }
  std::string GetBundleFile() const { return BundleFileOf(ResourceName()); }
  /// Ends the load now, whether it has started or not.
  void LoadNow();

  void SetBreaked() { _status = Status::Broken; }
  bool IsBreaked() const { return _status == Status::Broken; }
  /// Unloads the bundle with all its assets, and waits to be loaded again.
  void Repair();

  /// Holds `bundle` from now on, unless it is held already.
  void AddRefBundle(BundleResource& bundle);
  bool ExistRefHandle(BundleResource& bundle) const { return _refBundles.Contains(&bundle); }
  /// Queues the bundle whatever its count; the bundles that it holds are not told.
  void MakeToDel();
  int GetAssetRefCount() const { return _assetRefCount; }

  void IncreaseReferenceCount(IReferenceTaker* taker) override;
  void DecreaseReferenceCount(IReferenceTaker* taker) override;
  void Update() override;
  void Release() override;
  std::vector<Ref<OriginalResource>> GetAllRefs() const override;

  std::string GetID() const override { return ResourceName(); }
  DependenceGraphic::Points GetIn() const override { return {}; }
  DependenceGraphic::Points GetOut() const override;
  bool IsUsing() const override { return _assetRefCount > 0; }

 private:
  std::string StartingPath();
  void LoadSelf();
  void TakeLoadedBundle();
  void ClearBundle();

  Ref<Bundle> _originalResource;
  Ref<BundleLoad> _selfRequest;
  /// Weak, since bundles may hold each other; the manager owns them.
  OrderedSet<Weak<BundleResource>> _refBundles;
  int _assetRefCount = 0;
};

class BundleResourceManager final : public Singleton<BundleResourceManager>,
                                    public OriginalResourceManager<BundleResource> {
 public:
  /// The one resource of that name; no reference is added. With `sync` it has loaded when this returns.
  Ref<BundleResource> CreateOriginalResource(const std::string& name, uint8_t priority, bool sync);
  void MarkToDel(BundleResource& resource) { _toDel.emplace_back(&resource); }
  void Update();
  DependenceGraphic::Points GetAllBundleResources() const;

  std::string DebugInfo() const;
  std::string ShortDebugInfo() const;
  static void WriteDebugInfoToFile();

 private:
  /// Seconds of game time.
  static constexpr float _intervalCheckBundlesNoAssetRef = 30;

  void HandleToDelete();
  /// Queues the chains and cycles of bundles that only hold each other.
  void RemoveBundleResourceNoAssetRef();

  float _nextCheckTime = 0;
};

}  // namespace quorvel
