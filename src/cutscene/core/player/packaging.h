#pragma once

#include "cutscene/core/player/client_proxy.h"
#include "cutscene/core/records/cinema_data.h"
#include "engine/assets/asset.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema {

/// The form in which a cutscene file is stored; the game's handle gives `data` as its asset.
struct CinemaDataDataAsset : DataAsset {
  Ref<TextAsset> data;
};

struct CinemaAssetItem {
  /// As the cutscene's asset records have it.
  std::string mPath;
  Ref<EngineObject> mObj;
};

/// A cutscene file together with its assets.
struct CinemaDataAsset : DataAsset {
  Bytes mData;
  std::vector<CinemaAssetItem> mAssetList;
};

/// Loads a `CinemaDataAsset`, hands over its file and keeps its assets.
class CinemaBundle : public Object {
 public:
  bool Load(std::string_view cinemaName, Callback<void(const Bytes&)> loadcallback);
  virtual Ref<EngineObject> LoadAsset(const AssetData& assetData);
  void Destroy();

  std::string error;

 protected:
  virtual void OnLoadCallback(const Ref<IRes>& res);

 private:
  Ref<IRes> mRes;
  Callback<void(const Bytes&)> OnLoadFinish;
  Ref<CinemaDataAsset> mDataAsset;
  StringMap<Ref<EngineObject>> mAssetTable;
};

struct AssetUtility {
  static constexpr std::string_view resDir = "Assets/Resources/";
  static constexpr std::string_view assetDir = "Assets/";

  /// These two cut the folder off; a path outside it is logged and stays.
  static std::string GetResPath(std::string_view assetsPath);
  static std::string GetRelativeAssetsPath(std::string_view assetsPath);
  static std::string GetAssetPath(std::string_view resPath);
};

void DescribePackaging(reflect::Registry& types);

}  // namespace quorvel::cinema
