/*
 * Loads single assets out of bundles, a few at a time, and unloads them when nobody holds them.
 * The manager's `Create` builds a resource and has it take references on its bundle and on the
 * assets it refers to. `Update` starts an asynchronous load once these are ready, while `LoadNow`
 * does the work at once. Losing the last reference only queues a resource in `_toDel`;
 * `HandleToDelete` releases it later, which gives back the references it held. A failed load still
 * ends as loaded, without an object, so that others do not wait for it.
 */
#include "resources/bundles/asset_resource.h"

#include "engine/assets/bundle.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "engine/widgets/graphics/sprite.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "resources/bundles/assetbundle_setting.h"
#include "resources/bundles/bundle_resource.h"
#include "resources/loading/resource_object.h"
#include "resources/mapping/asset_file_mapping.h"

namespace quorvel {
namespace {

constexpr std::string_view kTemplateExtension = ".prefab";
// `Create` recurses once per level of references, so this also bounds the depth of its call stack.
constexpr size_t kMaxReferenceChain = 256;

}  // namespace

AssetResource::AssetResource(std::string name, uint8_t priority, AssetResourceManager& manager)
    : OriginalResource(std::move(name), priority), _assetManager(&manager) {}

// The order matters: `SetBundleRelation` walks `_refAssets` and uses `_mainBundleResource`, so
// both are filled first. Without a record the resource has no bundle and no references, so a null
// `_mainBundleResource` is a normal state elsewhere.
void AssetResource::HoldDependences() {
  const std::optional<AssetDependenceInfo> info = AssetFileMapping::GetAssetDependences(ResourceName());
  if (!info) {
    Console::Error::WriteLine("The asset {0} has no dependence record", ResourceName());
    return MarkLoaded();
  }
  LoadRefAssets(info->ref_assets);
  LoadSelfBundle(info->bundle_name);
  SetBundleRelation();
}

// If A refers to B and B back to A, `_creating` holds A and B when B gets here, so A is reported
// and skipped. A is not in the manager's table yet at that point, so following the reference would
// create it again without end.
void AssetResource::LoadRefAssets(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (_assetManager->IsBeingCreated(name)) {
      Console::Error::WriteLine("The reference from {0} to {1} closes a cycle and is not followed", ResourceName(),
                                name);
    } else {
      // A referred asset that is new takes this one's priority, or its own default if that is 0;
      // one that exists already keeps its priority.
      _refAssets.emplace_back(_assetManager->CreateOriginalResource(name, Priority()))->IncreaseReferenceCount(this);
    }
  }
}

void AssetResource::LoadSelfBundle(const std::string& bundleName) {
  _mainBundleResource = BundleResourceManager::Instance().CreateOriginalResource(bundleName, Priority(), false);
  _mainBundleResource->IncreaseReferenceCount(this);
}

// Links this bundle to the bundles of directly referred assets. Deeper levels need no walk, since
// each referred asset did the same for its own bundle when it was created. Assets in the same
// bundle and links that exist already are skipped.
void AssetResource::SetBundleRelation() {
  for (const Ref<AssetResource>& referred : _refAssets) {
    BundleResource* bundle = referred->_mainBundleResource.Get();
    if (bundle && bundle != _mainBundleResource.Get() && !_mainBundleResource->ExistRefHandle(*bundle)) {
      _mainBundleResource->AddRefBundle(*bundle);
    }
  }
}

bool AssetResource::AreAllRefAssetAndSelfBundleLoaded() const {
  // The bundle of a referred asset may be opening anew after a repair, and references are looked up in open bundles.
  const auto isReady = [](const Ref<AssetResource>& asset) {
    // A referred asset without a dependence record has no bundle and counts as ready once it is
    // marked loaded.
    return asset->Loaded() && (!asset->_mainBundleResource || asset->_mainBundleResource->Loaded());
  };
  return _mainBundleResource->Loaded() && std::ranges::all_of(_refAssets, isReady);
}

