/*
 * Turns bundle names into counted packs, by way of requests whose children are the requests for
 * the bundles needed. A new request comes to its dependencies before its own load, and _IsLoaded
 * is then polled until that load is done. ToBundlePack makes the pack, links the children's packs
 * to it, and opens the bundle after that. A request holds one need on its pack from Keep to
 * _DoRelease; without a pack it owns the running load instead.
 */
#include "resources/bundles/bundle_pack_loader.h"

#include "engine/assets/bundle_manifest.h"
#include "resources/agents/request_agent.h"
#include "resources/bundles/bundle_resource.h"
#include "resources/mapping/asset_file_mapping.h"

namespace quorvel {
namespace {

/// The one pack whose load waits for its dependencies.
constexpr std::string_view kWeatherPack = "prefab/stage/weather";

}  // namespace

BundlePackRequest::BundlePackRequest(const std::string& bundleName, BundlePackLoader& loader, std::string fullPath,
                                     bool wait)
    : PackRequest(bundleName, loader, std::move(fullPath)), _loader(&loader) {
  if (const Ref<ResourceObject> open = loader.FindWorkingObject(bundleName)) {
    // This reference goes with the need that Keep adds, and EndNeed drops both. No load is begun,
    // so _aop stays empty and _pack alone answers for progress and loading.
    open->IncreaseReferenceCount(this);
    Keep(open);
  } else if (wait) {
    _isWaitForDependencesLoad = true;
  } else {
    BeginLoadAssetBundle();
  }
}

void BundlePackRequest::BeginLoadAssetBundle() {
  _aop = AssetBundleCreateRequestAgentManager::Instance().CreateRequestAgent(FullPath());
}

void BundlePackRequest::Keep(const Ref<ResourceObject>& pack) {
  _pack = pack.Cast<BundlePack>();
  _pack->AddNeed();
}

float BundlePackRequest::_Progress() {
  if (_pack) return 1;
  return _aop ? _aop->progress() : 0;
}

bool BundlePackRequest::_IsLoaded() {
  if (_pack) return true;
  // Polling is what ends the wait: the first query after the children have loaded starts the
  // bundle's own load. The flag is cleared first, so later queries cannot start it again.
  if (_isWaitForDependencesLoad && IsChildrenLoaded()) {
    _isWaitForDependencesLoad = false;
    BeginLoadAssetBundle();
  }
  return _aop && _aop->isDone();
}

Ref<BundlePack> BundlePackRequest::ToBundlePack() {
  if (CanRelease() || _IsReleased() || !IsLoaded()) return nullptr;
  if (!_pack) {
    Keep(_loader->CreateObject(ResourceName(), _aop->Handler()));
    // A synchronous load may have opened the same bundle meanwhile.
    if (_pack->RawObject() != _aop->Handler()) _aop->Handler()->Abandon();
  }
  // Each child's pack comes with a reference added. AddDepends takes it over or refuses it, as it
  // does for a pack listed by an earlier call, and a refused one must be dropped here or the
  // child's count would stay too high.
  for (const Ref<CompositeRequest>& child : _children) {
    const Ref<BundlePack> needed = child.Cast<BundlePackRequest>()->ToBundlePack();
    if (needed && !_pack->AddDepends(needed)) needed->Release();
  }
  _pack->LoadAssetBundle();
  _pack->IncreaseReferenceCount(this);
  return _pack;
}

void BundlePackRequest::_DoRelease() {
  // Once there is a pack, the load is its raw object or was abandoned in ToBundlePack, so only a
  // load that never became a pack is abandoned here.
  if (_pack) {
    _pack->EndNeed();
  } else if (_aop && _aop->Handler()) {
    _aop->Handler()->Abandon();
  }
  _aop.Reset();
  _pack.Reset();
  PackRequest::_DoRelease();
}

void BundlePackLoader::Init() {
  if (!_assetBundleManifest) _assetBundleManifest = AssetFileMapping::LoadAssetManifest();
}

void BundlePackLoader::Update() {
  AssetBundleCreateRequestAgentManager::Instance().Update();
  PackLoader::Update();
}

const std::vector<std::string>& BundlePackLoader::GetAllDependencies(const std::string& packName) {
  std::vector<std::string>* cached = _allDepsCache.Find(packName);
  // An empty list counts as not cached: the manifest is asked again and the entry is overwritten
  // in place.
  if (cached && !cached->empty()) return *cached;
  std::vector<std::string> dependencies = _assetBundleManifest->AllDependencies(packName);
  if (cached) return *cached = std::move(dependencies);
  return _allDepsCache.Add(packName, std::move(dependencies));
}

void BundlePackLoader::CheckDependence(BundlePackRequest& request) {
  if (!request.NeedLoadedDependences()) return;
  for (const std::string& name : GetAllDependencies(request.ResourceName())) {
    const Ref<BundlePackRequest> needed = _CreateBundlePackRequestWithoutDependences(name);
    // Bundles may need each other, but requests that wait for each other would never end.
    if (needed->WaitsFor(request) || !request.PushBack(needed)) needed->Release();
  }
  request.SetDependencesLoaded();
}

Ref<RequestBase> BundlePackLoader::_CreateRequest(const std::string& packName) {
  // The loads of the dependencies are started first.
  std::vector<Ref<BundlePackRequest>> dependencies;
  for (const std::string& name : GetAllDependencies(packName)) {
    dependencies.push_back(_CreateBundlePackRequestWithoutDependences(name));
  }
  const Ref<BundlePackRequest> request = _CreateBundlePackRequest(packName, packName == kWeatherPack);
  // With both flags set, CheckDependence has nothing left to do for this request. One made as a
  // dependency starts with neither.
  request->SetNeedDependencesLoaded();
  for (const Ref<BundlePackRequest>& needed : dependencies) request->PushBack(needed);
  request->SetDependencesLoaded();
  return request;
}

Ref<BundlePackRequest> BundlePackLoader::_CreateBundlePackRequest(const std::string& packName, bool wait) {
  return MakeRef<BundlePackRequest>(packName, *this, BundleFileOf(packName), wait);
}

Ref<BundlePackRequest> BundlePackLoader::_CreateBundlePackRequestWithoutDependences(const std::string& packName) {
  if (const Ref<RequestBase> working = _FindManagedRequest(packName)) return working.Cast<BundlePackRequest>();
  const Ref<BundlePackRequest> request = _CreateBundlePackRequest(packName, false);
  _AddUnmanagedRequest(packName, request);
  return request;
}

}  // namespace quorvel
