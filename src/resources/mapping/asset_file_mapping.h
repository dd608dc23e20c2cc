#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/mapping/asset_dependence.h"

namespace quorvel {

class BundleManifest;

/// The process-wide way to the run-time dependence mapping.
class AssetFileMapping {
 public:
  static void SetMapping(Ref<AssetDependenceAssetMappingRunningTimeBase> mapping);
  /// Throws while no mapping is set.
  static std::optional<AssetDependenceInfo> GetAssetDependences(std::string_view asset);

  /// A copy of the game data's bundle manifest; none, after an error line, when there is none.
  static Ref<BundleManifest> LoadAssetManifest();
  /// Loads the manifest and keeps it, unless one is held already.
  static void InitAssetManifest();
  /// The resource names that the downloaded JSON mapping file lists for a bundle.
  static std::optional<std::vector<std::string>> GetAssetsInBundle(std::string_view bundle);
};

}  // namespace quorvel
