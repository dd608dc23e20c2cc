/*
 * Turns resource paths into handles that are polled until their request has loaded. `LoadAsync`
 * puts a new handle on a pending list, `Update` asks each pending handle to finish, and a finished
 * one runs its callbacks and leaves the list. Paths on the cache list also enter a map of shared
 * handles through a callback of the loader itself. `Unload` undoes one load, while `Release`
 * empties the loader.
 */
#include "cutscene/client/res_loader.h"

#include <algorithm>

#include "cutscene/client/scripting/lua_bridge.h"
#include "cutscene/core/player/packaging.h"
#include "engine/animation/motion_clip.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "foundation/disposable.h"
#include "foundation/persistence/persistence.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "world/nodes/node_manifest.h"

namespace quorvel::cinema {

// Null until `UpdateLoad` has stored the asset, and null again after `Release`.
Ref<EngineObject> ClientCinemaRes::asset() const {
  if (!_anyAsset) return nullptr;
  if (const Ref<CinemaDataDataAsset> file = _anyAsset->As<CinemaDataDataAsset>()) return file->data;
  if (const Ref<MotionClip> clip = _anyAsset->animationClip()) return clip;
  return _anyAsset->engineObj();
}

bool ClientCinemaRes::UpdateLoad() {
  if (!_request || _anyAsset || !_request->IsLoaded()) return false;
  _anyAsset = _request->ToAnyAsset();
  // Keeps this handle alive through the callbacks, since one of them may drop the last other
  // reference and members are still used afterwards. The asset is stored before they run, so they
  // can already read it.
  const Ref<ClientCinemaRes> self(this);
  // A callback may add another, or release this handle.
  const std::vector<IResLoader::Loaded> callbacks = loadedCallback;
  for (const IResLoader::Loaded& callback : callbacks)
    if (callback) callback(self);
  DisposeAndDrop(_request);
  return true;
}

void ClientCinemaRes::Release() {
  DisposeAndDrop(_request);
  if (_anyAsset) {
    std::exchange(_anyAsset, nullptr)->Release();
  } else {
    Console::Warning::WriteLine("CinemaRes.itemAsset[{0}] _anyAsset already released!!!", _path);
  }
}

// The switch is read on each call, so turning caching off takes effect at once, even for paths
// still on the list.
bool ClientCinemaResLoader::_needCache(const std::string& path) const {
  return ALLOW_CACHE_CINEMA_RES && !path.empty() &&
         (std::ranges::find(cacheResPaths, path) != std::ranges::end(cacheResPaths));
}

void ClientCinemaResLoader::Count(const std::string& path) {
  if (CSCinemaManagerAdapter::Debug_Dump_CinemaRes_Tag) ++_usingResList[path];
}

// Undoes one `Count`: a count of 2 becomes 1, and a count of 1 removes the entry, so no path is
// listed with zero users. A path loaded before the debug switch was turned on has no entry and is
// only reported.
void ClientCinemaResLoader::Uncount(const std::string& path) {
  if (!CSCinemaManagerAdapter::Debug_Dump_CinemaRes_Tag) return;
  int* count = _usingResList.Find(path);
  if (!count) {
    Console::WriteLine("not find:{0}", path);
  } else if (*count <= 1) {
    _usingResList.Remove(path);
  } else {
    --*count;
  }
}

// A cached path that has loaded gives back its one shared handle, which `Unload` leaves loaded; other calls a new one.
Ref<IRes> ClientCinemaResLoader::LoadAsync(const std::string& path, Loaded loadedCallback) {
  if (ALLOW_CACHE_CINEMA_RES) {
    if (const Ref<ClientCinemaRes>* cached = _loadedCacheCinemaRes.Find(path)) {
      // Holds its own reference, because the callback may change the map that `cached` points
      // into. The callback runs before this call returns, so the caller doesn't have the handle
      // from the return value yet.
      const Ref<ClientCinemaRes> res = *cached;
      Count(path);
      if (loadedCallback) loadedCallback(res);
      return res;
    }
  }
  const Ref<ClientCinemaRes> res = MakeRef<ClientCinemaRes>(path);
  // An empty path gives a handle that never becomes valid, and its callback is not called.
  if (path.empty()) return res;
  res->_request = ResourceManager2::Instance().LoadResource(path, ResourceMask::HIGH_RES_ONLY);
  // With no request to wait for, the callback runs at once with a handle whose `isValid` is false,
  // so callbacks must check it.
  if (!res->_request) {
    if (loadedCallback) loadedCallback(res);
    return res;
  }
  res->loadedCallback.push_back(std::move(loadedCallback));
  _loadingCinemaResList.push_back(res);
  Count(path);
  if (_needCache(path)) {
    // The cacher goes in last, so the caller's callback runs before the handle is shared. Erasing
    // an equal entry first keeps it from running twice.
    const Loaded cacher(this, &ClientCinemaResLoader::_OnCacheLoaded);
    std::erase(res->loadedCallback, cacher);
    res->loadedCallback.push_back(cacher);
  }
  return res;
}

std::vector<Ref<IRes>> ClientCinemaResLoader::LoadAsync(std::span<const std::string>, AllLoaded) {
  Fail("ClientCinemaResLoader.LoadAsync of a path list is not implemented");
}

void ClientCinemaResLoader::_OnCacheLoaded(const Ref<IRes>& res) {
  const Ref<ClientCinemaRes> loaded = res.As<ClientCinemaRes>();
  // Everything is checked again, because the switch or the path list may have changed while the
  // request was loading.
  if (!ALLOW_CACHE_CINEMA_RES || !loaded || !loaded->isValid() || !_needCache(loaded->_path)) return;
  _loadedCacheCinemaRes.TryAdd(loaded->_path, loaded);
}

void ClientCinemaResLoader::Unload(const Ref<IRes>& res) {
  const Ref<ClientCinemaRes> handle = res.As<ClientCinemaRes>();
  if (!handle) return;
  if (_needCache(handle->_path) && _loadedCacheCinemaRes.Contains(handle->_path)) return;
  // A handle given up while still loading leaves the pending list, so its callbacks don't run
  // later.
  if (const auto at = std::ranges::find(_loadingCinemaResList, handle); at != _loadingCinemaResList.end())
    _loadingCinemaResList.erase(at);
  // With caching switched off since, a cached handle is released for good and leaves the map.
  if (const Ref<ClientCinemaRes>* cached = _loadedCacheCinemaRes.Find(handle->_path); cached && *cached == handle)
    _loadedCacheCinemaRes.Remove(handle->_path);
  // By now neither the pending list nor the map holds this handle, so it can't be handed out again
  // after its release.
  handle->Release();
  Uncount(handle->_path);
}

// A manifest's list is returned as it stands, without an activity check. Only the search through
// the children limits itself to renderers active in the hierarchy.
std::vector<Handle<Renderer>> ClientCinemaResLoader::FindInstanceRenderers(SceneObject& instance) {
  if (const Handle<NodeManifest> manifest = instance.GetComponent<NodeManifest>()) return manifest->renderers;
  std::vector<Handle<Renderer>> renders;
  for (const Handle<Renderer>& renderer : instance.GetComponentsInChildren<Renderer>(false))
    if (renderer->GetSceneObject()->ActiveInHierarchy()) renders.push_back(renderer);
  return renders;
}

void ClientCinemaResLoader::Update(float /*deltaTime*/) {
  // A callback may load or unload, so the list is walked from a snapshot.
  const std::vector<Ref<ClientCinemaRes>> pending = _loadingCinemaResList;
  for (const Ref<ClientCinemaRes>& res : pending)
    if (res->UpdateLoad()) _needRemoveLoadedResList.push_back(res);
  // Finished handles are removed by value after the walk, as callbacks may have reordered or
  // shortened the list meanwhile. Loads started by a callback are first polled in the next
  // `Update`.
  for (const Ref<ClientCinemaRes>& res : _needRemoveLoadedResList) std::erase(_loadingCinemaResList, res);
  _needRemoveLoadedResList.clear();
}

void ClientCinemaResLoader::Release() {
  // The list is emptied before the walk, because `Unload` erases from the member list and would
  // otherwise break the iteration.
  for (const Ref<ClientCinemaRes>& res : std::exchange(_loadingCinemaResList, {})) Unload(res);
  for (const Ref<ClientCinemaRes>& res : std::exchange(_loadedCacheCinemaRes, {}).Values()) res->Release();
  // An empty list makes the next `LoadNeedCacheCinemaRes` read the file again.
  cacheResPaths.clear();
  if (CSCinemaManagerAdapter::Debug_Dump_CinemaRes_Tag) _usingResList.Clear();
}

void ClientCinemaResLoader::LoadNeedCacheCinemaRes() {
  if (!ALLOW_CACHE_CINEMA_RES) return;
  // A missing list is passed over in silence. One that does not parse is still reported by the JSON reader, as every
  // unreadable data file is; the loader itself adds nothing to that.
  if (cacheResPaths.empty() && Persistence::JsonPersistence::Exists(kCacheListPath)) {
    if (const std::optional<MyJsonClass> list = Persistence::JsonPersistence::Load<MyJsonClass>(kCacheListPath)) {
      // A set of paths: a path listed twice is loaded once.
      cacheResPaths.clear();
      for (const std::string& path : list->data)
        if (std::ranges::find(cacheResPaths, path) == cacheResPaths.end()) cacheResPaths.push_back(path);
    }
  }
  // The returned handles can be dropped: the pending list holds each one while it loads, and the
  // cache map takes over afterwards.
  for (const std::string& path : std::vector(cacheResPaths)) LoadAsync(path, nullptr);
}

void ClientCinemaResLoader::DumpDebugRes() const {
  std::string text = "CinemaResList:\n";
  for (const auto& [path, count] : _usingResList) text += fmt::format("[{0}]{1}\n", count, path);
  Console::WriteLine(std::string_view(text));
}

void DescribeCinemaResLoader(reflect::Registry& types) {
  types.Struct<ClientCinemaResLoader::MyJsonClass>("ClientCinemaResLoader.MyJsonClass")
      .Field("data", &ClientCinemaResLoader::MyJsonClass::data);
  types.Class<ClientCinemaResLoader>("ClientCinemaResLoader")
      .StaticField("ALLOW_CACHE_CINEMA_RES", &ClientCinemaResLoader::ALLOW_CACHE_CINEMA_RES)
      .Method("LoadNeedCacheCinemaRes", &ClientCinemaResLoader::LoadNeedCacheCinemaRes)
      .Method("DumpDebugRes", &ClientCinemaResLoader::DumpDebugRes);
}

}  // namespace quorvel::cinema
