#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics/father.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "foundation/raw_bytes.h"
#include "foundation/singleton_component.h"
#include "foundation/values/timer.h"
#include "resources/any_asset.h"
#include "resources/loader_type.h"
#include "resources/loading/reference_count.h"
#include "resources/resource_request.h"

namespace quorvel {

class Loader;
template <class Request>
struct LoadListener;
class PackageFile;
class ResHolder;

/// Marks the red cube that stands in for a missing resource.
class MBErrorRes final : public Component {
 public:
  std::string resourceName;
};

/// The one way to resources. A resource's name is its path below the game data, with its extension; the first loader
/// that knows the name serves it: asset bundles, then raw-file packs, then the built-in assets. Main thread only.
class ResourceManager2 final : public SingletonComponent<ResourceManager2>, public ITaker {
 public:
  using LoadedCallback = Callback<void(ResourceRequest2&)>;
  using GroupLoadedCallback = Callback<void(ResourceRequestGroup2&)>;
  using NameOverride = Callback<std::string(const std::string&)>;

  /// What higher tiers hang on the manager.
  struct Hooks {
    /// Raised at the end of each tick; completes pending font loads.
    Event<> tickFonts;
    /// Raised once the loaders are released.
    Event<> releaseFonts;
  };

  /// Whether templates have the second low-resolution level, "_l2", on quality level 0.
  static inline bool L2_RESOURCE_ENABLE = true;
  static inline bool lowResourceEnable = false;
  /// Seconds between two collections of unused resources: the one value that low memory waits out too.
  static inline float& MIN_GC_TIME = Father::MIN_GC_TIME;
  /// Bytes.
  static inline float OTHER_SAFE_MEMORY = 838860800;
  // These four are there for the scripts.
  static inline float UNLOAD_INTERVAL = 300;
  static inline float unloadTime = UNLOAD_INTERVAL;
  static inline float EDITOR_SAFE_MEMORY = 838860800;
  static inline float IPHONE_SAFE_MEMORY = 209715200;
  static inline std::string ERROR_RES_NAME = "__error_resource__";
  static constexpr int SELECT_LAYER = 8;

  /// Raised with the name as each asynchronous load starts.
  Event<const std::string&> loadResEvent;
  Event<const std::string&> loadResSyncEvent;
  /// Renames every asynchronous load.
  NameOverride funResNameOverride;
  Ref<ResHolder> resHolder;

  ResourceManager2();
  ~ResourceManager2() override;

  static Hooks& GetHooks();

  // Loading. A name that no loader serves gives none, without a message.

  Ref<ResourceRequest2> LoadResource(std::string_view name, uint32_t mask = ResourceMask::DEFAULT);
  /// Never none; names that give no handle are left out.
  Ref<ResourceRequestGroup2> LoadResources(const std::vector<std::string>& names);
  /// Takes the name as it is: no substitute and no override.
  Ref<AnyAsset> LoadResourceSync(std::string_view name, bool is_rfile = false);
  void AddHoldRes(const std::string& name, int count);
  void ClearHoldRes();
  void SetFunResNameOverride(NameOverride function) { funResNameOverride = std::move(function); }

  // Loading with listeners. True means that the listener now waits; false that it was called at once, that it was
  // refused, or that no loader serves the name. A listening object is kept alive while it waits.

  bool LoadResourceCallback(const std::string& resourceName, ILoadResourceListener& listener);
  bool LoadResourceCallback(const std::string& resourceName, const LoadedCallback& listener);
  void RemoveResourceCallback(const std::string& resourceName, ILoadResourceListener& listener);
  void RemoveResourceCallback(const std::string& resourceName, const LoadedCallback& listener);
  /// `handle` becomes the group's number, or -1 when the listener was called at once.
  bool LoadResourceGroupCallback(const std::vector<std::string>& resourceNames, ILoadResourceGroupListener& listener,
                                 int& handle);
  bool LoadResourceGroupCallback(const std::vector<std::string>& resourceNames, const GroupLoadedCallback& listener,
                                 int& handle);
  /// Joins a pending group.
  bool LoadResourceGroupCallback(int loadingGroupHandle, ILoadResourceGroupListener& listener);
  bool LoadResourceGroupCallback(int loadingGroupHandle, const GroupLoadedCallback& listener);
  void RemoveResourceGroupCallback(int handle, ILoadResourceGroupListener& listener);
  void RemoveResourceGroupCallback(int handle, const GroupLoadedCallback& listener);

