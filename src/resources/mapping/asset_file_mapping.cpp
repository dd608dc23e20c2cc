/*
 * Holds one dependence mapping and one bundle manifest for the whole process. The mapping has to
 * be set before an asset is looked up, whereas the manifest is loaded from the game data's asset
 * folder when initialisation asks for it. The assets of a bundle are not kept but read from a JSON
 * file on each call.
 */
#include "resources/mapping/asset_file_mapping.h"

#include <algorithm>

#include "engine/assets/bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/base/lifetime/global.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "resources/agents/resource_utility.h"
#include "resources/damaged_game_data.h"
#include "resources/mapping/mapping_files.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

struct Mappings {
  Ref<AssetDependenceAssetMappingRunningTimeBase> _assetMapping;
  Ref<BundleManifest> _assetBundleManifest;
};

std::string InAssetFolder(std::string_view name) {
  return PathTools::Combine(PathTools::GameDataPath(), "asset", name);
}

}  // namespace

void AssetFileMapping::SetMapping(Ref<AssetDependenceAssetMappingRunningTimeBase> mapping) {
  Global<Mappings>()._assetMapping = std::move(mapping);
}

std::optional<AssetDependenceInfo> AssetFileMapping::GetAssetDependences(std::string_view asset) {
  return Global<Mappings>()._assetMapping->GetAsset(asset);
}

void AssetFileMapping::InitAssetManifest() {
  Ref<BundleManifest>& manifest = Global<Mappings>()._assetBundleManifest;
  // A failed load leaves the slot empty, so a later call tries again.
  if (!manifest) manifest = LoadAssetManifest();
}

Ref<BundleManifest> AssetFileMapping::LoadAssetManifest() {
  const Ref<Bundle> bundle =
      ResourceUtility::AssetBundleLoadFromFile(ResourceManager2::GetRealFileFullPath(InAssetFolder("asset")));
  // The manifest is copied out before the bundle is unloaded below, so it does not go away with
  // it.
  const Ref<BundleManifest> manifest = bundle ? BundleManifest::CopyFrom(*bundle) : nullptr;
  if (!manifest) Console::Error::WriteLine("Load _assetBundleManifest Failed");
  ResourceUtility::UnloadAssetBundle(bundle, true);
  return manifest;
}

std::optional<std::vector<std::string>> AssetFileMapping::GetAssetsInBundle(std::string_view bundle) {
  const std::string path = InAssetFolder("res_mapping.json");
  const std::optional<PackFileMapping> mapping = PackFileMapping::ReadJson(path);
  // A missing file just gives none; only one that exists but cannot be parsed is reported as
  // damaged.
  if (!mapping && files::IsFile(path)) DamagedGameData::Report(path, "does not parse");
  if (!mapping) return std::nullopt;
  // The first item with the bundle's name counts. An unlisted bundle gives none, while a listed
  // one without resources gives an empty list.
  const auto item = std::ranges::find(mapping->items, bundle, &PackFileMapping::Item::packName);
  return item == mapping->items.end() ? std::nullopt : std::optional(item->resourceNames);
}

}  // namespace quorvel
