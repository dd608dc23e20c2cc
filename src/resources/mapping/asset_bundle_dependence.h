#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/forward.h"
#include "resources/mapping/hash_code_mapping.h"

namespace quorvel {

/// For every asset, the bundles that it needs: the record of "asset_dependence.json".
struct AssetDependenceMapping {
  struct Asset {
    std::string asset;
    std::vector<int32_t> bundle_indexes;
  };

  /// Reads the JSON form; an empty path stands for the game data's own file. An unreadable file gives an empty map.
  static HashCodeMappingList LoadAssetDependencesFile(std::string_view path);
  /// Reads the game data's binary form; none outside play mode. After a failure, which is logged, the map holds what
  /// was read before it.
  static std::optional<HashCodeMappingList> LoadAssetDependencesFileByte();

  std::vector<Asset> assets;
  std::vector<std::string> bundle_names;
};

void DescribeAssetDependenceMapping(reflect::Registry& types);

}  // namespace quorvel
