#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/files.h"
#include "engine/platform/zip_reader.h"
#include "resources/mapping/hash_code_mapping.h"

namespace quorvel {

/// An archive whose entries are found through the ".index" file beside it, without a look at their names. It closes as
/// it is destroyed, and its index goes with it, so it has no close of its own.
class ZipFileWithIndex final : public ZipReader {
 public:
  static constexpr std::string_view INDEX_EXT = ".index";

  static std::string IndexPathOf(std::string_view zipPath) { return std::string(zipPath).append(INDEX_EXT); }
  static void CreateIndexFile(const std::string& zipPath, const std::optional<std::string>& indexPath = std::nullopt);
  /// For every archive in the folder and below it.
  static void CreateZipIndexInDir(const std::string& dir);

  /// A damaged archive or index throws. A missing index is logged, and then no entry is found.
  explicit ZipFileWithIndex(const std::string& zipPath, const std::optional<std::string>& indexPath = std::nullopt);
  ZipFileWithIndex(files::File stream, const std::string& indexPath);

  /// The index of the entry of exactly this name, or -1. An index that places the name at an entry of another name
  /// (damaged, stale, or a name the pack lacks whose hash it shares) finds nothing, and logs an error.
  int32_t FindEntry(std::string_view name) const;

 private:
  std::optional<HashCodeMappingInt> _index;
};

}  // namespace quorvel
