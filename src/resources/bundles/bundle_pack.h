#pragma once

#include "resources/loading/pack.h"
#include "resources/pools/instance_pool.h"

// Asset bundles as packs, for `AssetLoader`.

namespace quorvel {

class Asset;
class AssetLoad;
class Bundle;

/// An open bundle. Its raw object is the bundle, or the asynchronous load that gave it.
class BundlePack final : public Pack {
 public:
  BundlePack(std::string packName, Ref<Object> rawObject, ResourceObjectManager& manager);

  /// Without one, that is logged and an open bundle of the same name is taken, if there is any.
  Ref<Bundle> assetBundle();
  /// Takes the bundles from the loads of the packs that it depends on, then its own.
  void LoadAssetBundle();
  /// Takes over one reference on `pack`, and answers true, unless it is listed already or that would close a cycle.
  bool AddDepends(const Ref<BundlePack>& pack);

  /// Both give none without a bundle.
  Ref<AssetLoad> LoadAssetAsync(std::string_view path);
  Ref<Asset> LoadAssetSync(std::string_view path);
  /// The item request goes by "Assets/" and the resource name.
  Ref<RequestBase> CreateRequest(const std::string& resourceName) override;

  /// A pack that has no items of its own is still in use while requests or other packs need its bundle open.
  bool Unused() const override { return _needs == 0 && Pack::Unused(); }
  void AddNeed() { ++_needs; }
  /// Also drops the reference that went with the need.
  void EndNeed();

 private:
  bool DependsOn(const BundlePack& pack) const;
  void _DoRelease() override;

  Ref<Bundle> _assetBundle;
  std::vector<Ref<BundlePack>> _dependsPacks;
  int _needs = 0;
};

class BundlePackManager final : public PackManager {
  Ref<ResourceObject> _CreateObject(const std::string& packName, const Ref<Object>& rawObject) override;
  Ref<Object> _CreateRawObject(const std::string& packName) override;
  /// Only a bundle that was opened asynchronously is closed, and its assets stay with their holders.
  void _DestroyRawObject(const Ref<Object>& rawObject) override;
};

class BundlePackItem : public PackItem {
 public:
  using PackItem::PackItem;
};

/// A template of a pack, with the pool of its instances.
class TemplateItem final : public BundlePackItem {
 public:
  TemplateItem(std::string name, Ref<Template> source, ResourceObjectManager& manager, Pack& pack);

  Handle<SceneObject> SpawnInstance() { return _instancePool.Spawn(_template); }
  void Recycle(const Handle<SceneObject>& instance) { _instancePool.Recycle(_template, instance); }
  /// Refuses while instances are out.
  bool Release() override;

 private:
  void _DoRelease() override;

  Weak<Pack> _pack;
  Ref<Template> _template;
  InstancePool _instancePool;
};

}  // namespace quorvel
