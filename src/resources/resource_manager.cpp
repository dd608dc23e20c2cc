/*
 * Turns resource names into requests, loaded assets or raw bytes by asking an ordered list of
 * loaders. `OnInit` fills the list, and its order is the priority, since the first loader that
 * contains a name serves it. `LoadResource` may exchange the name for a low variant or an override
 * before it asks. `Tick` drives the rest: preloads, loader caches, waiting listeners and, at
 * intervals, the unloading of unused assets. `OnRelease` takes down what `OnInit` set up, after
 * which the manager can be initialised again.
 */
#include "resources/resource_manager.h"

#include "core/diagnostics/delay_debug_log.h"
#include "core/scripting/script_manager.h"
#include "engine/assets/asset_store.h"
#include "engine/base/math/numeric.h"
#include "engine/base/text/text.h"
#include "engine/physics/collider.h"
#include "engine/platform/device.h"
#include "engine/platform/home_files.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "foundation/instance_creator.h"
#include "foundation/path_tools.h"
#include "resources/bundles/asset_resource.h"
#include "resources/bundles/new_asset_loader.h"
#include "resources/development/distributed_asset_loaders.h"
#include "resources/development/distributed_rfile_loader.h"
#include "resources/load_callbacks.h"
#include "resources/packages/package_file.h"
#include "resources/raw/rfile.h"
#include "resources/raw/rfile_loader.h"
#include "resources/raw/rfile_pack.h"
#include "resources/res_holder.h"

