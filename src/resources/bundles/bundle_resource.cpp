/*
 * Loads, counts and unloads bundle files. A resource waits until Update finds quota for an
 * asynchronous load, or LoadNow ends the wait at once; a load that fails to start also ends as
 * loaded, only without a bundle. When the last reference goes, the resource is queued, and the
 * manager releases queued bundles up to a limit per Update. Bundles that hold each other never
 * count down to zero, so a periodic search from the bundles that assets hold queues the rest.
 */
#include "resources/bundles/bundle_resource.h"

#include "engine/assets/bundle.h"
#include "engine/base/text/text.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "resources/agents/resource_utility.h"
#include "resources/bundles/assetbundle_setting.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

bool IsAsset(const IReferenceTaker* taker) { return taker && !dynamic_cast<const BundleResource*>(taker); }

}  // namespace

std::string BundleFileOf(std::string_view bundleName) {
  return files::SafeJoin(files::Join(PathTools::GameDataPath(), "asset"), bundleName);
}

std::string BundleResource::StartingPath() {
  // Noted before the path is resolved, so that the name is right even if resolving or opening
  // fails.
  LastBundleLoaded = GetBundleFile();
  return ResourceManager2::GetRealFileFullPath(LastBundleLoaded);
}

void BundleResource::LoadNow() {
  if (Loaded()) return;
  // A load under way is finished on the spot instead of opening the same file twice.
  if (_selfRequest) {
    _selfRequest->Finish();
    return TakeLoadedBundle();
  }
  MarkLoaded();
  try {
    _originalResource = ResourceUtility::AssetBundleLoadFromFile(StartingPath());
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("Load asetbundle error, ResoureName:{0}\n{1}", ResourceName(), failure.what());
  }
}

void BundleResource::Update() {
  if (!_needUpdate) return;
  if (IsLoading()) {
    if (_selfRequest->IsDone()) TakeLoadedBundle();
  } else if (_status == Status::Waiting && BundleResourceManager::Instance().GetBundleQuotaInThisFrame() != 0) {
    LoadSelf();
  }
}

void BundleResource::LoadSelf() {
  try {
    _selfRequest = ResourceUtility::AssetBundleLoadFromFileAsync(StartingPath());
    _status = Status::Loading;
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
    MarkLoaded();
  }
}

void BundleResource::TakeLoadedBundle() {
  _originalResource = std::exchange(_selfRequest, nullptr)->Result();
  MarkLoaded();
}

// Counts and held bundles stay as they are, so the holders of a broken bundle get the reloaded one
// through the same resource.
void BundleResource::Repair() {
  ClearBundle();
  _status = Status::Waiting;
  _needUpdate = true;
}

void BundleResource::ClearBundle() {
  try {
    if (const Ref<BundleLoad> request = std::exchange(_selfRequest, nullptr)) request->Abandon();
    ResourceUtility::UnloadAssetBundle(std::exchange(_originalResource, nullptr), true);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("AssetBundleReleaseError:{0} Exception:{1}", ResourceName(), failure.what());
  }
}

void BundleResource::Release() {
  ClearBundle();
  MarkLoaded();
  // Dropping these references may queue the held bundles but does not release them from here, so a
  // long chain is spread over the manager's updates.
  for (const Weak<BundleResource>& bundle : std::exchange(_refBundles, {})) {
    if (bundle) bundle->DecreaseReferenceCount(this);
  }
}

void BundleResource::AddRefBundle(BundleResource& bundle) {
  // A bundle that held itself could not count down to zero. Add refuses duplicates, which keeps
  // one count for each entry, just as Release takes back one.
  if (&bundle != this && _refBundles.Add(&bundle)) bundle.IncreaseReferenceCount(this);
}

void BundleResource::MakeToDel() {
  _refBundles.Clear();
  // Set by hand, since the count may be above zero here, and HandleToDelete drops entries without
  // the flag.
  ToRelease = true;
  BundleResourceManager::Instance().MarkToDel(*this);
}

void BundleResource::IncreaseReferenceCount(IReferenceTaker* taker) {
  _assetRefCount += IsAsset(taker);
  OriginalResource::IncreaseReferenceCount(taker);
}

