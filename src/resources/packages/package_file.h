#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "foundation/raw_bytes.h"

namespace quorvel {

/// Where one file lies. The index stores it as it lies in memory.
struct PackageFileInfo {
  /// The data file's position in the index's list.
  int32_t packageIndex = 0;
  int32_t offset = 0;
  int32_t length = 0;
};

/// Reads one index and the data files that it names, which hold many small files back to back, uncompressed.
/// Nothing stays open between reads. Main thread only.
class PackageFile {
 public:
  static constexpr int32_t ALIGN = 64;
  static constexpr std::string_view INDEX = "ipkg";
  static constexpr std::string_view INDEX_PATTERN = "*.ipkg";
  static constexpr std::string_view PACKAGE = "pkg";
  static constexpr std::string_view PACKAGE_FILE = "PackageFile";

  static std::string GetIndexPath(std::string_view root, std::string_view name);
  static std::string GetPackageName(std::string_view name, int32_t index);
  /// The first multiple of `ALIGN` from `index` on.
  static int64_t Align(int64_t index) { return (index + ALIGN - 1) / ALIGN * ALIGN; }

  /// Reads the index. When it is missing or damaged that is logged, and the entries before the damage stay.
  PackageFile(std::string root, std::string name);

  /// None for an unknown name, and after a failure, which is logged.
  std::optional<RawBytes> ReadBytes(std::string_view fileName) const;
  /// By the exact path, else by its hash; null when neither is there.
  const PackageFileInfo* GetFileInfo(std::string_view name) const;
  const PackageFileInfo* GetFileInfo(int32_t hash) const;
  /// None for an index outside the list, and for a data file whose name leaves the index's folder.
  std::optional<std::string> GetPackagePath(int32_t index) const;

 private:
  void ReadIndex(ByteView bytes);
  RawBytes Read(const PackageFileInfo& info) const;

  /// The paths whose hash another one shares; the others are known by hash alone.
  StringMap<PackageFileInfo> strInfo;
  std::unordered_map<int32_t, PackageFileInfo> hashInfo;
  std::vector<std::optional<std::string>> packageNames;
  std::string _root;
  std::string _name;
};

void DescribePackageFileInfo(reflect::Registry& types);

}  // namespace quorvel
