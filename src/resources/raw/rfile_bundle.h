#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"
#include "engine/platform/zip_writer.h"
#include "foundation/file_util.h"
#include "foundation/raw_bytes.h"

namespace quorvel {

class RFile;
class ZipReader;

/// One open zip pack of raw files.
class RFileBundle final : public Object {
 public:
  /// Takes the stream's file over. Entries are found through the index when there is a file at `indexPath`, else by
  /// name. Throws without a stream, and for a damaged archive or index.
  RFileBundle(const Ref<FileStream>& stream, std::string indexPath);
  ~RFileBundle() override;

  /// -1 when there is no such entry.
  int32_t GetEntryIndex(std::string_view name) const;
  bool Contains(std::string_view name) const { return GetEntryIndex(name) >= 0; }
  /// None when there is no such entry, and after a failure, which is logged.
  Ref<RFile> LoadRFile(const std::string& name);
  /// Reads one of this bundle's files again. A damaged entry and an unloaded bundle throw.
  void LoadRFile(RFile& file);
  /// The bytes that a file loaded by name and dropped at once would give, without making the file; none as that would
  /// give none, after the same log.
  std::optional<RawBytes> ReadBytes(std::string_view name) const;
  void Unload();

  // Changes are collected between `BeginUpdate` and `CommitUpdate`, which replaces the archive and its index.

  bool IsUpdating() const { return _update.has_value(); }
  void BeginUpdate();
  void CommitUpdate();
  /// Adds the stream's whole file, in place of any entry of that name. Throws without a stream.
  void Add(const Ref<FileStream>& stream, std::string_view name);
  /// Whether there was such an entry; false outside an update.
  bool Remove(std::string_view name);

 private:
  void Open(files::File file);
  /// A read that failed says that the pack is damaged, unless the bundle was unloaded under it. Logs nothing.
  void ReportDamage(const std::exception& failure) const;

  std::unique_ptr<ZipReader> _zipFile;
  std::string _indexPath;
  /// The new contents of each changed name; none for one that is removed.
  std::optional<StringMap<std::optional<ZipPayload>>> _update;
};

}  // namespace quorvel
