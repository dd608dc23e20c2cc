/*
 * Serves assets that can be had at once, from the program's built-in store or from the host
 * editor. A loader's _CreateRequest fetches the raw object first and hands it to a ReadyRequest,
 * which is therefore complete from its construction. ToAnyAsset then has the loader wrap that
 * object as a resource under the request's name. After its release a request holds neither loader
 * nor asset and gives null.
 */
#include "resources/development/distributed_asset_loaders.h"

#include "engine/assets/asset_store.h"
#include "engine/assets/built_in_assets.h"
#include "engine/base/files.h"
#include "engine/reflect/type_of.h"
#include "foundation/console.h"
#include "foundation/editing/editor_adapter.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

/// The built-in store goes by paths without extension; a leading dot starts none.
std::string_view StoreName(std::string_view name) {
  // Only the last extension goes: "icon.png" becomes "icon", and "a.b.png" becomes "a.b". A name
  // without a dot comes back whole, since substr then runs to the end.
  const size_t dot = name.rfind('.');
  return dot == 0 ? name : name.substr(0, dot);
}

class DistributedAssetManager final : public ResourceObjectManager {
  Ref<ResourceObject> _CreateObject(const std::string& name, const Ref<Object>& rawObject) override {
    return CheckEngineObject(name, rawObject) ? MakeRef<DistributedAsset>(name, rawObject, *this) : nullptr;
  }
  Ref<Object> _CreateRawObject(const std::string& name) override { return BuiltInAssets::Load(StoreName(name)); }
  /// The engine frees built-in assets when it unloads unused ones.
  void _DestroyRawObject(const Ref<Object>&) override {}
};

/// The kinds differ only in their names, which the diagnostics show.
class ResourceAssetRequest final : public ReadyRequest {
 public:
  using ReadyRequest::ReadyRequest;
};

class EditorDistributedAssetRequest final : public ReadyRequest {
 public:
  using ReadyRequest::ReadyRequest;

  Ref<ResourceObject> ToAnyAsset() override {
    // The base would give null here as well, but without a word; the check adds the message.
    if (!_innerManager) {
      Console::Error::WriteLine("EditorDistributedAssetRequest::ToAnyAsset() _innerManager is null");
      return nullptr;
    }
    return ReadyRequest::ToAnyAsset();
  }
};

class DistributedAssetRequest final : public ReadyRequest {
 public:
  using ReadyRequest::ReadyRequest;

 private:
  void _DoRelease() override {
    // The unloading comes before the base's release, which drops the reference that this line
    // needs.
    if (const Ref<Asset> asset = _asset.As<Asset>()) AssetStore::UnloadAsset(*asset);
    ReadyRequest::_DoRelease();
  }
};

}  // namespace

// The loader is held weakly, so a request does not keep it alive, and each use has to test for it
// first.
ReadyRequest::ReadyRequest(std::string resourceName, ObjectLoader& loader, Ref<Object> rawObject)
    : RequestBase(std::move(resourceName), loader), _innerManager(&loader), _asset(std::move(rawObject)) {}

Ref<ResourceObject> ReadyRequest::ToAnyAsset() {
  return _innerManager ? _innerManager->CreateObject(ResourceName(), _asset) : nullptr;
}

void ReadyRequest::_DoRelease() {
  _innerManager.Reset();
  _asset.Reset();
}

// The managers' _CreateObject turns a false answer into a null resource.
bool CheckEngineObject(const std::string& resourceName, const Ref<Object>& rawObject) {
  if (rawObject.As<EngineObject>()) return true;
  ResourceManager2::CreateErrorBox(resourceName);
  Console::Error::WriteLine("raw Object must be an engine object! type={0}, resName={1}", ClassNameOf(rawObject.Get()),
                            resourceName);
  return false;
}

ResourceAssetLoader::ResourceAssetLoader() : ObjectLoader(MakeRef<DistributedAssetManager>()) {}

bool ResourceAssetLoader::Contains(const std::string& resourceName) {
  return !resourceName.empty() && BuiltInAssets::Load(StoreName(resourceName));
}

Ref<RequestBase> ResourceAssetLoader::_CreateRequest(const std::string& resourceName) {
  Ref<Asset> asset = BuiltInAssets::Load(StoreName(resourceName));
  // A second try strips one more extension: "a.prefab.bytes" is looked up as "a.prefab" and then
  // as "a". With a single extension both tries use the same name.
  if (!asset) asset = BuiltInAssets::Load(StoreName(StoreName(resourceName)));
  if (asset) return MakeRef<ResourceAssetRequest>(resourceName, *this, asset);
  Console::Error::WriteLine("[ResourceAssetLoader] resourceName dosen't exist ! resourceName={0}", resourceName);
  return nullptr;
}

Ref<RequestBase> DistributedAssetLoader::_CreateRequest(const std::string& resourceName) {
  Ref<Object> asset = BuiltInAssets::Load(StoreName(resourceName));
  if (!asset) {
    // The placeholder takes the asset's place as the raw object, so the caller still gets a
    // request, where the base loader would answer null.
    asset = ResourceManager2::CreateErrorBox(resourceName).Lock();
    Console::Error::WriteLine("file not exist! resName={0}", resourceName);
  }
  return MakeRef<DistributedAssetRequest>(resourceName, *this, asset);
}

bool EditorDistributedAssetLoader::Contains(const std::string& resourceName) {
  // A name that cannot be joined to the folder gives no path and counts as not contained.
  const std::optional<std::string> path = files::TrySafeJoin(EditorAdapter::FileOfAsset("Assets/"), resourceName);
  return !resourceName.empty() && path && files::IsFile(*path);
}

Ref<RequestBase> EditorDistributedAssetLoader::_CreateRequest(const std::string& resourceName) {
  const reflect::TypeInfo& OBJECT_TYPE = reflect::TypeOf<EngineObject>();
  // The editor is asked by the name with its extension, "Assets/ui/icon.png" for "ui/icon.png",
  // unlike the built-in store.
  if (const Ref<EngineObject> asset = EditorAdapter::LoadAssetAtPath("Assets/" + resourceName, OBJECT_TYPE)) {
    return MakeRef<EditorDistributedAssetRequest>(resourceName, *this, asset);
  }
  Console::Error::WriteLine("[EditorDistributedAssetLoader] resourceName dosen't exist ! resourceName={0}",
                            resourceName);
  return nullptr;
}

}  // namespace quorvel
