/*
 * Keeps values under the hash of a name and moves them to a table keyed by the full name once two
 * names share a hash. While a map is being filled, a temporary table remembers which name came
 * first with each hash, because the hash alone can't tell whose value must move. The two pack maps
 * store positions in a shared list of pack names, so a pack's text is held once. The third map
 * stores plain numbers, and can be saved to a file and loaded again.
 */
#include "resources/mapping/hash_code_mapping.h"

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/string_hash.h"
#include "resources/resource_manager.h"

namespace quorvel {

int32_t HashCodeMappingBase::GetHashCode(std::string_view text) { return StringHash(text); }

void HashCodeMappingBase::EndFill() {
  _tmpitems = {};
  _tmpPacks = {};
}

// Call this only before `EndFill`: that empties `_tmpPacks`, after which a pack already in the
// list would be appended a second time.
int32_t HashCodeMappingBase::IndexOfPack(std::string_view pack) {
  if (const int32_t* known = _tmpPacks.Find(pack)) return *known;
  _packs.emplace_back(pack);
  return _tmpPacks.Add(pack, static_cast<int32_t>(_packs.size() - 1));
}

bool HashCodeMapping::UseJsonMapping() {
  constexpr std::string_view kMarker = "FORCE_JSON_MAPPING.txt";
  const std::string lowered =
      ResourceManager2::GetRealDirectoryFullPath(PathTools::Combine(PathTools::GameDataPath(), kMarker, true));
  // Developers name the marker in capitals, which a case-sensitive disk never finds lower-cased.
  return files::IsFile(lowered) || files::IsFile(files::Join(files::Parent(lowered), kMarker));
}

void HashCodeMapping::SetItem(std::string_view name, std::string_view pack) {
  const int32_t packIndex = IndexOfPack(pack);
  const int32_t hash = GetHashCode(name);
  // Suppose A and B share a hash and lie in packs 0 and 1. A stores 0 under the hash. B finds A as
  // the first name, files A with 0 and B with 1 under their full names, and leaves `kClash` at the
  // hash. A third such name only files itself. If a name comes twice, it is its own first name, so
  // the second `Add` below throws and the name keeps its first pack.
  const std::string& firstName = _tmpitems.try_emplace(hash, name).first->second;
  const auto [entry, isNew] = _mapping.try_emplace(hash, packIndex);
  if (isNew) return;
  if (entry->second != kClash) _conflictMapping.Add(firstName, std::exchange(entry->second, kClash));
  _conflictMapping.Add(name, packIndex);
}

// Without the name no clash can be noticed here, so the caller must pass only hashes that a single
// name has. `PackFileMapping::ToBinary` counts them for that reason.
void HashCodeMapping::SetItemHash(int32_t itemHash, std::string_view pack) { _mapping[itemHash] = IndexOfPack(pack); }

void HashCodeMapping::Resize(int capacity) {
  // A negative capacity never passes this test, so it can't turn into a huge unsigned size.
  if (capacity > GetMappinSize()) _mapping.reserve(capacity);
}

const std::string* HashCodeMapping::GetPack(std::string_view name) const {
  const auto entry = _mapping.find(GetHashCode(name));
  if (entry == _mapping.end()) return nullptr;
  // Positions start at 0, so `kClash` is never a real one. At a clashing hash only names that were
  // filed in full are found.
  const int32_t* packIndex = entry->second == kClash ? _conflictMapping.Find(name) : &entry->second;
  // The pointer leads into `_packs`, so it holds only until another pack is appended.
  return packIndex ? &_packs[*packIndex] : nullptr;
}

bool HashCodeMapping::TryGetValue(std::string_view name, std::string& pack) const {
  const std::string* found = GetPack(name);
  pack = found ? std::string_view(*found) : std::string_view();
  return found != nullptr;
}

void HashCodeMappingList::SetItem(std::string_view name, std::span<const std::string> packs) {
  PackIndexes indexes;
  for (const std::string& pack : packs) indexes.push_back(IndexOfPack(pack));
  const int32_t hash = GetHashCode(name);
  const std::string& firstName = _tmpitems.try_emplace(hash, name).first->second;
  if (const auto [entry, isNew] = _mapping.try_emplace(hash, indexes); !isNew) {
    // An empty optional marks the clash here, because an empty list is a valid value: a name may
    // come with no packs.
    if (entry->second) _conflictMapping.Add(firstName, *std::exchange(entry->second, std::nullopt));
    if (_conflictMapping.Contains(name)) Log::Error("Dup key:{}", name);
    _conflictMapping.Add(name, std::move(indexes));
  }
  if (setItemCallback && !packs.empty()) setItemCallback(name, packs.front());
}

void HashCodeMappingList::SetAsConflict(std::string_view name) {
  const auto entry = _mapping.find(GetHashCode(name));
  // An unknown hash, or one that already clashes, is left as it is. Afterwards another name with
  // this hash is no longer found through it.
  if (entry != _mapping.end() && entry->second) _conflictMapping.Set(name, *std::exchange(entry->second, std::nullopt));
}

void HashCodeMappingList::ResizeMap(int capacity) {
  if (capacity > std::ssize(_mapping)) _mapping.reserve(capacity);
}

const HashCodeMappingList::PackIndexes* HashCodeMappingList::FindIndexes(std::string_view item) const {
  const auto entry = _mapping.find(GetHashCode(item));
  if (entry == _mapping.end()) return nullptr;
  return entry->second ? &*entry->second : _conflictMapping.Find(item);
}

std::optional<std::vector<std::string>> HashCodeMappingList::GetPack(std::string_view item) const {
  const PackIndexes* indexes = FindIndexes(item);
  if (!indexes) return std::nullopt;
  std::vector<std::string> packs;
  for (const int32_t index : *indexes) packs.push_back(At(_packs, index));
  return packs;
}

bool HashCodeMappingList::TryGetValue(std::string_view item, std::vector<std::string>& packs) const {
  packs = GetPack(item).value_or(std::vector<std::string>());
  // `packs` is empty both for a missing item and for one stored without packs; only this answer
  // tells them apart.
  return ContainsKey(item);
}

std::optional<HashCodeMappingInt> HashCodeMappingInt::Load(const std::string& path) {
  if (files::IsFile(path)) return FromBytes(files::Read(path));
  Console::Error::WriteLine("Zip index file not exist:" + path);
  return std::nullopt;
}

HashCodeMappingInt HashCodeMappingInt::FromBytes(ByteView bytes) {
  HashCodeMappingInt map;
  ByteReader reader(bytes);
  // An entry takes at least 8 bytes, 4 for the hash and 4 for the value, so 3 entries need 24. In
  // the second table an empty name still takes 8, for its length and its value.
  for (int left = reader.CheckCount(ReadInt(reader), 8); left > 0; --left) {
    // Read in a statement of its own, since C++ does not fix the order in which the arguments of
    // one call are evaluated.
    const int32_t hash = ReadInt(reader);
    map._mapping.Add(hash, ReadInt(reader));
  }
  for (int left = reader.CheckCount(ReadInt(reader), 8); left > 0; --left) {
    const int32_t length = ReadInt(reader);
    if (length > kMaxNameLength) Fail<FormatFailure>("An index holds a name of {} bytes", length);
    const std::string name = ReadString(reader, length);
    // Names that differ only outside ASCII are stored alike.
    map._conflictMapping.Set(name, ReadInt(reader));
  }
  return map;
}

void HashCodeMappingInt::Save(const std::string& path) const {
  ByteWriter writer;
  WriteInt(writer, static_cast<int32_t>(_mapping.size()));
  for (const auto& [hash, value] : _mapping) {
    WriteInt(writer, hash);
    WriteInt(writer, value);
  }
  WriteInt(writer, static_cast<int32_t>(_conflictMapping.size()));
  for (const auto& [name, value] : _conflictMapping) {
    if (GetBytes(name).size() > kMaxNameLength) Fail<RangeFailure>("The name {} is too long for an index", name);
    WriteString(writer, name);
    WriteInt(writer, value);
  }
  // The file is written last, so a name that is too long throws before anything at `path` is
  // touched.
  files::Write(path, writer.Data());
}

void HashCodeMappingInt::Add(std::string_view key, int32_t value) {
  if (!_tmpkey2name) Fail(" set after calling EndFill()");
  const int32_t hash = GetHashCode(key);
  const auto [holder, isNew] = _tmpkey2name->try_emplace(hash, key);
  if (isNew) {
    _mapping.Add(hash, value);
    return;
  }
  // On the first clash the holder's value leaves `_mapping` for the name table, so `Count` counts
  // no name twice. Putting "a" with 1 and then with 2 takes this path too: "a" moves over with 1,
  // and the next line sets it to 2.
  if (holder->second) _conflictMapping.Set(*std::exchange(holder->second, std::nullopt), Require(_mapping.Take(hash)));
  _conflictMapping.Set(key, value);
}

void HashCodeMappingInt::SetItem(std::string_view key, int32_t value) {
  if (!_tmpkey2name) Fail("Can't set after calling EndFill()");
  Add(key, value);
}

void HashCodeMappingInt::Clear() {
  _mapping.Clear();
  _conflictMapping.Clear();
  // A map that was closed by `EndFill` stays closed, so `Add` still throws after this.
  if (_tmpkey2name) _tmpkey2name->clear();
}

const int32_t* HashCodeMappingInt::Find(std::string_view key) const {
  const int32_t* value = _conflictMapping.Find(key);
  return value ? value : _mapping.Find(GetHashCode(key));
}

int32_t HashCodeMappingInt::Item(std::string_view key) const {
  const int32_t* value = Find(key);
  if (!value) Fail<KeyFailure>("Missing key: {}", key);
  return *value;
}

bool HashCodeMappingInt::TryGetValue(std::string_view key, int32_t& value) const {
  const int32_t* found = Find(key);
  value = found ? *found : 0;
  return found != nullptr;
}

}  // namespace quorvel