// The bundle comes first, even for a loaded asset, because it may be opening anew. The references
// follow before the asset itself, as in the asynchronous path.
void AssetResource::LoadNow() {
  if (_mainBundleResource) _mainBundleResource->LoadNow();
  if (Loaded()) return;
  for (const Ref<AssetResource>& referred : _refAssets) referred->LoadNow();
  // A load already under way is finished rather than doubled. If its bundle was replaced
  // meanwhile, the asset is still not loaded afterwards, and the last line loads it from the new
  // one.
  if (_assetRequest) {
    _assetRequest->Finish();
    TakeLoadedAsset();
  }
  if (!Loaded()) LoadAsset(true);
}

// Runs in two phases: it waits for the dependences and for quota to start a load, then polls the
// request until it is done.
void AssetResource::Update() {
  if (ToRelease || !_needUpdate) return;
  if (IsLoading()) {
    if (_assetRequest->IsDone()) TakeLoadedAsset();
  } else if (AreAllRefAssetAndSelfBundleLoaded() && _assetManager->GetBundleQuotaInThisFrame() > 0) {
    LoadAsset(false);
  }
}

// The asynchronous path returns before `MarkLoaded`, which `TakeLoadedAsset` calls later. A
// synchronous load and any caught failure fall through to it, so a failure leaves `_asset` empty
// but the resource loaded.
void AssetResource::LoadAsset(bool sync) {
  const std::string path = LastAssetLoaded = "Assets/" + ResourceName();
  try {
    const Ref<Bundle> bundle = _mainBundleResource->GetBundle();
    if (!bundle) Fail<IoFailure>("The bundle {} is not open", _mainBundleResource->ResourceName());
    if (!sync) {
      _assetRequest = bundle->LoadAsync(path);
      // Held weakly, so that `TakeLoadedAsset` can tell whether this bundle outlived the load.
      _requestedFrom = bundle;
      _status = Status::Loading;
      return;
    }
    _asset = bundle->Load(path);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("Load Asset Error. ResourceName:{0}\n{1}", ResourceName(), failure.what());
  }
  MarkLoaded();
}

void AssetResource::TakeLoadedAsset() {
  _asset = std::exchange(_assetRequest, nullptr)->Result();
  if (_requestedFrom) return MarkLoaded();
  // The bundle was repaired under the load, which starts over.
  _status = Status::Waiting;
}

bool AssetResource::CanRelease() const {
  return !(_assetRequest && !_assetRequest->IsDone()) && OriginalResource::CanRelease();
}

// Queues instead of releasing here, so the unloading is spread over frames and a holder that
// returns in time finds the asset still there.
void AssetResource::DecreaseReferenceCount(IReferenceTaker* taker) {
  OriginalResource::DecreaseReferenceCount(taker);
  if (ToRelease && _assetManager) _assetManager->MarkToDel(*this);
}

// `UnloadAsset` must run while `_mainBundleResource` is still set, because it may mark that
// bundle. The members are emptied before the references are given back, and a referred asset that
// thereby loses its last holder queues itself for a later pass.
void AssetResource::Release() {
  _needUpdate = false;
  _assetRequest.Reset();
  if (_asset.Peek()) UnloadAsset();
  if (const Ref<BundleResource> bundle = std::exchange(_mainBundleResource, nullptr))
    bundle->DecreaseReferenceCount(this);
  for (const Ref<AssetResource>& referred : std::exchange(_refAssets, {})) referred->DecreaseReferenceCount(this);
}

void AssetResource::UnloadAsset() {
  const Ref<Asset> asset = std::exchange(_asset, nullptr);
  if (!asset) return;
  // Failures are logged and not passed on, so `Release` still gives back the bundle and the
  // references.
  try {
    if (!asset.As<Template>() && !asset.As<Sprite>()) AssetStore::UnloadAsset(*asset);
    // A template goes only with its bundle, so the next request for that bundle unloads it first.
    if (ResourceName().ends_with(kTemplateExtension)) _mainBundleResource->SetBreaked();
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("AssetReleaseError:{0} Exception:{1}", ResourceName(), failure.what());
  }
}

std::vector<Ref<OriginalResource>> AssetResource::Dependences() const {
  std::vector<Ref<OriginalResource>> dependences(_refAssets.begin(), _refAssets.end());
  if (_mainBundleResource) dependences.insert(dependences.begin(), _mainBundleResource);
  return dependences;
}

