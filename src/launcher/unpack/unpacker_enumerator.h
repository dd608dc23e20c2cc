#pragma once

#include <chrono>
#include <string>

#include "engine/scene/routine.h"
#include "launcher/unpack/unpacker.h"

namespace quorvel {

/// Unpacks an archive on the main thread, a slice in each frame.
class UnpackerEnumerator {
 public:
  UnpackerEnumerator(std::string zipPath, UnpackPrefixes prefixes)
      : _zipPath(std::move(zipPath)), _prefixes(std::move(prefixes)) {}

  /// Fails only when the archive cannot be opened. An entry that fails is tried again behind a box, without end.
  /// Runs once and has no reset: a routine is not started over, so another pass takes a new enumerator.
  Routine Run();

  /// Entries started, and entries in all; both 0 before the run.
  int ProcessFileCount() const { return _index; }
  int TotalFileCount() const { return _total; }
  const std::string& CurrentFileName() const { return _currentFileName; }
  /// In bytes.
  int64_t GetProcessSize() const { return _processSize; }
  int64_t GetTotalSize() const { return _totalSize; }
  /// Whether the entry handled last has failed.
  bool OccurError() const { return _unpackStatus != UnpackResult::None; }
  /// None for an entry that is passed over; throws for one that leaves its folder.
  std::optional<std::string> GetOutputName(std::string_view name) const { return SimpleMaping({}, _prefixes, name); }
  static std::string DefaultPathMappingCallback(std::string_view path_in_zip) { return std::string(path_in_zip); }

 private:
  Routine UnpackOneFile(const ZipReader& archive, int index);
  /// Counts the entries and their bytes.
  void CollectUnpackItems(const ZipReader& archive);

  std::string _zipPath;
  UnpackPrefixes _prefixes;
  int _index = 0;
  int _total = 0;
  int64_t _processSize = 0;
  int64_t _totalSize = 0;
  std::string _currentFileName;
  UnpackResult _unpackStatus = UnpackResult::None;
  /// Whether the entry handled last failed for want of room on the disk.
  bool _diskFull = false;
  Bytes _buffer;
  std::chrono::steady_clock::time_point _sliceEnd;
};

}  // namespace quorvel
