#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/ordered_map.h"
#include "resources/mapping/trie_tree.h"

namespace quorvel {

/// For every asset, the bundle that holds it and the assets that it refers to, as the build knows them.
struct AssetDependenceAssetMapping {
  struct Asset {
    int32_t asset_index = 0;
    std::string asset;
    int32_t bundle_index = 0;
    std::vector<int32_t> ref_asset_indexes;

    bool operator==(const Asset&) const = default;
  };

  /// The text form. Reading gives none, after an error line, when there is no file; a malformed one throws.
  static void SerializeToFile(const std::string& path, const AssetDependenceAssetMapping& mapping);
  static std::optional<AssetDependenceAssetMapping> DeserializeFromFile(const std::string& path);

  bool operator==(const AssetDependenceAssetMapping&) const = default;

  std::vector<std::string> bundle_names;
  std::vector<Asset> assets;
};

/// What one asset needs.
struct AssetDependenceInfo {
  /// An info without a name marks a hash that several names share.
  bool IsValid() const { return !name.empty(); }

  std::string name;
  std::string bundle_name;
  std::vector<std::string> ref_assets;
};

class AssetDependenceAssetMappingRunningTimeBase : public Object {
 public:
  virtual bool ExistAsset(std::string_view name) const = 0;
  virtual std::optional<AssetDependenceInfo> GetAsset(std::string_view name) const = 0;
};

/// The run-time mapping as a hash table.
class AssetDependenceAssetMappingRunningTime : public AssetDependenceAssetMappingRunningTimeBase {
 public:
  static Ref<AssetDependenceAssetMappingRunningTime> ConvertFrom(const AssetDependenceAssetMapping& record);

  bool ExistAsset(std::string_view name) const override { return Find(name) != nullptr; }
  std::optional<AssetDependenceInfo> GetAsset(std::string_view name) const override;

 private:
  void Add(const AssetDependenceInfo& info);
  const AssetDependenceInfo* Find(std::string_view name) const;

  std::unordered_map<int32_t, AssetDependenceInfo> _assets;
  StringMap<AssetDependenceInfo> _conflitAssets;
};

/// The run-time mapping as a path trie and a few integers for each asset: the form that the game loads.
class AssetDependenceAssetMappingRunningTimeTrieTree : public AssetDependenceAssetMappingRunningTimeBase {
 public:
  /// The text form's name in the "asset" folder. The two files of this form add a suffix to it.
  static constexpr std::string_view kBaseName = "merged_asset_dependence_asset.txt";
  static constexpr std::string_view kDataSuffix = ".byte";
  static constexpr std::string_view kTrieSuffix = ".trietree";

  static Ref<AssetDependenceAssetMappingRunningTimeTrieTree> GetFrom(const AssetDependenceAssetMapping& record);
  /// Throws when a file is missing or damaged.
  static Ref<AssetDependenceAssetMappingRunningTimeTrieTree> GetFromFile(const std::string& dataFile,
                                                                         const std::string& trieFile);
  /// The game data's own two files, taken from beside whichever copy of the text form counts.
  static Ref<AssetDependenceAssetMappingRunningTimeTrieTree> GetFromGameData();
  void ToFile(const std::string& dataFile, const std::string& trieFile) const;

  /// Also true for bundle names and for folders of known paths, which have no record.
  bool ExistAsset(std::string_view name) const override { return _tree.GetIndex(name) != -1; }
  std::optional<AssetDependenceInfo> GetAsset(std::string_view name) const override;
  /// The path of a trie id, without a final "/"; none for an id outside the trie.
  std::optional<std::string> GetString(int32_t id) const;
  /// An estimate of the memory, in bytes.
  int GetSize() const;

 private:
  TrieTreeRT _tree;
  /// One record for each asset: its trie id negated, its bundle's id, then the ids of the assets it refers to.
  std::vector<int32_t> _data;
  std::unordered_map<int32_t, int32_t> _treeid_to_assetpostion;
  mutable OrderedMap<int32_t, std::string> _stringBuff;
};

}  // namespace quorvel