// The taker must be of the same kind as the one given on the increase, or _assetRefCount drifts
// away from the total.
void BundleResource::DecreaseReferenceCount(IReferenceTaker* taker) {
  _assetRefCount -= IsAsset(taker);
  OriginalResource::DecreaseReferenceCount(taker);
  if (CanRelease()) BundleResourceManager::Instance().MarkToDel(*this);
}

std::vector<Ref<OriginalResource>> BundleResource::GetAllRefs() const {
  std::vector<Ref<OriginalResource>> refs;
  for (const Weak<BundleResource>& bundle : _refBundles) {
    if (bundle) refs.push_back(bundle.Lock());
  }
  return refs;
}

DependenceGraphic::Points BundleResource::GetOut() const {
  DependenceGraphic::Points points;
  for (const Weak<BundleResource>& bundle : _refBundles) {
    if (bundle && !bundle->ToRelease) points.push_back(bundle.Get());
  }
  return points;
}

Ref<BundleResource> BundleResourceManager::CreateOriginalResource(const std::string& name, uint8_t priority,
                                                                  bool sync) {
  Ref<BundleResource> resource = _originalResources.TryGetValue(name);
  if (!resource) {
    resource = MakeRef<BundleResource>(name, priority);
    Add(resource);
  } else if (resource->IsBreaked()) {
    resource->Repair();
    Add(resource);
  }
  _needSort |= resource->Priority() != priority;
  if (sync) resource->LoadNow();
  return resource;
}

void BundleResourceManager::Update() {
  UpdateResources(AssetbundleSetting::MaxSameTimeBundleLoading - GetLoadingCount());
  HandleToDelete();
  // The first call checks at once, as _nextCheckTime starts at 0. What the check queues is
  // released from the next Update on, since the queue has been handled already.
  if (Time::Now() >= _nextCheckTime) RemoveBundleResourceNoAssetRef();
}

void BundleResourceManager::HandleToDelete() {
  int releasesLeft = AssetbundleSetting::MaxBundleUnloadPerFrame;
  // A release may queue more bundles; they stand behind the walk and wait for the next one.
  for (size_t i = _toDel.size(); i-- > 0;) {
    const Ref<BundleResource> resource = _toDel[i];
    // Only entries still due use up the limit: with a limit of 2, the third due entry finds 0 left
    // and ends the walk, staying queued with all that stand before it.
    if (resource->ToRelease && releasesLeft-- <= 0) return;
    _toDel.erase(_toDel.begin() + static_cast<ptrdiff_t>(i));
    // A reference taken since the resource was queued has cleared the flag, so the entry is just
    // dropped.
    if (!resource->ToRelease) continue;
    _originalResources.Remove(resource);
    resource->Release();
  }
}

void BundleResourceManager::RemoveBundleResourceNoAssetRef() {
  _nextCheckTime = Time::Now() + _intervalCheckBundlesNoAssetRef;
  for (DependenceGraphic::IGrapicPoint* point : DependenceGraphic::FindCircleReference(GetAllBundleResources())) {
    static_cast<BundleResource*>(point)->MakeToDel();
  }
}

DependenceGraphic::Points BundleResourceManager::GetAllBundleResources() const {
  DependenceGraphic::Points points;
  for (const Ref<BundleResource>& resource : _originalResources.GetAllEnumerator()) points.push_back(resource.Get());
  return points;
}

std::string BundleResourceManager::DebugInfo() const {
  return fmt::format("Bundles total count:{}\n{}", _originalResources.Count(), text::Join(SortedDebugInfos(), ""));
}

std::string BundleResourceManager::ShortDebugInfo() const {
  std::string report = fmt::format("BundleRefInfo total count:{}\n", _originalResources.Count());
  for (const Ref<BundleResource>& bundle : _originalResources.GetAllEnumerator()) {
    report += fmt::format("\tBundlename:{0} refcount:{1} 其中assetRef:{2}\n", bundle->ResourceName(),
                          bundle->ReferenceCount(), bundle->GetAssetRefCount());
  }
  return report;
}

void BundleResourceManager::WriteDebugInfoToFile() {
  Log::Info("BundleResourceDebugInfo: {0}", WriteResourceReport("debug_bundle_info.txt", Instance().ShortDebugInfo()));
}

}  // namespace quorvel
