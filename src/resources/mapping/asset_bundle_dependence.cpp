/*
 * Fills a hash-keyed map from assets to the bundles they need, out of a JSON or a binary file. The
 * JSON route turns bundle indexes into names and adds the assets one at a time, while the binary
 * route copies finished tables straight into the map. Both end in the same type, so callers can
 * use either result alike. The last function describes the JSON record's fields to the reflection
 * registry.
 */
#include "resources/mapping/asset_bundle_dependence.h"

#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

// The tables must be read in this order: hashed entries, pack names, then the lists of clashing
// names. An entry of 17, 2, 0, 3 gives key 17 the packs 0 and 3. A count of zero gives an empty
// list, which differs from the missing list of a clashing hash.
void ReadTables(ByteReader reader, HashCodeMappingList& mapping) {
  // Eight bytes is the least that an entry takes: a four-byte key and a four-byte count.
  const int entryCount = reader.ReadCount(8);
  mapping.ResizeMap(entryCount);
  for (int entry = 0; entry < entryCount; ++entry) {
    const auto [key, packCount] = reader.Read<std::array<int32_t, 2>>();
    // A negative count marks a clashing hash.
    const auto packs = packCount < 0 ? std::nullopt : std::optional(reader.ReadArray<int32_t>(packCount));
    if (!mapping.Mapping().try_emplace(key, packs).second) Fail<KeyFailure>("Duplicate key: {}", key);
  }
  for (int left = reader.ReadCount(); left > 0; --left) mapping.Packs().push_back(reader.ReadString());
  for (int left = reader.ReadCount(5); left > 0; --left) {
    const std::string name = reader.ReadString();
    mapping.ConflictMapping().Set(name, reader.ReadArray<int32_t>(reader.ReadCount(4)));
  }
}

}  // namespace

HashCodeMappingList AssetDependenceMapping::LoadAssetDependencesFile(std::string_view path) {
  const std::string file = path.empty() ? ResourceManager2::GetRealDirectoryFullPath(PathTools::Combine(
                                              PathTools::GameDataPath(), "asset", "asset_dependence.json"))
                                        : std::string(path);
  const auto record = JsonSerializer::Deserialize<AssetDependenceMapping>(ResourceManager2::GetRealFileFullPath(file));
  HashCodeMappingList mapping;
  if (!record) return mapping;
  for (const Asset& asset : record->assets) {
    std::vector<std::string> bundles;
    for (const int32_t index : asset.bundle_indexes) bundles.push_back(At(record->bundle_names, index));
    mapping.SetItem(asset.asset, bundles);
  }
  // Comes after the last `SetItem`, once every asset is in.
  mapping.EndFill();
  return mapping;
}

std::optional<HashCodeMappingList> AssetDependenceMapping::LoadAssetDependencesFileByte() {
  if (!Engine::IsPlaying()) return std::nullopt;
  const std::string path = ResourceManager2::GetRealFileFullPath(
      PathTools::Combine(PathTools::GameDataPath(), "asset", "asset_dependence.byte"));
  // Declared outside the `try` so that the entries read before a failure survive it.
  HashCodeMappingList mapping;
  try {
    const Ref<FileStream> file = FileUtil::SafeOpenRead(path);
    if (!file) Fail<IoFailure>("Read file faild {}", path);
    ReadTables(ByteReader(file->ReadAll()), mapping);
  } catch (const Failure& failure) {
    Console::Error::WriteLine(failure.what());
  }
  return mapping;
}

void DescribeAssetDependenceMapping(reflect::Registry& types) {
  types.Struct<AssetDependenceMapping::Asset>("AssetDependenceMapping.Asset")
      .Field("asset", &AssetDependenceMapping::Asset::asset)
      .Field("bundle_indexes", &AssetDependenceMapping::Asset::bundle_indexes);
  types.Struct<AssetDependenceMapping>("AssetDependenceMapping")
      .Field("assets", &AssetDependenceMapping::assets)
      .Field("bundle_names", &AssetDependenceMapping::bundle_names);
}

}  // namespace quorvel