namespace quorvel {
namespace {

/// A name that ends in `old_tag` has a substitute that ends in `new_tag` instead; the first that exists is taken.
struct LowResourceRule {
  // The ending that a name must have for the rule to apply, and that is cut off.
  std::string_view old_tag;
  std::string_view new_tag;
  // Such a rule counts only while `L2_RESOURCE_ENABLE` is set and the quality level is 0.
  bool isSecondLevel = false;
};

/// `str` with its last `old_tag.size()` characters replaced by `new_tag`; none when it is shorter.
std::optional<std::string> ReplaceStringTail(std::string_view str, std::string_view old_tag, std::string_view new_tag) {
  if (str.size() < old_tag.size()) return std::nullopt;
  return std::string(str.substr(0, str.size() - old_tag.size())).append(new_tag);
}

// Order matters, as the first substitute that exists wins: "hero.prefab" tries "hero_l2.prefab",
// if second-level rules apply, and then "hero_low.prefab". Likewise "rock.mat" tries "rock_d.mat".
constexpr LowResourceRule kLowResourceRules[] = {
    {".prefab", "_l2.prefab", true},
    {".prefab", "_low.prefab"},
    // Only a diffuse texture has a low variant: cutting "_d.tga"'s length off any other name would eat into it.
    {"_d.tga", "_low_d.tga"},
    {".mat", "_d.mat"},
};

// Reached through `Global` and not kept in a manager, because the static functions that use it
// have no instance at hand.
struct ProcessState {
  std::optional<bool> _packageFileEnable;
  Handle<Transform> _root;
};

LoadListener<ResourceRequest2> ListenerOf(ILoadResourceListener& listener) {
  return {{&listener, &ILoadResourceListener::OnLoaded}, Ref(&listener).Owner()};
}

LoadListener<ResourceRequestGroup2> ListenerOf(ILoadResourceGroupListener& listener) {
  return {{&listener, &ILoadResourceGroupListener::OnLoaded}, Ref(&listener).Owner()};
}

/// What `path` has below `folder`, with its leading slash; none when it lies elsewhere.
std::optional<std::string_view> PathBelow(std::string_view path, std::string_view folder) {
  folder = text::TrimEnd(folder, "/");
  // The character after the folder must be a slash, so "/game/data64/x" does not lie below
  // "/game/data". With that folder "/game/data/X" gives "/X", and the folder itself gives an empty
  // string.
  if (!path.starts_with(folder) || (path.size() > folder.size() && path[folder.size()] != '/')) return std::nullopt;
  return path.substr(folder.size());
}

/// Lower-cases only what lies below a data folder, so that a data root with capitals is still found.
std::string RealPath(std::string_view path, bool (*exists)(std::string_view)) {
  const auto within = [](std::string_view folder, std::string_view below) {
    return std::string(text::TrimEnd(folder, "/")) + text::ToLower(below);
  };
  const std::string builtIn = PathTools::BuildinGameDataPath();
  // A path that is in the built-in folder already has nowhere to fall back to, so its existence is
  // not tested.
  if (const auto below = PathBelow(path, builtIn)) return within(builtIn, *below);
  const std::string downloaded = PathTools::GameDataPath();
  const auto below = PathBelow(path, downloaded);
  // Outside both data folders there is no root whose capitals must be kept, and the whole path is
  // lower-cased.
  if (!below) return text::ToLower(path);
  const std::string real = within(downloaded, *below);
  // With a downloaded root "/home/Me", "/home/Me/Script/A.zip" becomes "/home/Me/script/a.zip" if
  // that exists. If not, the result is "/script/a.zip" below the built-in root, whether or not
  // there is such a file.
  return exists(real) ? real : within(builtIn, *below);
}

/// The longest switch file that is read: its first line is "true" or anything else.
constexpr int64_t kMostSwitchBytes = 4096;

// The first switch file that can be read decides, and the downloaded folder comes before the
// built-in one. A downloaded switch can therefore turn off what the built-in one turns on.
bool ReadPackageFileSwitch() {
  // The packer writes the switch as "PackageFile.txt", which a case-sensitive disk never finds lower-cased.
  for (const std::string& folder : {PathTools::GameDataPath(), PathTools::BuildinGameDataPath()}) {
    for (const char* name : {"PackageFile.txt", "packagefile.txt"}) {
      // The downloaded one is in the home, where anything may stand at its name: only a short regular file is read.
      const std::optional<std::string> read = HomeFiles::ReadText(files::Join(folder, name), kMostSwitchBytes);
      if (!read) continue;
      const std::vector<std::string> lines = text::Lines(*read);
      // The match is exact, so "True" or an empty file means off.
      return !lines.empty() && lines.front() == "true";
    }
  }
  return false;
}

}  // namespace

struct ResourceManager2::Callbacks {
  // Keyed by resource name, which lets a second listener join a load that is still pending.
  LoadCallbacks<std::string, ResourceRequest2> byName;
  // Keyed by the group's handle, since the same names may be loaded in several groups at a time.
  LoadCallbacks<int, ResourceRequestGroup2> _groupcallbacks;
  // Set while `Tick` dispatches; `WarnWhenDispatching` reads it.
  bool _updatingCallbacks = false;
};

ResourceManager2::ResourceManager2() : resHolder(MakeRef<ResHolder>()), _callbacks(std::make_unique<Callbacks>()) {}

// Defined here because destroying the `unique_ptr` needs the complete `Callbacks`.
ResourceManager2::~ResourceManager2() = default;

ResourceManager2::Hooks& ResourceManager2::GetHooks() { return Global<Hooks>(); }

// Lifecycle

void ResourceManager2::OnInit(bool addDefaultLoader) {
  // A second call changes nothing until `OnRelease` has reset the flag.
  if (_inited) return Log::Warning("ResourceManager2 has been inited");
  _loaders.clear();
  ObjectCacheSetting::Now = EngineUtil::realtimeSinceStartup();
  if (addDefaultLoader) {
    // A game's sources that the run names stand before everything installed, for names and raw reads alike.
    if (!DistributedRFileLoader::RunFolders().empty()) {
      AddLoader(MakeRef<DistributedRFileLoader>());
      _sourceLoader = _loaders.back();
    }
    AddLoader(MakeRef<NewAssetLoader>());
    AddLoader(MakeRef<RFileLoader>());
    // A raw-file loader that is set already stays. `ReadBytes` and `LoadResourceSync` use this one
    // directly, without searching the list.
    if (!_rfileLoader) _rfileLoader = _loaders.back();
    if (Engine::IsPlaying()) AddLoader(MakeRef<ResourceAssetLoader>());
  }
  if (PACKAGE_FILE_ENABLE()) InitPackageFiles();
  _inited = true;
}

void ResourceManager2::AddLoader(const Ref<Loader>& loader) {
  // Added at the end, which gives it the lowest priority so far; `OnInit` also counts on finding
  // it with `back()`.
  _loaders.push_back(loader);
  loader->Init();
}

void ResourceManager2::ReleasePackageFiles() { packageFiles.clear(); }

// Held assets are let go before the loaders they came from are released. The list is moved out
// first, so a loader that calls back during its release finds no loaders.
void ResourceManager2::OnRelease() {
  ReleasePackageFiles();
  funResNameOverride = nullptr;
  ClearHoldRes();
  _rfileLoader.Reset();
  _sourceLoader.Reset();
  for (const Ref<Loader>& loader : std::exchange(_loaders, {})) loader->Release();
  GetHooks().releaseFonts.Raise();
  _inited = false;
}

void ResourceManager2::OnDestroy() {
  // A manager that goes with its scene object must not leave its bundles open.
  if (!_loaders.empty()) OnRelease();
  *_callbacks = {};
  SingletonComponent::OnDestroy();
}

void ResourceManager2::OnFrame() {
  // A released manager does no more work, even if its component still gets frames.
  if (!IsRelease()) Tick(Time::Delta());
}

void ResourceManager2::Tick(float deltaTime) {
  // The temporary reference keeps the holder alive through its own tick, should a spawned object's
  // scripts replace or drop `resHolder`.
  if (resHolder) Ref(resHolder)->Tick();
  _TickCaches(deltaTime);
  {
    _callbacks->_updatingCallbacks = true;
    // Resets the flag even when a listener throws out of the dispatch; otherwise later loads would
    // go on logging the error.
    const ScopeExit dispatched([&] { _callbacks->_updatingCallbacks = false; });
    _callbacks->byName.Dispatch();
    _callbacks->_groupcallbacks.Dispatch();
  }
  UnloadUnusedResource(deltaTime);
  DelayDebugLog::Instance().Update();
  GetHooks().tickFonts.Raise();
}

void ResourceManager2::_TickCaches(float deltaTime) {
  // The clock moves in each tick, also in those where the timer below holds the cache update back.
  ObjectCacheSetting::Now = EngineUtil::realtimeSinceStartup();
  // The counter is never reset: loads rely on an update in every tick.
  if (!_cacheTimer.Increase(ToInt(deltaTime * 1000))) return;
  // The size is read anew in each round and the loader is held by a reference of its own, so an
  // update that changes the list does not break the loop.
  for (size_t i = 0; i < _loaders.size(); ++i) Ref(_loaders[i])->Update();
}

float ResourceManager2::RealtimeSinceStartup() const { return ObjectCacheSetting::Now; }

// Loading

Ref<ResourceRequest2> ResourceManager2::LoadResource(std::string_view name, uint32_t mask) {
  std::string resolved(name);
  // Listeners hear the name as it was asked for, before any substitution.
  loadResEvent.Raise(resolved);
  if (lowResourceEnable && !ResourceMask::HighResOnly(mask)) resolved = TryGetLowLeveResourceName(resolved);
  // The override sees the low variant if one was chosen, and has the last word. If it throws, the
  // assignment does not take place and the name stays as it was.
  if (funResNameOverride) GuardedQuietly([&] { resolved = funResNameOverride(resolved); });
  const Ref<Loader> loader = _GetLoader(resolved, true);
  const Ref<RequestBase> request = loader ? loader->CreateRequest(resolved) : nullptr;
  return request ? MakeRef<ResourceRequest2>(request) : nullptr;
}

Ref<ResourceRequestGroup2> ResourceManager2::LoadResources(const std::vector<std::string>& names) {
  const Ref<ResourceRequestGroup2> group = MakeRef<ResourceRequestGroup2>();
  for (const std::string& name : names) {
    // A name that no loader can serve is left out, so the group may hold fewer requests than there
    // are names, or none.
    if (const Ref<ResourceRequest2> request = LoadResource(name)) group->Add(request);
  }
  return group;
}

// The flag picks the raw-file loader; it is no load mask, and the game's callers pass only the name.
Ref<AnyAsset> ResourceManager2::LoadResourceSync(std::string_view name, bool is_rfile) {
  const std::string resourceName(name);
  // The synchronous way uses the name as given: neither the low variants nor `funResNameOverride`
  // apply.
  loadResSyncEvent.Raise(resourceName);
  // A loader that cannot create objects synchronously does not convert to
  // `IResourceObjectManager`, and the call then gives none.
  const auto loader = (is_rfile ? _rfileLoader : _GetLoader(resourceName, true)).As<IResourceObjectManager>();
  const Ref<ResourceObject> object = loader ? loader->CreateObjectSync(resourceName) : nullptr;
  return object ? MakeRef<AnyAsset>(object) : nullptr;
}

void ResourceManager2::AddHoldRes(const std::string& name, int count) {
  // `resHolder` is a reflected field and may have been emptied from outside, so a holder is made
  // when it is missing.
  if (!resHolder) resHolder = MakeRef<ResHolder>();
  Ref(resHolder)->Add(name, count);
}

void ResourceManager2::ClearHoldRes() {
  if (resHolder) Ref(resHolder)->Clear();
}

// Loading with listeners

void ResourceManager2::WarnWhenDispatching(std::string_view resourceName, std::string_view caller) const {
  // This only logs; the caller goes on with the load.
  if (!_callbacks->_updatingCallbacks) return;
  Console::Error::WriteLine("Can't LoadResourceCallBack when _updating callbacks! resourceName={0}, caller={1}",
                            resourceName, caller);
}

bool ResourceManager2::Listen(const std::string& resourceName, const LoadListener<ResourceRequest2>& listener) {
  WarnWhenDispatching(resourceName, listener.ToString());
  // Joining a pending load makes no new request, so `loadResEvent` is not raised again.
  if (_callbacks->byName.IsPending(resourceName)) return _callbacks->byName.AddListener(resourceName, listener);
  const Ref<ResourceRequest2> request = LoadResource(resourceName);
  // False also when there is no request to wait for, in which case the listener is not kept.
  return request && _callbacks->byName.Begin(resourceName, request, listener);
}

bool ResourceManager2::Listen(const std::vector<std::string>& names,
                              const LoadListener<ResourceRequestGroup2>& listener, int& handle) {
  WarnWhenDispatching(text::Join(names, ","), listener.ToString());
  // Each call makes a new group, even for names that another group is loading already.
  const Ref<ResourceRequestGroup2> group = LoadResources(names);
  const bool waits = _callbacks->_groupcallbacks.Begin(group->Handle(), group, listener);
  // The handle is given out whatever the result; more listeners can use it to join the group while
  // it is pending.
  handle = group->Handle();
  return waits;
}

bool ResourceManager2::LoadResourceCallback(const std::string& resourceName, ILoadResourceListener& listener) {
  return Listen(resourceName, ListenerOf(listener));
}

bool ResourceManager2::LoadResourceCallback(const std::string& resourceName, const LoadedCallback& listener) {
  return Listen(resourceName, {listener});
}

void ResourceManager2::RemoveResourceCallback(const std::string& resourceName, ILoadResourceListener& listener) {
  // `ListenerOf` builds the same pair of object and method as it did when the listener was added,
  // so the same listener object must be passed.
  _callbacks->byName.RemoveListener(resourceName, ListenerOf(listener));
}

void ResourceManager2::RemoveResourceCallback(const std::string& resourceName, const LoadedCallback& listener) {
  _callbacks->byName.RemoveListener(resourceName, {listener});
}

bool ResourceManager2::LoadResourceGroupCallback(const std::vector<std::string>& resourceNames,
                                                 ILoadResourceGroupListener& listener, int& handle) {
  return Listen(resourceNames, ListenerOf(listener), handle);
}

bool ResourceManager2::LoadResourceGroupCallback(const std::vector<std::string>& resourceNames,
                                                 const GroupLoadedCallback& listener, int& handle) {
  return Listen(resourceNames, {listener}, handle);
}

// Loads nothing: it joins a group begun earlier, by the handle that the overloads with names give
// out.
bool ResourceManager2::LoadResourceGroupCallback(int loadingGroupHandle, ILoadResourceGroupListener& listener) {
  return _callbacks->_groupcallbacks.AddListener(loadingGroupHandle, ListenerOf(listener));
}

bool ResourceManager2::LoadResourceGroupCallback(int loadingGroupHandle, const GroupLoadedCallback& listener) {
  return _callbacks->_groupcallbacks.AddListener(loadingGroupHandle, {listener});
}

void ResourceManager2::RemoveResourceGroupCallback(int handle, ILoadResourceGroupListener& listener) {
  _callbacks->_groupcallbacks.RemoveListener(handle, ListenerOf(listener));
}

void ResourceManager2::RemoveResourceGroupCallback(int handle, const GroupLoadedCallback& listener) {
  _callbacks->_groupcallbacks.RemoveListener(handle, {listener});
}

// Raw bytes

std::optional<RawBytes> ResourceManager2::ReadBytes(std::string_view name) {
  // Sources are tried in order: the run's own folders, then either the package files or the
  // raw-file loader.
  if (const auto source = _sourceLoader.As<IResourceObjectManager>();
      source && _sourceLoader->Contains(std::string(name))) {
    // A file that the source loader contains but cannot read is not the end; the search goes on
    // below.
    if (std::optional<RawBytes> bytes = TakeBytesOnce(source->CreateObjectSync(std::string(name)), name)) return bytes;
  }
  // With package files switched on their answer is final, and a name they lack is not looked for
  // in the zip packs.
  if (PACKAGE_FILE_ENABLE()) return PackageFileReadBytes(name);
  // As `LoadResourceSync(name, true)` followed by a release at once, without the load handle between them.
  if (loadResSyncEvent) loadResSyncEvent.Raise(std::string(name));
  // `RFileLoader` can read an entry without making its objects. Another kind of loader makes the
  // object, hands over its bytes and releases it.
  if (const Ref<RFileLoader> raw = _rfileLoader.As<RFileLoader>()) return raw->ReadBytes(name);
  const auto loader = _rfileLoader.As<IResourceObjectManager>();
  return loader ? TakeBytesOnce(loader->CreateObjectSync(std::string(name)), name) : std::nullopt;
}

std::optional<RawBytes> ResourceManager2::PackageFileReadBytes(std::string_view name) {
  for (const auto& package : packageFiles) {
    // Packages are asked in the order in which `InitPackageFiles` found them, and a package that
    // gives nothing leaves the name to the next.
    if (std::optional<RawBytes> bytes = package->ReadBytes(name)) return bytes;
  }
  return std::nullopt;
}

bool ResourceManager2::PackageFileContains(std::string_view name) const {
  return std::ranges::any_of(packageFiles, [&](const auto& package) { return package->GetFileInfo(name) != nullptr; });
}

std::vector<std::string> ResourceManager2::GetPackageFileRoots() {
  const ProcessorArchitecture architecture = Device::Facts().architecture;
  const bool is64Bit = architecture == ProcessorArchitecture::X64 || architecture == ProcessorArchitecture::Arm64;
  const auto root = [](const char* name) {
    // A downloaded folder is preferred, and the built-in one takes its place when there is none.
    return GetRealDirectoryFullPath(files::Join(PathTools::GameDataPath(), name));
  };
  return {root(is64Bit ? "data64" : "data"), root(is64Bit ? "script64" : "script")};
}

bool ResourceManager2::PACKAGE_FILE_ENABLE() {
  // Taken by reference so that the answer is kept and the switch is read from disk once. Scripts
  // can set it through `_packageFileEnable`; setting it to none makes the next call read the disk
  // again.
  std::optional<bool>& enabled = Global<ProcessState>()._packageFileEnable;
  if (!enabled) {
    enabled = ReadPackageFileSwitch();
    Log::Info("PACKAGE_FILE_ENABLE = {}", text::ToString(*enabled));
  }
  return *enabled;
}

void ResourceManager2::InitPackageFiles() {
  // Emptied first, so that a second call does not list a package twice.
  packageFiles.clear();
  for (const std::string& root : GetPackageFileRoots()) {
    Log::Info("====== root {}", root);
    if (!files::IsFolder(root)) continue;
    for (const std::string& index : files::ListFiles(root, files::Depth::All, PackageFile::INDEX_PATTERN)) {
      Log::Info("==== file {}", index);
      // An index file at "p/q" plus its extension becomes the package "q" in the folder "p".
      packageFiles.push_back(std::make_unique<PackageFile>(files::Parent(index), files::Stem(index)));
    }
  }
}

// Names

bool ResourceManager2::CheckResourceName(std::string_view name) {
  // Wider than `HasResource` in that bytes folders and package files count too, but narrower in
  // that loaders of type `SoloAsset` are passed over. The two can therefore differ for the same
  // name.
  return _GetLoader(std::string(name), false) || _BytesFileExits(name) ||
         (PACKAGE_FILE_ENABLE() && PackageFileContains(name));
}

bool ResourceManager2::HasResource(std::string_view name) {
  return static_cast<bool>(_GetLoader(std::string(name), true));
}

const std::vector<std::string>& ResourceManager2::BytesFolders() {
  // Built at the first use and then kept, so folders configured later are not seen by this
  // manager.
  if (!_bytesFolders) {
    _bytesFolders = DistributedRFileLoader::ConfiguredFolders();
    _bytesFolders->insert(_bytesFolders->begin(), PathTools::BuildStubRoot());
  }
  return *_bytesFolders;
}

bool ResourceManager2::_BytesFileExits(std::string_view name) {
  return DistributedRFileLoader::FindIn(BytesFolders(), name).has_value();
}

std::string ResourceManager2::TryGetLowLeveResourceName(const std::string& name) {
  for (const LowResourceRule& rule : kLowResourceRules) {
    // A rule whose substitute does not exist does not end the search, since a later rule may have
    // the same ending. If none fits, the name comes back unchanged.
    if (!name.ends_with(rule.old_tag)) continue;
    if (rule.isSecondLevel && !(L2_RESOURCE_ENABLE && QualityStore::Current().Level() == 0)) continue;
    const std::optional<std::string> candidate = ReplaceStringTail(name, rule.old_tag, rule.new_tag);
    if (candidate && HasResource(*candidate)) return *candidate;
  }
  return name;
}

Ref<Loader> ResourceManager2::GetLoader(LoaderType type) const {
  const auto found = std::ranges::find_if(_loaders, [&](const Ref<Loader>& loader) { return loader->Type() == type; });
  return found == _loaders.end() ? nullptr : *found;
}

Ref<Loader> ResourceManager2::_GetLoader(const std::string& resourceName, bool includeResourcesLoader) const {
  for (const Ref<Loader>& loader : _loaders) {
    // Without `includeResourcesLoader`, loaders of type `SoloAsset` are passed over and not even
    // asked.
    if ((includeResourcesLoader || loader->Type() != LoaderType::SoloAsset) && loader->Contains(resourceName))
      return loader;
  }
  return nullptr;
}

std::string ResourceManager2::GetRealFileFullPath(std::string_view path, bool) {
  return RealPath(path, &files::IsFile);
}

std::string ResourceManager2::GetRealDirectoryFullPath(std::string_view path) {
  // Differs from the file version in its test: a downloaded path counts when it is a folder.
  return RealPath(path, &files::IsFolder);
}

// Collection

void ResourceManager2::UnloadUnusedResource(float deltaTime) {
  // The time of the ticks is summed until it exceeds `MIN_GC_TIME`; a sum just equal to it still
  // waits.
  lastGCTime += deltaTime;
  if (lastGCTime <= MIN_GC_TIME) return;
  // Scripts are collected first, so that assets held by nothing but dead script objects count as
  // unused in the step after.
  ScriptManager::Instance().Collect();
  ResourceGC();
  lastGCTime = 0;
  Log::Info("-------------------GC111-------------------");
}

void ResourceManager2::ResourceGC() { AssetStore::UnloadUnusedAssets(); }

void ResourceManager2::ForceResourceGC() {
  // Assets waiting for deletion are dealt with first, so that the unloading below can take them as
  // well.
  if (const Ref<AssetResourceManager> assets = AssetResourceManager::Instance()) assets->HandleAllToDeleteAssets();
  ResourceGC();
}

// Error placeholders

Handle<SceneObject> ResourceManager2::CreateErrorBox(const std::string& name) {
  // A material of their own, since the default one is shared with every other primitive.
  const Ref<Material> red = Material::Default()->Copy();
  red->SetMainColor({1, 0, 0, 1});
  // Builds the visible box and its pickable child alike; both share the one red material.
  const auto addCube = [&](const Handle<Transform>& parent) {
    const Handle<SceneObject> cube = CreatePrimitive(Primitive::Cube);
    cube->GetComponent<Renderer>()->SetSharedMaterial(red);
    cube->GetTransform()->SetParent(parent, false);
    return cube;
  };

  const Handle<SceneObject> box = addCube(Root());
  box->SetName(name);
  // Keeps the name of the resource on the object, where it survives a later renaming of the box.
  box->AddComponent<MBErrorRes>()->resourceName = name;
  // The child sits on `SELECT_LAYER` with a volume of its own, so the placeholder can be selected
  // while the outer box keeps its layer.
  const Handle<SceneObject> pickable = addCube(box->GetTransform());
  pickable->SetLayer(SELECT_LAYER);
  pickable->AddComponent<BoxVolume>();
  return box;
}

Handle<Transform> ResourceManager2::Root() {
  Handle<Transform>& root = Global<ProcessState>()._root;
  if (!root) {
    // An object of that name that exists already is taken over before a new one is made. The
    // handle is kept for later calls and looked up again once it is empty.
    const Handle<SceneObject> found = SceneObject::Find(ERROR_RES_NAME);
    root = (found ? found : InstanceCreator::New(ERROR_RES_NAME))->GetTransform();
  }
  return root;
}

void DescribeMBErrorRes(reflect::Registry& types) {
  types.Class<MBErrorRes, Component>("MBErrorRes").Field("resourceName", &MBErrorRes::resourceName);
}

namespace {

using Manager = ResourceManager2;
using Names = const std::vector<std::string>&;

// Registers the listening methods for one kind of listener. `Overload` picks the C++ function by
// its parameter types, since each name has several.
template <class Listener, class GroupListener>
void DescribeListening(reflect::ClassBuilder<Manager>& manager) {
  manager.Method("LoadResourceCallback", Overload<const std::string&, Listener>(&Manager::LoadResourceCallback))
      .Method("RemoveResourceCallback", Overload<const std::string&, Listener>(&Manager::RemoveResourceCallback))
      .Method("LoadResourceGroupCallback", Overload<Names, GroupListener, int&>(&Manager::LoadResourceGroupCallback))
      .Method("LoadResourceGroupCallback", Overload<int, GroupListener>(&Manager::LoadResourceGroupCallback))
      .Method("RemoveResourceGroupCallback", Overload<int, GroupListener>(&Manager::RemoveResourceGroupCallback));
}

}  // namespace

void DescribeResourceManager(reflect::Registry& types) {
  using reflect::kUnstored;
  auto manager = types.Class<Manager, Component>("ResourceManager2");
  manager.StaticProperty("Instance", [] { return &Manager::Instance(); })
      .StaticProperty("HasInstance", &Manager::HasInstance)
      .Method("Release", [](Manager& self) { self.Release(); })
      .StaticField("L2_RESOURCE_ENABLE", &Manager::L2_RESOURCE_ENABLE)
      .StaticField("lowResourceEnable", &Manager::lowResourceEnable)
      .StaticField("UNLOAD_INTERVAL", &Manager::UNLOAD_INTERVAL)
      .StaticField("unloadTime", &Manager::unloadTime)
      .StaticField("MIN_GC_TIME", &Manager::MIN_GC_TIME)
      .StaticField("EDITOR_SAFE_MEMORY", &Manager::EDITOR_SAFE_MEMORY)
      .StaticField("IPHONE_SAFE_MEMORY", &Manager::IPHONE_SAFE_MEMORY)
      .StaticField("OTHER_SAFE_MEMORY", &Manager::OTHER_SAFE_MEMORY)
      .StaticField("ERROR_RES_NAME", &Manager::ERROR_RES_NAME)
      .StaticProperty("Root", &Manager::Root)
      .StaticProperty("PACKAGE_FILE_ENABLE", &Manager::PACKAGE_FILE_ENABLE)
      .StaticProperty(
          "_packageFileEnable", [] { return Global<ProcessState>()._packageFileEnable; },
          [](std::optional<bool> enabled) { Global<ProcessState>()._packageFileEnable = enabled; })
      .Field("loadResEvent", &Manager::loadResEvent)
      .Field("loadResSyncEvent", &Manager::loadResSyncEvent)
      .Field("funResNameOverride", &Manager::funResNameOverride)
      .Field("resHolder", &Manager::resHolder, kUnstored)
      .Property("RealtimeSinceStartup", &Manager::RealtimeSinceStartup)
      .Method("LoadResource", &Manager::LoadResource, Defaults(ResourceMask::DEFAULT))
      .Method("LoadResources", &Manager::LoadResources)
      .Method("LoadResourceSync", &Manager::LoadResourceSync, Defaults(false))
      .Method("AddHoldRes", &Manager::AddHoldRes)
      .Method("ClearHoldRes", &Manager::ClearHoldRes)
      .Method("SetFunResNameOverride", &Manager::SetFunResNameOverride)
      .Method("PackageFileReadBytes",
              [](Manager& self, std::string_view name, std::optional<std::string>& buffer, int& length) {
                // Scripts get the bytes as text with a separate length. A missing file gives no
                // text, length 0 and false; an empty file has length 0 too, so the returned flag
                // tells them apart.
                const std::optional<RawBytes> bytes = self.PackageFileReadBytes(name);
                buffer = bytes ? std::optional<std::string>(bytes->Text()) : std::nullopt;
                length = bytes ? bytes->length : 0;
                return bytes.has_value();
              })
      .Method("PackageFileContains", &Manager::PackageFileContains)
      .Method("GetPackageFileRoots", [](Manager&) { return Manager::GetPackageFileRoots(); })
      .Method("CheckResourceName", &Manager::CheckResourceName)
      .Method("TryGetLowLeveResourceName", &Manager::TryGetLowLeveResourceName)
      .Method("GetLoader", &Manager::GetLoader)
      .Method("ResourceGC", &Manager::ResourceGC)
      .Method("ForceResourceGC", &Manager::ForceResourceGC)
      .StaticMethod("IsResourceExists", &Manager::IsResourceExists)
      .StaticMethod("GetRealFileFullPath", &Manager::GetRealFileFullPath, Defaults(false))
      .StaticMethod("GetRealDirectoryFullPath", &Manager::GetRealDirectoryFullPath)
      .StaticMethod("CreateErrorBox", &Manager::CreateErrorBox);
  // Called once for callbacks and once for listener objects, which puts both kinds under the same
  // method names.
  DescribeListening<const Manager::LoadedCallback&, const Manager::GroupLoadedCallback&>(manager);
  DescribeListening<ILoadResourceListener&, ILoadResourceGroupListener&>(manager);
}

}  // namespace quorvel
