#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/platform/zip_reader.h"

namespace quorvel {

class MadeFolders;

enum class UnpackResult : uint16_t { None, Skip, Normal, ExceptionThrowed, IOExceptionThrowd, Finish };
std::string_view UnpackResultName(UnpackResult result);

/// Sends the entries whose names start with `inZip` to `output`, followed by the rest of the name.
struct UnpackPrefix {
  std::string inZip;
  std::string output;
};
using UnpackPrefixes = std::vector<UnpackPrefix>;

/// Where the first matching prefix sends an entry, or none. `root` and the outputs are trusted; throws when the rest
/// of the name leaves the output's folder. A link on the way below the output's folder is removed.
std::optional<std::string> SimpleMaping(std::string_view root, const UnpackPrefixes& prefixes, std::string_view name);

/// Unpacks an archive in one blocking call. A run starts at `ErrorIndex`, so the one after a failure resumes.
/// One run at a time; other threads may watch the atomic fields and `Error`.
class Unpacker {
 public:
  /// An entry's path below the root, or none to pass it over.
  using PathMapingCallback = std::function<std::optional<std::string>(std::string_view)>;

  /// What the text of an access-denied failure contains.
  static constexpr std::string_view kAccessDenied = "System.UnauthorizedAccessException";

  /// Throws when the archive cannot be opened.
  explicit Unpacker(const std::string& zipPath) : _zipFile(zipPath) {}

  UnpackResult Unpack(std::string to_path, PathMapingCallback mapping = {});
  UnpackResult Unpack(std::string to_path, UnpackPrefixes prefixes);
  UnpackResult UnpackWithMultiThreads(std::string to_path, PathMapingCallback mapping, int thread_count);
  UnpackResult UnpackWithMultiThreads(std::string to_path, UnpackPrefixes prefixes, int thread_count);
  void Reset();
  // Folders are made through `PathTools::MakeSureDirs`, which every caller already uses, so there is no copy here.
  /// Any thread: this run and every later one fail after the entries in hand.
  void Cancel() { _cancelled = true; }

  /// The text of the last entry whose name starts with `path_in_zip`, or none.
  std::optional<std::string> GetTextInFile(std::string_view path_in_zip);

  bool HasEntry(std::string_view name) const { return _zipFile.Find(name) >= 0; }
  int TotalCount() const { return std::ssize(_zipFile.Entries()); }
  /// Why the last run failed; empty when it did not.
  std::string Error() const;
  /// Why the entry write that failed last did so.
  std::string ErrorDetail() const;
  /// Whether the last run failed because the disk had no room for an entry.
  bool WasDiskFull() const { return _diskFull; }

  /// A timing run for developers over a fixed archive; answers where the next run would start after a failure.
  static int32_t TestUnpackWithMultiThreads(int count, int error_index);

  std::atomic<bool> IsUnpacking = false;
  std::atomic<int> HandledCount = 0;
  std::atomic<int> ErrorIndex = 0;
  /// After a run with workers: the entry that each took last, -1 for one that found none left.
  std::vector<int> HandlingIndexs;

 private:
  /// From an entry's name to its checked, full path.
  using Placement = PathMapingCallback;
  /// Workers take entries larger than this first.
  static constexpr uint64_t kLargeEntry = 1 << 20;

  UnpackResult RunAlone(const Placement& place);
  UnpackResult RunWithWorkers(const Placement& place, int workerCount);
  /// Takes the entries of `order` from `next` on, one at a time, until they run out or a run fails.
  void UnpackItemsThreadFunction(const Placement& place, std::span<const int> order, std::atomic<size_t>& next,
                                 int worker);
  /// Answers the failure's text, or nothing.
  std::string _UnzipOneFile(int index, const Placement& place, Bytes& buffer, MadeFolders& folders);
  void SetError(std::string error);

  const ZipReader _zipFile;
  std::atomic<bool> _cancelled = false;
  std::atomic<bool> _diskFull = false;
  mutable std::mutex _error_locker;
  std::string _error;
  std::string _errorDetail;
};

}  // namespace quorvel
