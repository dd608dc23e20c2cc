/*
 * Unpacks a zip archive into a folder, either on the calling thread or with several workers. The
 * public calls turn a root and a mapping or prefix list into one placement function, which
 * RunAlone or RunWithWorkers hands to _UnzipOneFile for each file entry. That method turns
 * exceptions into text, and an empty text means success. A run begins at ErrorIndex and moves it,
 * so the field carries the resume point from one call to the next. Workers share the entry order,
 * an atomic cursor into it and the error text, which also serves as their stop signal.
 */
#include "launcher/unpack/unpacker.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <numeric>

#include "engine/base/system_failure.h"
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/path_tools.h"
#include "launcher/probes.h"
#include "launcher/unpack/entry_writer.h"

namespace quorvel {
namespace {

/// The unpack states tell from this text whether to try again on the main thread.
std::string FailureText(const std::exception& failure) {
  // Only a SystemFailure carries an error code, and any other exception gives its plain message.
  // EACCES and EPERM both put kAccessDenied in front, while a code such as 28 is appended as
  // "(error 28)".
  const auto* refused = dynamic_cast<const SystemFailure*>(&failure);
  if (!refused) return failure.what();
  if (refused->code == EACCES || refused->code == EPERM) {
    return fmt::format("{}: {}", Unpacker::kAccessDenied, failure.what());
  }
  return fmt::format("{} (error {})", failure.what(), refused->code);
}

/// A link in the output is replaced, so that an entry never lands where one leads.
std::string OwnPath(std::string_view folder, std::string_view name) {
  std::optional<std::string> path = files::OwnJoin(folder, name, files::Links::Remove);
  if (!path) Fail<IoFailure>("The name \"{}\" leaves the folder \"{}\"", name, folder);
  return std::move(*path);
}

// An empty mapping keeps the entry's own name, and a mapping that answers none passes the entry
// over. The returned function owns the root and the mapping, so it does not depend on the caller's
// arguments.
Unpacker::PathMapingCallback Below(std::string root, Unpacker::PathMapingCallback mapping) {
  return [root = std::move(root), mapping = std::move(mapping)](std::string_view name) -> std::optional<std::string> {
    const std::optional<std::string> output = mapping ? mapping(name) : std::string(name);
    if (!output) return std::nullopt;
    return OwnPath(root, *output);
  };
}

}  // namespace

std::string_view UnpackResultName(UnpackResult result) {
  constexpr std::array<std::string_view, 6> kNames{"None",  "Skip", "Normal", "ExceptionThrowed", "IOExceptionThrowd",
                                                   "Finish"};
  // The names stand in the order of the enum's values, so a new value needs its name at the same
  // place. A number past the table gives "?".
  const auto index = static_cast<size_t>(result);
  return index < kNames.size() ? kNames[index] : "?";
}

std::optional<std::string> SimpleMaping(std::string_view root, const UnpackPrefixes& prefixes, std::string_view name) {
  for (const auto& [inZip, output] : prefixes) {
    if (!name.starts_with(inZip)) continue;
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole output counts as
    // the start of a file name. With inZip "a/" and output "data/x_", the entry "a/b.txt" has
    // folderEnd 5 and becomes "x_b.txt" in "data/" below the root.
    const size_t folderEnd = output.rfind('/') + 1;
    return OwnPath(files::Join(root, output.substr(0, folderEnd)),
                   output.substr(folderEnd).append(name.substr(inZip.size())));
  }
  return std::nullopt;
}

UnpackResult Unpacker::Unpack(std::string to_path, PathMapingCallback mapping) {
  return RunAlone(Below(std::move(to_path), std::move(mapping)));
}

UnpackResult Unpacker::Unpack(std::string to_path, UnpackPrefixes prefixes) {
  return RunAlone(std::bind_front(&SimpleMaping, std::move(to_path), std::move(prefixes)));
}

UnpackResult Unpacker::UnpackWithMultiThreads(std::string to_path, PathMapingCallback mapping, int thread_count) {
  return RunWithWorkers(Below(std::move(to_path), std::move(mapping)), thread_count);
}

UnpackResult Unpacker::UnpackWithMultiThreads(std::string to_path, UnpackPrefixes prefixes, int thread_count) {
  return RunWithWorkers(std::bind_front(&SimpleMaping, std::move(to_path), std::move(prefixes)), thread_count);
}

// The cancellation and the error texts stay as they are. Without this call the next run starts
// from wherever the last one left ErrorIndex.
void Unpacker::Reset() {
  IsUnpacking = false;
  HandledCount = 0;
  ErrorIndex = 0;
}

// Answers a copy made under the lock, since a worker may replace the text at any moment.
std::string Unpacker::Error() const {
  const std::scoped_lock lock(_error_locker);
  return _error;
}

std::string Unpacker::ErrorDetail() const {
  const std::scoped_lock lock(_error_locker);
  return _errorDetail;
}

int32_t Unpacker::TestUnpackWithMultiThreads(int count, int error_index) {
  const auto start = std::chrono::steady_clock::now();
  Unpacker unpacker("f:/test.zip");
  unpacker.ErrorIndex = error_index;
  const UnpackResult result =
      unpacker.UnpackWithMultiThreads(fmt::format("e:/testunpack_multithreads_{}", count), PathMapingCallback(), count);
  const std::chrono::duration<double> cost = std::chrono::steady_clock::now() - start;
  const std::string error = unpacker.Error();
  Log::Info("start from:{} thread_count:{} cost time:{} result:{}{}", error_index, count, cost.count(),
            UnpackResultName(result), error);
  return error.empty() ? 0 : unpacker.ErrorIndex.load();
}

void Unpacker::SetError(std::string error) {
  const std::scoped_lock lock(_error_locker);
  _error = std::move(error);
}

std::string Unpacker::_UnzipOneFile(int index, const Placement& place, Bytes& buffer, MadeFolders& folders) {
  // Cancelling is noticed only here, between entries, and counts as a failure, so it ends the run.
  if (_cancelled) return "The unpacking was cancelled";
  const ZipEntryInfo& entry = _zipFile.Entries()[index];
  // Declared outside the try so that the handler can still log the path; it is empty there when
  // the placement itself threw.
  std::optional<std::string> path;
  try {
    if (!entry.IsDirectory()) path = place(entry.name);
    if (!path) return {};
    // The writer lives only as long as the loop, so when a piece throws, its destructor drops the
    // unfinished file before the handler below runs.
    for (EntryWriter writer(_zipFile, index, *path, buffer, &folders, ZipReader::kMostInMemory); !writer.IsDone();)
      writer.WritePiece();
    return {};
  } catch (const std::exception& failure) {
    Console::WriteLine("unpack error, outputFullPath={0}, ex={1}", path.value_or(""), failure.what());
    std::string text = FailureText(failure);
    // Set but not cleared here, so one worker's full disk is not hidden by another's different
    // failure; each run clears it at its start.
    if (DiskSpaceChecker::IsFullDiskFailure(failure)) _diskFull = true;
    const std::scoped_lock lock(_error_locker);
    _errorDetail = text;
    return text;
  }
}

UnpackResult Unpacker::RunAlone(const Placement& place) {
  SetError({});
  _diskFull = false;
  {
    const std::scoped_lock lock(_error_locker);
    _errorDetail.clear();
  }
  IsUnpacking = true;
  HandledCount = 0;
  const ScopeExit end([&] { IsUnpacking = false; });
  Bytes buffer;
  MadeFolders folders;
  // ErrorIndex is a public field, so a negative value is raised to 0.
  for (int index = std::max(0, ErrorIndex.load()); index < TotalCount(); ++index) {
    HandledCount = index;
    if (_zipFile.Entries()[index].IsDirectory()) continue;
    if (std::string failure = _UnzipOneFile(index, place, buffer, folders); !failure.empty()) {
      SetError(std::move(failure));
      return UnpackResult::ExceptionThrowed;
    }
    // The resume point stays one behind the entry just written. If entry 7 fails after 6 was
    // written, it is 5, and the next run writes 5 and 6 again before it reaches 7.
    ErrorIndex = std::max(0, index - 1);
  }
  return UnpackResult::None;
}

UnpackResult Unpacker::RunWithWorkers(const Placement& place, int workerCount) {
  // Workers stop as soon as the error text is not empty, so a text left from an earlier run would
  // end them before their first entry.
  SetError({});
  _diskFull = false;
  IsUnpacking = true;
  // Progress counts on from the resume point: a run that starts at 40 shows 40, then one more for
  // each entry finished, folders and passed-over entries included.
  HandledCount = ErrorIndex = std::max(0, ErrorIndex.load());
  const ScopeExit end([&] { IsUnpacking = false; });
  // A worker that never gets to take an entry leaves the resume point, not the first entry, as its slot.
  HandlingIndexs.assign(std::max(1, workerCount), ErrorIndex);
  try {
    // The large entries go first, the largest first, so that no worker is left with one at the end while the others
    // wait; the rest follow in the archive's order.
    std::vector<int> order(std::max(0, TotalCount() - ErrorIndex));
    std::iota(order.begin(), order.end(), ErrorIndex.load());
    const auto large = [&](int index) { return _zipFile.Entries()[index].size > kLargeEntry; };
    // Both steps are stable, so equal sizes and the small entries keep the archive's order.
    // Entries 0 to 3 with 1 and 3 large, and 3 the larger, are taken as 3, 1, 0, 2.
    const auto smallStart = std::stable_partition(order.begin(), order.end(), large);
    std::stable_sort(order.begin(), smallStart,
                     [&](int a, int b) { return _zipFile.Entries()[a].size > _zipFile.Entries()[b].size; });
    std::atomic<size_t> next = 0;
    // Declared after `order` and `next`, so it is destroyed first, and its destructor joins the
    // threads while what they refer to still exists. Past this try block no worker is running, and
    // the error and the slots can be read as final.
    std::vector<std::jthread> workers;
    for (int worker = 0; worker < std::ssize(HandlingIndexs); ++worker) {
      try {
        // `worker` is captured by value because the loop changes it while the thread starts.
        workers.emplace_back([&, worker] { UnpackItemsThreadFunction(place, order, next, worker); });
      } catch (const std::exception& failure) {
        // Those already started stop after the entry in hand, before the threads are joined.
        SetError(failure.what());
        break;
      }
    }
  } catch (const std::exception& failure) {
    SetError(failure.what());
  }
  if (Error().empty()) {
    // Past the last entry, whatever each worker took on its way out, so a run that is not reset does nothing.
    ErrorIndex = TotalCount();
    return UnpackResult::None;
  }

  // Each worker finishes an entry before it takes the next, and every large entry is taken before the rest, so
  // everything below the lowest one in hand is done.
  const int lowest = std::ranges::min(HandlingIndexs);
  Log::Info("发生错误，当前各个进程的进度:{}, 下次启动位置：{}", fmt::join(HandlingIndexs, ","), lowest);
  ErrorIndex = std::max(0, lowest);
  return UnpackResult::ExceptionThrowed;
}

void Unpacker::UnpackItemsThreadFunction(const Placement& place, std::span<const int> order, std::atomic<size_t>& next,
                                         int worker) {
  // Each worker writes only its own slot, and the vector keeps its size during the run, so the
  // slots need no lock and the reference stays valid.
  int& handlingIndex = HandlingIndexs[worker];
  Bytes buffer;
  MadeFolders folders;
  while (Error().empty()) {
    // The atomic step gives each position to one worker only. The cursor may run past the end,
    // once for each worker that finds nothing left.
    const size_t taken = next++;
    handlingIndex = taken < order.size() ? order[taken] : -1;
    if (handlingIndex < 0) return;
    const int index = handlingIndex;
    if (const std::string failure = _UnzipOneFile(index, place, buffer, folders); !failure.empty()) {
      return SetError(fmt::format("ExceptionThrowed thread_index:{} 错误的entry_index:{} {}  {}", worker, index,
                                  _zipFile.Entries()[index].name, failure));
    }
    ++HandledCount;
  }
}

std::optional<std::string> Unpacker::GetTextInFile(std::string_view path_in_zip) {
  const std::string temporary = files::Join(PathTools::DownloadTempPath(), "tmp_unpack_file");
  // Removed first, so that a file left by an earlier call is not taken for the answer when no
  // entry matches.
  FileUtil::SafeDelete(temporary);
  // Each matching entry is written to the same path and replaces the one before, so the last match
  // remains.
  const UnpackResult result = RunAlone(
      [&](std::string_view name) { return name.starts_with(path_in_zip) ? std::optional(temporary) : std::nullopt; });
  if (result != UnpackResult::None) {
    Console::Error::WriteLine("{} cannot be read from the package {}: {}", path_in_zip, _zipFile.Path(), ErrorDetail());
  }
  if (result != UnpackResult::None || !files::IsFile(temporary)) return std::nullopt;
  const ScopeExit remove([&] { FileUtil::SafeDelete(temporary); });
  return files::ReadText(temporary);
}

}  // namespace quorvel
