#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/ordered_map.h"
#include "resources/mapping/mapping_file_form.h"

// These maps find a name by its hash, and keep the text only of names whose hashes clash. So a name that was never
// put in finds the entry of another that has its hash. They are filled once, closed by `EndFill`, and then only read.

namespace quorvel {

/// What the two maps to packs share: the list of pack names and the tables of the fill phase.
class HashCodeMappingBase {
 public:
  static int32_t GetHashCode(std::string_view text);

  void EndFill();

 protected:
  /// The pack's position in `_packs`, appended when it is new.
  int32_t IndexOfPack(std::string_view pack);

  std::vector<std::string> _packs;
  StringMap<int32_t> _tmpPacks;
  /// The first name that was met with each hash.
  std::unordered_map<int32_t, std::string> _tmpitems;
};

/// From a resource name to the pack that holds it.
class HashCodeMapping : public HashCodeMappingBase {
 public:
  /// Whether the marker file asks the loaders to read their JSON mapping files in place of the binary ones.
  static bool UseJsonMapping();

  /// Throws for a name that was put before, and for one whose hash `SetItemHash` stored.
  void SetItem(std::string_view name, std::string_view pack);
  /// Replaces whatever the hash held.
  void SetItemHash(int32_t itemHash, std::string_view pack);
  void Resize(int capacity);

  /// The pack's name, or null.
  const std::string* GetPack(std::string_view name) const;
  bool ContainsKey(std::string_view name) const { return GetPack(name) != nullptr; }
  bool TryGetValue(std::string_view name, std::string& pack) const;
  int GetMappinSize() const { return static_cast<int>(_mapping.size()); }

 private:
  static constexpr int32_t kClash = -2;

  std::unordered_map<int32_t, int32_t> _mapping;
  StringMap<int32_t> _conflictMapping;
};

/// From an asset name to the packs that it needs.
class HashCodeMappingList : public HashCodeMappingBase {
 public:
  using PackIndexes = std::vector<int32_t>;
  /// A hash without a list is one that clashes.
  using HashTable = std::unordered_map<int32_t, std::optional<PackIndexes>>;

  /// Throws for a name that was put before.
  void SetItem(std::string_view name, std::span<const std::string> packs);
  /// Files the list of the name's hash under the full name, and marks the hash as clashing.
  void SetAsConflict(std::string_view name);
  void ResizeMap(int capacity);

  std::optional<std::vector<std::string>> GetPack(std::string_view item) const;
  bool ContainsKey(std::string_view item) const { return FindIndexes(item) != nullptr; }
  bool TryGetValue(std::string_view item, std::vector<std::string>& packs) const;

  /// The tables themselves, for a reader that fills them from a file.
  HashTable& Mapping() { return _mapping; }
  std::vector<std::string>& Packs() { return _packs; }
  StringMap<PackIndexes>& ConflictMapping() { return _conflictMapping; }

  /// Told the name and its first pack after each `SetItem` that has one.
  std::function<void(std::string_view, std::string_view)> setItemCallback;

 private:
  const PackIndexes* FindIndexes(std::string_view item) const;

  HashTable _mapping;
  StringMap<PackIndexes> _conflictMapping;
};

/// From the name of a zip entry to its index. Saved, it is the ".index" file beside a pack, written and read with the
/// pieces of `MappingFileForm`.
class HashCodeMappingInt : public MappingFileForm {
 public:
  /// The longest clashing name that a file may hold, in bytes.
  static constexpr int kMaxNameLength = 2048;

  /// None, after an error line, when there is no file. A damaged file throws.
  static std::optional<HashCodeMappingInt> Load(const std::string& path);
  static HashCodeMappingInt FromBytes(ByteView bytes);
  void Save(const std::string& path) const;

  static int32_t GetHashCode(std::string_view text) { return HashCodeMappingBase::GetHashCode(text); }

  /// A name that is put twice keeps the later value. Both throw after `EndFill`.
  void Add(std::string_view key, int32_t value);
  void SetItem(std::string_view key, int32_t value);
  void EndFill() { _tmpkey2name.reset(); }
  void Clear();

  /// Throws for a missing name.
  int32_t Item(std::string_view key) const;
  /// `value` is 0 for a missing name.
  bool TryGetValue(std::string_view key, int32_t& value) const;
  bool ContainsKey(std::string_view item) const { return Find(item) != nullptr; }
  int Count() const { return _mapping.Count() + _conflictMapping.Count(); }

 private:
  const int32_t* Find(std::string_view key) const;

  OrderedMap<int32_t, int32_t> _mapping;
  StringMap<int32_t> _conflictMapping;
  /// The name that holds each hash, or none once it has clashed. The table itself goes with `EndFill`.
  std::optional<std::unordered_map<int32_t, std::optional<std::string>>> _tmpkey2name{std::in_place};
};

}  // namespace quorvel
