#pragma once

#include <optional>
#include <string_view>

#include "resources/loading/loader.h"
#include "resources/mapping/asset_bundle_dependence.h"

namespace quorvel {

class AssetDependenceAssetMappingRunningTimeBase;
class AssetResource;
class AssetResourceManager;
class SceneObject;

/// Serves every asset that lives in a bundle. Each of its requests and objects holds one reference on an
/// `AssetResource`, whose manager does the loading and unloading.
class NewAssetLoader final : public ObjectLoader {
 public:
  NewAssetLoader() : ObjectLoader(nullptr) {}

  /// The mapping whose two files lie beside `path`; an empty path stands for the game data's own.
  static Ref<AssetDependenceAssetMappingRunningTimeBase> LoadAssetDependenceAssetFile(const std::string& path = {});
  static HashCodeMappingList LoadAssetDependencesFile(std::string_view path) {
    return AssetDependenceMapping::LoadAssetDependencesFile(path);
  }
  static std::optional<HashCodeMappingList> LoadAssetDependencesFileByte() {
    return AssetDependenceMapping::LoadAssetDependencesFileByte();
  }

  LoaderType Type() const override { return LoaderType::Asset; }
  /// Throws when the game data has no dependence mapping.
  void Init() override;
  bool Contains(const std::string& resourceName) override;
  void Update() override;
  /// Unloads every asset and bundle, whoever holds them.
  bool Release() override;
  /// None before `Init`.
  const Ref<AssetResourceManager>& AssetManager() const { return _assetManager; }

 private:
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;

  Ref<AssetResourceManager> _assetManager;
  Ref<AssetDependenceAssetMappingRunningTimeBase> _asset_to_asset_mapping;
};

/// A loaded bundle asset.
class NewAsset final : public ResourceObject {
 public:
  NewAsset(std::string name, Ref<Object> rawObject, ResourceObjectManager& manager, Ref<AssetResource> resource);

  /// Only a ".prefab" asset has one; the next two throw without it.
  bool HasPool() const;
  Handle<SceneObject> SpawnInstance();
  void Recycle(const Handle<SceneObject>& instance);

 private:
  void _DoRelease() override;

  Ref<AssetResource> _assetResource;
};

}  // namespace quorvel
