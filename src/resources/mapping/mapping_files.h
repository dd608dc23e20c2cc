#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Which pack holds which resources: the record of "res_mapping.json". Also known as `InPackLoader::FileMapping`.
struct PackFileMapping {
  struct Item {
    std::string packName;
    std::vector<std::string> resourceNames;
  };

  /// Ends the binary form.
  static constexpr int32_t MAGIC_NUMBER = 123456789;

  /// None when the file is missing or unreadable.
  static std::optional<PackFileMapping> ReadJson(const std::string& path);
  /// A name that is listed again is logged and dropped, and so is an item left without names.
  static PackFileMapping Merge(std::span<const std::optional<PackFileMapping>> mappings);
  /// The binary form. `others` are the other records that fill the same table, since a name whose hash clashes with
  /// one of theirs must be kept in full too.
  Bytes ToBinary(std::span<const PackFileMapping> others = {}) const;

  std::vector<Item> items;
};

/// Which atlas holds which sprite. Also known as `InPackLoader::SpriteMapping`.
struct PackSpriteMapping {
  struct Item {
    std::string spriteName;
    std::string resourceName;
    /// In pixels of the atlas. The line form holds whole numbers only.
    std::array<float, 4> rect{};
    Vec4 border;
    Vec4 padding;
  };

  /// None when there is no file; a malformed line form throws.
  static std::optional<PackSpriteMapping> ReadFromFile(const std::string& path, bool isJson);
  /// The first item of a sprite name stays; the others are logged.
  static PackSpriteMapping Merge(std::span<const std::optional<PackSpriteMapping>> mappings);
  void WriteToFile(const std::string& path, bool isJson) const;

  std::vector<Item> items;
};

/// The folders of loose files that development builds read: the record of "distributed_rfile.json".
struct FileMapping {
  /// Relative to the data root; they may hold macro names.
  std::vector<std::string> directories;
};

void DescribeMappingFiles(reflect::Registry& types);

}  // namespace quorvel
