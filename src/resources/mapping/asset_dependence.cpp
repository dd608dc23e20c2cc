/*
 * Turns the build's dependence record into mappings that answer for one asset at a time. The
 * record is stored as text lines and converts either to a hash table of full strings or to a path
 * trie with a flat integer array. The trie form can be saved as two files and loaded again without
 * the record. There, a name leads to a trie id, the id to a position in the array, and the ids
 * found there back to paths through a small cache.
 */
#include "resources/mapping/asset_dependence.h"

#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/string_hash.h"
#include "resources/mapping/line_reader.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

using HashForm = AssetDependenceAssetMappingRunningTime;
using TrieForm = AssetDependenceAssetMappingRunningTimeTrieTree;

// Adding path 201 passes the limit and drops 20, which leaves 181, so the next trim comes only
// after 20 more new paths.
constexpr int kCachedPathLimit = 200;
constexpr int kCachedPathsDropped = 20;

}  // namespace

// Each list is preceded by its length, and the assets come before the bundle names. An asset with
// two references takes six lines: name, own index, bundle index, 2, and the two indexes.
// `DeserializeFromFile` reads in exactly this order, so the two must change together.
void AssetDependenceAssetMapping::SerializeToFile(const std::string& path, const AssetDependenceAssetMapping& mapping) {
  std::string lines;
  AppendLines(lines, mapping.assets.size());
  for (const Asset& asset : mapping.assets) {
    AppendLines(lines, asset.asset, asset.asset_index, asset.bundle_index, asset.ref_asset_indexes.size());
    for (const int32_t index : asset.ref_asset_indexes) AppendLines(lines, index);
  }
  AppendLines(lines, mapping.bundle_names.size());
  for (const std::string& name : mapping.bundle_names) AppendLines(lines, name);
  files::WriteText(path, lines);
}

std::optional<AssetDependenceAssetMapping> AssetDependenceAssetMapping::DeserializeFromFile(const std::string& path) {
  if (!files::IsFile(path)) {
    Console::Error::WriteLine("file not exist:" + path);
    return std::nullopt;
  }
  LineReader lines(path);
  AssetDependenceAssetMapping mapping;
  mapping.assets = lines.List([&] {
    Asset asset;
    asset.asset = lines.Text();
    asset.asset_index = lines.Int();
    asset.bundle_index = lines.Int();
    asset.ref_asset_indexes = lines.List([&] { return lines.Int(); });
    return asset;
  });
  mapping.bundle_names = lines.List([&] { return lines.Text(); });
  return mapping;
}

Ref<HashForm> HashForm::ConvertFrom(const AssetDependenceAssetMapping& record) {
  const auto mapping = MakeRef<HashForm>();
  mapping->_assets.reserve(record.assets.size());
  for (const auto& asset : record.assets) {
    AssetDependenceInfo info{.name = asset.asset, .bundle_name = At(record.bundle_names, asset.bundle_index)};
    // References are positions in `record.assets`; the `asset_index` field plays no part.
    for (const int32_t index : asset.ref_asset_indexes) info.ref_assets.push_back(At(record.assets, index).asset);
    mapping->Add(info);
  }
  return mapping;
}

// While a hash has one name, its info sits in `_assets`. When a second name arrives, the first
// info moves to the conflict list and leaves an empty one as a marker, and the second joins it
// there. A third finds the marker and goes straight to the list. A repeated name takes the same
// route, but `TryAdd` refuses it, so the first info stays and a warning is logged.
void HashForm::Add(const AssetDependenceInfo& info) {
  const auto [entry, isNew] = _assets.try_emplace(StringHash(info.name), info);
  if (isNew) return;
  if (const AssetDependenceInfo first = std::exchange(entry->second, {}); first.IsValid()) {
    _conflitAssets.Add(first.name, first);
  }
  if (!_conflitAssets.TryAdd(info.name, info)) {
    Console::Warning::WriteLine("Create AssetDependenceAssetMappingRunningTime Error: Already contains key:" +
                                info.name);
  }
}

const AssetDependenceInfo* HashForm::Find(std::string_view name) const {
  const auto entry = _assets.find(StringHash(name));
  if (entry == _assets.end()) return nullptr;
  // The marker left by `Add` has no name, which sends the lookup to the conflict list by full
  // name.
  return entry->second.IsValid() ? &entry->second : _conflitAssets.Find(name);
}

std::optional<AssetDependenceInfo> HashForm::GetAsset(std::string_view name) const {
  const AssetDependenceInfo* info = Find(name);
  return info ? std::optional(*info) : std::nullopt;
}

