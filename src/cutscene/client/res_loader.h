#pragma once

#include <string>
#include <vector>

#include "cutscene/core/player/client_proxy.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class AnyAsset;
class ResourceRequest2;
}  // namespace quorvel

namespace quorvel::cinema {

/// One load request of the cutscene client; shared by every user of a cached path.
class ClientCinemaRes final : public Object, public IRes {
 public:
  explicit ClientCinemaRes(std::string path) : _path(std::move(path)) {}

  std::string path() const override { return _path; }
  bool isValid() const override { return static_cast<bool>(_anyAsset); }
  /// A cutscene data asset answers its file; otherwise the clip, else the template's root.
  Ref<EngineObject> asset() const override;

  /// True exactly when this call completed the load.
  bool UpdateLoad();
  void Release();
  bool IsPending() const { return static_cast<bool>(_request); }

  std::vector<IResLoader::Loaded> loadedCallback;

 private:
  friend class ClientCinemaResLoader;

  std::string _path;
  Ref<ResourceRequest2> _request;
  Ref<AnyAsset> _anyAsset;
};

/// Loads cutscene resources through the resource manager, and keeps those of the cache list loaded.
class ClientCinemaResLoader final : public Object, public IResLoader {
 public:
  static constexpr std::string_view kCacheListPath = "cinema/cache_cinema_res.json";
  struct MyJsonClass {
    std::vector<std::string> data;
  };

  static inline bool ALLOW_CACHE_CINEMA_RES = true;

  Ref<IRes> LoadAsync(const std::string& path, Loaded loadedCallback) override;
  /// Not supported.
  std::vector<Ref<IRes>> LoadAsync(std::span<const std::string> paths, AllLoaded loadedCallback) override;
  void Unload(const Ref<IRes>& res) override;
  std::vector<Handle<Renderer>> FindInstanceRenderers(SceneObject& instance) override;

  void Update(float deltaTime);
  void Release();
  void LoadNeedCacheCinemaRes();
  void DumpDebugRes() const;

  /// For tests and the debug dump.
  static const OrderedMap<std::string, int>& UsingResList() { return _usingResList; }
  size_t PendingCount() const { return _loadingCinemaResList.size(); }
  size_t CachedCount() const { return _loadedCacheCinemaRes.size(); }

 private:
  bool _needCache(const std::string& path) const;
  void _OnCacheLoaded(const Ref<IRes>& res);
  static void Count(const std::string& path);
  static void Uncount(const std::string& path);

  std::vector<Ref<ClientCinemaRes>> _loadingCinemaResList;
  std::vector<Ref<ClientCinemaRes>> _needRemoveLoadedResList;
  OrderedMap<std::string, Ref<ClientCinemaRes>> _loadedCacheCinemaRes;
  std::vector<std::string> cacheResPaths;
  static inline OrderedMap<std::string, int> _usingResList;
};

void DescribeCinemaResLoader(reflect::Registry& types);

}  // namespace quorvel::cinema
