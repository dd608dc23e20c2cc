/*
 * Loads assets that each have a bundle file to themselves, found through a JSON list. Init must
 * run first, as it makes the manager and reads the list. A request carries just a name: its
 * ToAnyAsset asks the manager for the object, and the manager looks up the bundle file through the
 * loader, opens it and loads the asset. The manager then keeps each raw asset paired with its
 * bundle, so that destroying the one closes the other.
 */
#include "resources/development/single_bundle_asset_loader.h"

#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "resources/agents/resource_utility.h"
#include "resources/development/distributed_asset_loaders.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

/// An asset of a bundle of its own; it waits in the unused cache like any other.
class SingleBundleAsset final : public ResourceObject {
 public:
  using ResourceObject::ResourceObject;
};

class SingleBundleAssetManager final : public ResourceObjectManager {
 public:
  explicit SingleBundleAssetManager(SingleBundleAssetLoader& loader) : _loader(&loader) {}

 private:
  Ref<Object> _CreateRawObject(const std::string& name) override {
    const std::optional<std::string> path = _loader->GetBundleName(name);
    const Ref<Bundle> bundle = path ? ResourceUtility::AssetBundleLoadFromFile(*path) : nullptr;
    if (const Ref<Object> asset = bundle ? bundle->Load(files::Name(name)) : nullptr) {
      // This pair is the manager's only record of the open bundle; without it _DestroyRawObject
      // could not close it.
      bundleMapping.Set(asset, bundle);
      return asset;
    }
    // A bundle that opened but lacks the asset never entered bundleMapping, so it has to be closed
    // here.
    ResourceUtility::UnloadAssetBundle(bundle, true);
    ResourceManager2::CreateErrorBox(name);
    Console::Error::WriteLine("file not exist! resName={0}", name);
    return nullptr;
  }

  Ref<ResourceObject> _CreateObject(const std::string& name, const Ref<Object>& rawObject) override {
    return CheckEngineObject(name, rawObject) ? MakeRef<SingleBundleAsset>(name, rawObject, *this) : nullptr;
  }

  void _DestroyRawObject(const Ref<Object>& rawObject) override {
    // Take also removes the pair, so that a later Release does not unload the same bundle again.
    if (const auto bundle = bundleMapping.Take(rawObject)) return ResourceUtility::UnloadAssetBundle(*bundle, true);
    Console::Error::WriteLine("_DestroyRawObject() error: rawObject not exist!");
  }

  /// Every bundle closes first, so the objects destroyed after it find theirs gone.
  bool Release() override {
    for (const auto& [asset, bundle] : bundleMapping) ResourceUtility::UnloadAssetBundle(bundle, true);
    bundleMapping.Clear();
    return ResourceObjectManager::Release();
  }

  // Held weakly, because the loader owns this manager.
  Weak<SingleBundleAssetLoader> _loader;
  OrderedMap<Ref<Object>, Ref<Bundle>> bundleMapping;
};

/// The bundle is opened only when the asset is asked for.
class SingleBundleAssetRequest final : public ReadyRequest {
 public:
  SingleBundleAssetRequest(std::string name, ObjectLoader& loader) : ReadyRequest(std::move(name), loader, nullptr) {}

  // The request was made without a raw object, so the base's way through `_asset` would have
  // nothing to wrap; the manager loads by name instead.
  Ref<ResourceObject> ToAnyAsset() override {
    return _innerManager ? _innerManager->CreateObjectSync(ResourceName()) : nullptr;
  }
};

}  // namespace

auto SingleBundleAssetLoader::SingleBundlesMapping::GetSingleBundle(std::string_view name) -> const Item* {
  if (!itemsDic) {
    // The index is filled aside and moved in once complete, so a duplicate name that throws leaves
    // `itemsDic` unset and the next lookup builds it again. It holds copies, so changes to `items`
    // after the first lookup go unseen.
    StringMap<Item> byName;
    for (const Item& item : items) byName.Add(item.releaseAssetPath, item);
    itemsDic = std::move(byName);
  }
  return itemsDic->Find(name);
}

std::optional<std::string> SingleBundleAssetLoader::GetBundleName(std::string_view resourceName) {
  // There is no mapping before Init, after Release or when the list could not be read; every name
  // is then unknown.
  const SingleBundlesMapping::Item* item = mapping ? mapping->GetSingleBundle(resourceName) : nullptr;
  return item ? std::optional(item->singleAssetPath) : std::nullopt;
}

void SingleBundleAssetLoader::Init() {
  _innerManager = MakeRef<SingleBundleAssetManager>(*this);
  mapping = JsonSerializer::Deserialize<SingleBundlesMapping>(
      PathTools::Combine(PathTools::GameDataPath(), "single_asset_bundle", "single_bundle_asset.json"));
}

bool SingleBundleAssetLoader::Release() {
  // Its requests are destroyed too, so that a handle kept after the release opens no bundle that nothing would close.
  mapping.reset();
  return ObjectLoader::Release();
}

// The name is not checked against the list here, so an unlisted one still gets a request and fails
// only in ToAnyAsset.
Ref<RequestBase> SingleBundleAssetLoader::_CreateRequest(const std::string& resourceName) {
  return MakeRef<SingleBundleAssetRequest>(resourceName, *this);
}

void DescribeSingleBundlesMapping(reflect::Registry& types) {
  using Mapping = SingleBundleAssetLoader::SingleBundlesMapping;
  types.Struct<Mapping::Item>("Framework.ResourceManagement.SingleBundleAssetLoader.SingleBundlesMapping.Item")
      .Field("releaseAssetPath", &Mapping::Item::releaseAssetPath)
      .Field("singleAssetPath", &Mapping::Item::singleAssetPath);
  types.Struct<Mapping>("Framework.ResourceManagement.SingleBundleAssetLoader.SingleBundlesMapping")
      .Field("items", &Mapping::items);
}

}  // namespace quorvel