  // Raw bytes and names

  /// A raw file's bytes, or none. They are good only until the next raw read: parse or copy them at once.
  std::optional<RawBytes> ReadBytes(std::string_view name);
  std::optional<RawBytes> PackageFileReadBytes(std::string_view name);
  bool PackageFileContains(std::string_view name) const;
  /// The data folder, then the script folder.
  static std::vector<std::string> GetPackageFileRoots();
  /// Whether raw reads come from package files. Decided once for the whole run, by "PackageFile.txt".
  static bool PACKAGE_FILE_ENABLE();

  /// Whether a loader, a loose file or a package file has the name.
  bool CheckResourceName(std::string_view name);
  bool HasResource(std::string_view name);
  static bool IsResourceExists(std::string_view name) { return Instance().HasResource(name); }
  /// The low-resolution substitute of `name` when a loader has one, else `name`.
  std::string TryGetLowLeveResourceName(const std::string& name);

  /// The first loader of that type, or none.
  Ref<Loader> GetLoader(LoaderType type) const;
  /// Initialises a loader and gives it the last turn.
  void AddLoader(const Ref<Loader>& loader);

  /// `path` in lower case below its data folder; moved to the built-in data folder when there is no such file.
  static std::string GetRealFileFullPath(std::string_view path, bool hideError = false);
  static std::string GetRealDirectoryFullPath(std::string_view path);

  // Collection

  /// Frees the assets that nothing refers to.
  void ResourceGC();
  /// Before that, releases every asset that waits for its turn.
  void ForceResourceGC();
  float GetTargetMem() const { return OTHER_SAFE_MEMORY; }

  /// A red cube under `Root` that is named after a missing resource.
  static Handle<SceneObject> CreateErrorBox(const std::string& name);
  static Handle<Transform> Root();

  /// Real seconds since the start, as of the last tick.
  float RealtimeSinceStartup() const;
  void OnInit(bool addDefaultLoader);
  void OnRelease();
  /// The loaders are first updated when a second of frame time has passed, and then on every tick.
  void Tick(float deltaTime);

 private:
  struct Callbacks;

  void OnSingletonInit() override { OnInit(true); }
  void OnSingletonRelease() override { OnRelease(); }
  void OnFrame() override;
  void OnDestroy() override;

  Ref<Loader> _GetLoader(const std::string& resourceName, bool includeResourcesLoader) const;
  bool _BytesFileExits(std::string_view name);
  void InitPackageFiles();
  void ReleasePackageFiles();
  /// The stub root, then the configured folders; built on first use.
  const std::vector<std::string>& BytesFolders();
  void WarnWhenDispatching(std::string_view resourceName, std::string_view caller) const;
  bool Listen(const std::string& resourceName, const LoadListener<ResourceRequest2>& listener);
  bool Listen(const std::vector<std::string>& names, const LoadListener<ResourceRequestGroup2>& listener, int& handle);
  void _TickCaches(float deltaTime);
  void UnloadUnusedResource(float deltaTime);

  std::vector<Ref<Loader>> _loaders;
  Ref<Loader> _rfileLoader;
  /// The development loader of the sources that the run names, when it names any; read before the installed game.
  Ref<Loader> _sourceLoader;
  std::unique_ptr<Callbacks> _callbacks;
  std::vector<std::unique_ptr<PackageFile>> packageFiles;
  std::optional<std::vector<std::string>> _bytesFolders;
  Counter _cacheTimer{1000};
  float lastGCTime = 0;
  bool _inited = false;
};

void DescribeMBErrorRes(reflect::Registry& types);

void DescribeResourceManager(reflect::Registry& types);

}  // namespace quorvel
