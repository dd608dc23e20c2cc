/*
 * Gives out assets from bundles as objects that wrap an AssetResource. Init builds the resource
 * manager, then the object manager that draws on it, then the mapping that answers Contains. A
 * request or object adds one reference to its resource when it is made and drops it in _DoRelease,
 * which keeps the resource wanted in between. _innerManager doubles as the sign that the loader is
 * running: without it, Update and Release do nothing.
 */
#include "resources/bundles/new_asset_loader.h"

#include "engine/assets/asset.h"
#include "foundation/console.h"
#include "resources/bundles/asset_resource.h"
#include "resources/bundles/bundle_resource.h"
#include "resources/mapping/asset_file_mapping.h"

namespace quorvel {
namespace {

class NewAssetRequest final : public RequestBase, public IAnyAssetRequest {
 public:
  NewAssetRequest(std::string name, Ref<AssetResource> resource, NewAssetLoader& loader)
      : RequestBase(std::move(name), loader), _ar(std::move(resource)), _loader(&loader) {
    _ar->IncreaseReferenceCount(nullptr);
  }

  float Progress() override { return IsLoaded() ? 1.0f : 0.0f; }
  bool IsLoaded() override { return _ar->Loaded(); }
  Ref<ResourceObject> ToAnyAsset() override {
    // The loader is held weakly, so a request that outlives it gives none, like one that is
    // released or that nobody holds.
    if (CanRelease() || !IsLoaded() || _IsReleased() || !_loader) return nullptr;
    return _loader->CreateObject(ResourceName(), _ar->RawObject());
  }

 private:
  void _DoRelease() override { _ar->DecreaseReferenceCount(nullptr); }

  Ref<AssetResource> _ar;
  Weak<NewAssetLoader> _loader;
};

class NewAssetManager final : public ResourceObjectManager {
 public:
  explicit NewAssetManager(Ref<AssetResourceManager> assetManager) : _assetManager(std::move(assetManager)) {}

  Ref<ResourceObject> CreateObjectSync(const std::string& name) override {
    if (const Ref<Object> rawObject = _CreateRawObject(name)) return CreateObject(name, rawObject);
    Console::Error::WriteLine("The asset {0} could not be loaded from its bundle", name);
    // Held for a moment, so that it is queued for release unless somebody else holds it.
    const Ref<AssetResource> resource = _assetManager->CreateOriginalResourceSync(name);
    resource->IncreaseReferenceCount(nullptr);
    resource->DecreaseReferenceCount(nullptr);
    return nullptr;
  }

 private:
  Ref<ResourceObject> _CreateObject(const std::string& name, const Ref<Object>& rawObject) override {
    // Only the raw object is handed in, so the resource is looked up by name again; the NewAsset
    // adds its own reference to it.
    return MakeRef<NewAsset>(name, rawObject, *this, _assetManager->CreateOriginalResource(name, 0));
  }
  // Adds no reference, which is why CreateObjectSync has to add and drop one when no object comes
  // of it.
  Ref<Object> _CreateRawObject(const std::string& name) override {
    return _assetManager->CreateOriginalResourceSync(name)->RawObject();
  }
  /// The asset goes with its resource, which the `NewAsset` lets go of.
  void _DestroyRawObject(const Ref<Object>&) override {}

  Ref<AssetResourceManager> _assetManager;
};

}  // namespace

Ref<AssetDependenceAssetMappingRunningTimeBase> NewAssetLoader::LoadAssetDependenceAssetFile(const std::string& path) {
  using Trie = AssetDependenceAssetMappingRunningTimeTrieTree;
  // A given path is a prefix: each suffix is appended to it to name one of the two files.
  if (path.empty()) return Trie::GetFromGameData();
  return Trie::GetFromFile(path + std::string(Trie::kDataSuffix), path + std::string(Trie::kTrieSuffix));
}

void NewAssetLoader::Init() {
  _assetManager = MakeRef<AssetResourceManager>();
  _innerManager = MakeRef<NewAssetManager>(_assetManager);
  _asset_to_asset_mapping = LoadAssetDependenceAssetFile();
  AssetFileMapping::SetMapping(_asset_to_asset_mapping);
}

bool NewAssetLoader::Contains(const std::string& resourceName) {
  // Also false before Init and after Release, when there is no mapping.
  return !resourceName.empty() && _asset_to_asset_mapping && _asset_to_asset_mapping->ExistAsset(resourceName);
}

Ref<RequestBase> NewAssetLoader::_CreateRequest(const std::string& resourceName) {
  // No load is forced here, unlike in CreateObjectSync; the request reports loaded once the
  // resource does.
  return MakeRef<NewAssetRequest>(resourceName, _assetManager->CreateOriginalResource(resourceName, 0), *this);
}

void NewAssetLoader::Update() {
  if (!_innerManager) return;
  _assetManager->Update();
  BundleResourceManager::Instance().Update();
  ObjectLoader::Update();
}

bool NewAssetLoader::Release() {
  if (!_innerManager) return true;
  _assetManager->Release();
  BundleResourceManager::Instance().Release();
  // Those that holders still own must give nothing from now on.
  RequestManager::Release();
  _innerManager.Reset();
  _asset_to_asset_mapping.Reset();
  return true;
}

NewAsset::NewAsset(std::string name, Ref<Object> rawObject, ResourceObjectManager& manager, Ref<AssetResource> resource)
    : ResourceObject(std::move(name), std::move(rawObject), manager), _assetResource(std::move(resource)) {
  _assetResource->IncreaseReferenceCount(nullptr);
}

// The kind of resource decides this, not the name, and the next two methods cast to the same kind.
bool NewAsset::HasPool() const { return static_cast<bool>(_assetResource.As<TemplateResource>()); }

Handle<SceneObject> NewAsset::SpawnInstance() { return _assetResource.Cast<TemplateResource>()->SpawnInstance(); }

void NewAsset::Recycle(const Handle<SceneObject>& instance) {
  _assetResource.Cast<TemplateResource>()->Recycle(instance);
}

void NewAsset::_DoRelease() {
  // Taken out of the member first, so the object no longer refers to a resource that this call may
  // leave due for release.
  std::exchange(_assetResource, nullptr)->DecreaseReferenceCount(nullptr);
  ResourceObject::_DoRelease();
}

}  // namespace quorvel