// Nests the report of each dependence, so an asset with two referrers appears under both. The
// recursion ends because cycles are not followed at creation.
std::string AssetResource::DebugInfo() const {
  std::string lines;
  for (const Ref<OriginalResource>& dependence : Dependences()) {
    lines += fmt::format("[frame={3}]\t(Asset){0}({1})->\t{2}\n", ResourceName(), ReferenceCount(),
                         dependence->DebugInfo(), Time::Frame());
  }
  return lines;
}

// Turns the dependences around: if A refers to B, A's name is listed under B. Bundle links are
// added to the same map, and a resource that nothing refers to does not appear. The Chinese text
// in the report means "is referred to by the following resources".
void AssetResource::DebugInfo_Print_All_Refered() {
  OrderedMap<const OriginalResource*, StringSet> referrers;
  if (const Ref<AssetResourceManager> assets = AssetResourceManager::Instance()) {
    for (const Ref<AssetResource>& asset : assets->GetAllResource()) {
      for (const auto& dependence : asset->Dependences()) referrers[dependence.Get()].Add(asset->ResourceName());
    }
  }
  for (const Ref<BundleResource>& bundle : BundleResourceManager::Instance().GetAllResources()) {
    for (const auto* point : bundle->GetOut()) {
      referrers[static_cast<const BundleResource*>(point)].Add(bundle->ResourceName());
    }
  }

  std::string report;
  for (const auto& [resource, names] : referrers) {
    report += fmt::format("Framework.ResourceManagement.{0}:{1} 被以下资源引用:\n\t{2}\n", ClassNameOf(resource),
                          resource->ResourceName(), fmt::join(names, "\n\t"));
  }
  const std::string path =
      files::Join(files::Join(PathTools::RootDataPath(), PathTools::Platform()), "running_time_asset_references.log");
  files::WriteText(path, report);
  Console::WriteLine("Print all assetbundle refers to file:{0}", path);
}

Handle<SceneObject> TemplateResource::SpawnInstance() { return _instancePool.Spawn(RawObject().As<Template>()); }

void TemplateResource::Recycle(const Handle<SceneObject>& instance) {
  _instancePool.Recycle(RawObject().As<Template>(), instance);
}

void TemplateResource::Release() {
  if (_instancePool.HasInstancesOut()) return;
  // The pool goes first, while the base still holds the template.
  _instancePool.Release();
  AssetResource::Release();
}

std::string TemplateResource::DebugInfo() const {
  return AssetResource::DebugInfo() +
         fmt::format("[{2}]\tAsset:{0}\tgoCountInPool={1}\n", ResourceName(), _instancePool.IdleCount(), Time::Frame());
}

AssetResourceManager::AssetResourceManager() { _instance = this; }

// The priority counts only when the resource is made here: asking for an existing one with another
// priority changes nothing.
Ref<AssetResource> AssetResourceManager::CreateOriginalResource(const std::string& name, uint8_t priority) {
  const Ref<AssetResource> existing = _originalResources.TryGetValue(name);
  return existing ? existing : Create(name, priority != 0 ? priority : GetDefaultPriority(name));
}

// Priority 0 goes to `Create` directly, without the default rules, since `LoadNow` follows at
// once. An existing resource that is still loading is brought to its end as well.
Ref<AssetResource> AssetResourceManager::CreateOriginalResourceSync(const std::string& name) {
  Ref<AssetResource> resource = _originalResources.TryGetValue(name);
  if (!resource) resource = Create(name, 0);
  resource->LoadNow();
  return resource;
}

Ref<AssetResource> AssetResourceManager::Create(const std::string& name, uint8_t priority) {
  const Ref<AssetResource> resource = name.ends_with(kTemplateExtension)
                                          ? Ref<AssetResource>(MakeRef<TemplateResource>(name, priority, *this))
                                          : MakeRef<AssetResource>(name, priority, *this);
  _creating.push_back(name);
  // Takes the name off again even if holding the dependences throws; a name left behind would make
  // later references to it look like cycles.
  const ScopeExit created([&] { _creating.pop_back(); });
  resource->HoldDependences();
  // Added only after its dependences are held, so until then `_creating` is the only place where
  // the name can be found.
  Add(resource);
  return resource;
}

