/*
 * Unpacks a cutscene stored together with its assets, and converts asset paths. CinemaBundle::Load
 * requests the package from the installed loader; OnLoadCallback then hands the file's bytes to
 * the caller, and LoadAsset serves the packed assets by path. Failures met while unpacking are
 * logged and left as text in error.
 */
#include "cutscene/core/player/packaging.h"

#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema {

namespace {

std::string WithoutFolder(std::string_view path, std::string_view folder) {
  if (text::Contains(path, folder)) return std::string(path.substr(folder.size()));
  Log::Info("<color=red>{} not in {}</color>", path, folder);
  return std::string(path);
}

}  // namespace

bool CinemaBundle::Load(std::string_view cinemaName, Callback<void(const Bytes&)> loadcallback) {
  OnLoadFinish = std::move(loadcallback);
  const Ref<IResLoader> loader = InstalledLoader();
  if (!loader) {
    error = ReportMissingLoader();
    return false;
  }
  // The reference in the lambda keeps the bundle alive until the loader drops the callback.
  const auto loaded = [self = Ref(this)](const Ref<IRes>& res) { self->OnLoadCallback(res); };
  return static_cast<bool>(loader->LoadAsync(fmt::format("Cinema/{}", cinemaName), loaded));
}

void CinemaBundle::OnLoadCallback(const Ref<IRes>& res) {
  mRes = res;
  if (!res->isValid() || !res->asset()) {
    error = "客户端加载动画文件失败:" + res->path();
    Log::Info("{}", error);
    return Destroy();
  }
  mDataAsset = res->asset().As<CinemaDataAsset>();
  if (!mDataAsset) {
    error = "客户端加载动画文件格式错误" + res->path();
    Destroy();
    return Log::Info("{}", error);
  }
  // Filled before the callback runs, so the code that parses the bytes can already call LoadAsset.
  for (const CinemaAssetItem& item : mDataAsset->mAssetList) mAssetTable.Set(item.mPath, item.mObj);
  try {
    // An exception from parsing stops here and becomes error text, so the handle below is still
    // released.
    if (OnLoadFinish) OnLoadFinish(mDataAsset->mData);
  } catch (const std::exception& failure) {
    error = fmt::format("客户端解析动画文件失败{}\n{}", res->path(), failure.what());
    Log::Error("{}", error);
  }
  OnLoadFinish = nullptr;
  ReleaseRes(std::exchange(mRes, nullptr));
}

// An unknown path is logged and gives null.
Ref<EngineObject> CinemaBundle::LoadAsset(const AssetData& assetData) {
  if (!mAssetTable.Contains(assetData.mPath)) Log::Error("试图取得不存在的资源:{}", assetData.mPath);
  return mAssetTable.GetOr(assetData.mPath);
}

void CinemaBundle::Destroy() {
  OnLoadFinish = nullptr;
  mDataAsset = nullptr;
  ReleaseRes(std::exchange(mRes, nullptr));
}

std::string AssetUtility::GetResPath(std::string_view assetsPath) { return WithoutFolder(assetsPath, resDir); }
std::string AssetUtility::GetRelativeAssetsPath(std::string_view assetsPath) {
  return WithoutFolder(assetsPath, assetDir);
}

// A path that already has the folder stays as it is: UI/a becomes Assets/Resources/UI/a, and
// converting that again changes nothing.
std::string AssetUtility::GetAssetPath(std::string_view resPath) {
  return fmt::format("{}{}", resPath.starts_with(resDir) ? "" : resDir, resPath);
}

void DescribePackaging(reflect::Registry& types) {
  types.Class<CinemaDataDataAsset, DataAsset>("CinemaDataDataAsset").Field("data", &CinemaDataDataAsset::data);
  types.Struct<CinemaAssetItem>("CinemaAssetItem")
      .Field("mPath", &CinemaAssetItem::mPath)
      .Field("mObj", &CinemaAssetItem::mObj);
  types.Class<CinemaDataAsset, DataAsset>("CinemaDataAsset")
      .Field("mData", &CinemaDataAsset::mData)
      .Field("mAssetList", &CinemaDataAsset::mAssetList);
}

}  // namespace quorvel::cinema