Ref<TrieForm> TrieForm::GetFrom(const AssetDependenceAssetMapping& record) {
  TrieTree paths;
  // All paths go in before the run-time tree is built, because the ids used below come from the
  // finished tree.
  for (const auto& asset : record.assets) paths.AddPath(asset.asset);
  for (const std::string& name : record.bundle_names) paths.AddPath(name);
  const auto mapping = MakeRef<TrieForm>();
  const TrieTreeRT& tree = mapping->_tree = TrieTreeRT(paths);

  std::vector<int32_t>& data = mapping->_data;
  data.reserve(record.assets.size() * 4);
  for (int index = 0; const auto& asset : record.assets) {
    const int32_t id = tree.GetIndex(asset.asset);
    // The position is taken before the record is appended, so it points at the negated id. For an
    // asset listed twice, the second record is still appended, but the index keeps the first.
    if (!mapping->_treeid_to_assetpostion.try_emplace(id, data.size()).second) {
      Log::Error("{}     asset_treeid:{}  i:{}\nThe asset is listed twice", asset.asset, id, index);
    }
    // The minus sign marks where a record starts, so ids must be above zero. Asset 7 in bundle 3
    // with references 9 and 12 becomes -7, 3, 9, 12.
    data.push_back(-id);
    data.push_back(tree.GetIndex(At(record.bundle_names, asset.bundle_index)));
    for (const int32_t other : asset.ref_asset_indexes) data.push_back(tree.GetIndex(At(record.assets, other).asset));
    ++index;
  }
  return mapping;
}

Ref<TrieForm> TrieForm::GetFromFile(const std::string& dataFile, const std::string& trieFile) {
  const auto mapping = MakeRef<TrieForm>();
  std::optional<TrieTreeRT> tree = TrieTreeRT::FromFileByte(trieFile);
  if (!tree) Fail<IoFailure>("The dependence trie {} is missing", trieFile);
  mapping->_tree = std::move(*tree);

  const Bytes bytes = files::Read(dataFile);
  // A data file shorter than its counts fails here rather than repeating its last value.
  ByteReader reader(bytes);
  // This count only sizes the index. The positions themselves are not in the file and are found
  // again below by looking for negative values.
  mapping->_treeid_to_assetpostion.reserve(reader.ReadCount(8));
  mapping->_data = reader.ReadArray<int32_t>(reader.ReadCount(4));
  for (int32_t position = 0; const int32_t value : mapping->_data) {
    // `INT32_MIN` has no positive counterpart in 32 bits, so the negation below would overflow.
    if (value == INT32_MIN) Fail<FormatFailure>("{} holds an impossible id", dataFile);
    // Of two records for one asset the first counts, as it did before the mapping was saved.
    if (value < 0) mapping->_treeid_to_assetpostion.try_emplace(-value, position);
    ++position;
  }
  return mapping;
}

Ref<TrieForm> TrieForm::GetFromGameData() {
  const std::string base =
      ResourceManager2::GetRealFileFullPath(PathTools::Combine(PathTools::GameDataPath(), "asset", kBaseName));
  return GetFromFile(base + std::string(kDataSuffix), base + std::string(kTrieSuffix));
}

void TrieForm::ToFile(const std::string& dataFile, const std::string& trieFile) const {
  _tree.ToFileByte(trieFile);
  ByteWriter writer;
  writer.WriteCount(_treeid_to_assetpostion.size());
  writer.WriteCount(_data.size());
  writer.WriteArray<int32_t>(_data);
  files::Write(dataFile, writer.Data());
}

std::optional<AssetDependenceInfo> TrieForm::GetAsset(std::string_view name) const {
  // A folder or a bundle name may have a trie id and still no record, which gives none just as an
  // unknown name does.
  const auto record = _treeid_to_assetpostion.find(_tree.GetIndex(name));
  if (record == _treeid_to_assetpostion.end()) return std::nullopt;
  AssetDependenceInfo info{.name = std::string(name),
                           .bundle_name = GetString(At(_data, record->second + 1)).value_or("")};
  // The references end at the next record's negative id or at the end of the data. With -7, 3, 9,
  // 12, -9, 3, asset 7 starts at 0, reads its bundle at 1 and its references at 2 and 3, and stops
  // at -9.
  for (size_t at = record->second + 2; at < _data.size() && _data[at] > 0; ++at) {
    info.ref_assets.push_back(GetString(_data[at]).value_or(""));
  }
  return info;
}

// Fills `_stringBuff` although it is const. Paths are cached with the final slash already removed,
// so a hit and a fresh lookup give the same text; ids without a path are not cached.
std::optional<std::string> TrieForm::GetString(int32_t id) const {
  if (const std::string* cached = _stringBuff.Find(id)) return *cached;
  std::optional<std::string> path = _tree.GetPath(id);
  if (!path) return std::nullopt;
  // A bundle's name may also be the folder of other paths.
  if (path->ends_with('/')) path->pop_back();
  _stringBuff.Add(id, *path);
  if (_stringBuff.Count() > kCachedPathLimit) {
    _stringBuff.RemoveIf([left = kCachedPathsDropped](int32_t, const std::string&) mutable { return left-- > 0; });
  }
  return path;
}

// Counts 8 bytes for each index entry, a pair of 32-bit integers, and 4 for each value. Two assets
// with six values add 16 + 24 = 40 to the tree's size. The cached strings are left out.
int TrieForm::GetSize() const {
  return _tree.GetSize() + static_cast<int>(8 * _treeid_to_assetpostion.size() + 4 * _data.size());
}

}  // namespace quorvel