bool AssetResourceManager::IsBeingCreated(const std::string& name) const {
  return _creating.size() >= kMaxReferenceChain || std::ranges::find(_creating, name) != _creating.end();
}

uint8_t AssetResourceManager::GetDefaultPriority(const std::string& name) {
  if (!_assetPriority) _assetPriority.emplace().Parse(files::Join(PathTools::GameDataPath(), "asset_priority.txt"));
  return _assetPriority->GetPriority(name);
}

bool AssetResourceManager::IsSyncResource(const std::string& name) {
  if (!_syncLoadAssets) {
    // Set before the file is read, so a missing or unreadable list leaves an empty set and is not
    // tried again on each call.
    _syncLoadAssets.emplace();
    const std::string path = files::Join(PathTools::GameDataPath(), "sync_load_assets.json");
    if (const auto listed = JsonSerializer::Deserialize<SyncLoadAssets>(path)) {
      for (const std::string& each : listed->data) _syncLoadAssets->Add(each);
    }
  }
  return _syncLoadAssets->Contains(name);
}

// An asset can lose its last holder more than once while it is queued, and must stand in the queue
// only once.
void AssetResourceManager::MarkToDel(AssetResource& resource) {
  const Ref<AssetResource> queued(&resource);
  if (std::ranges::find(_toDel, queued) == _toDel.end()) _toDel.push_back(queued);
}

// With a, b and c queued and `max` 2, c and b are released and a waits for the next call. `max`
// should be at least 1, as the limit is tested after a release.
void AssetResourceManager::HandleToDelete(int max) {
  int released = 0;
  // A release may queue more assets; they stand behind the walk and wait for the next one.
  for (size_t i = _toDel.size(); i-- > 0;) {
    // An asset whose `ToRelease` is off is passed over but stays queued. The size is tested again
    // because a release can change the queue.
    if (i >= _toDel.size() || !_toDel[i]->ToRelease) continue;
    // This reference keeps the resource alive once the queue and the table have let it go.
    const Ref<AssetResource> resource = _toDel[i];
    _toDel.erase(_toDel.begin() + static_cast<ptrdiff_t>(i));
    _originalResources.Remove(resource);
    resource->Release();
    if (++released >= max) return;
  }
}

// Makes a single pass. If A alone holds B, this call releases A and queues B, and B goes with the
// next call.
void AssetResourceManager::HandleAllToDeleteAssets() { HandleToDelete(std::numeric_limits<int>::max()); }

void AssetResourceManager::Update() {
  // With 3 loads allowed and 2 running, 1 more may start. If the limit was lowered below the
  // running count, the difference is negative and counts as 0.
  UpdateResources(std::max(0, AssetbundleSetting::MaxSameTimeAssetLoading - GetLoadingCount()));
  HandleToDelete(AssetbundleSetting::MaxAssetUnloadPerFrame);
}

std::string AssetResourceManager::DebugInfo() const {
  std::string report = fmt::format("Assets total count:{}\n", _originalResources.Count());
  for (const std::string& info : SortedDebugInfos()) report += info + '\n';
  return report;
}

std::string AssetResourceManager::ShortDebugInfo() const {
  std::string report = fmt::format("AssetsRefInfo total count:{}\n", _originalResources.Count());
  for (const Ref<AssetResource>& asset : _originalResources.GetAllEnumerator()) {
    report += fmt::format("\tAssetname:{0} refcount:{1}\n", asset->ResourceName(), asset->ReferenceCount());
  }
  return report;
}

void AssetResourceManager::WriteDebugInfoToFile() {
  Log::Info("AssetResourceDebugInfo: {0}", WriteResourceReport("debug_asset_info.txt", Instance()->ShortDebugInfo()));
}

void DescribeSyncLoadAssets(reflect::Registry& types) {
  types.Struct<SyncLoadAssets>("SyncLoadAssets").Field("data", &SyncLoadAssets::data);
}

}  // namespace quorvel
