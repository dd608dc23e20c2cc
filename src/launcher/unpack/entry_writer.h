#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_set>

#include "engine/base/files.h"
#include "engine/platform/zip_reader.h"

namespace quorvel {

/// The folders that a run of writers on one thread has made, so that each is made once.
class MadeFolders {
 public:
  /// Makes the folder and those above it, unless this made it before.
  void Make(const std::string& folder);
  /// The folder is made again next time, as it has gone.
  void Forget(const std::string& folder) { _made.erase(folder); }

 private:
  std::unordered_set<std::string> _made;
};

/// Writes one entry of an archive, piece by piece, as a file that takes its name only once it is whole (a
/// `files::ReplacingFile`). Failures throw.
class EntryWriter {
 public:
  /// An entry up to this size is inflated in one step into `buffer`, which is much faster than a stream.
  static constexpr size_t kPieceSize = 4 << 20;

  /// `buffer` grows as needed and may serve one writer after another, and so may `folders`, which remembers the
  /// folders made; without it each writer makes its folder. An entry larger than `kPieceSize` and no larger than
  /// `wholeUpTo` (at most `ZipReader::kMostInMemory`) is also inflated in one step, into a buffer of its size, so
  /// one piece may take as long as the entry; a larger one streams.
  EntryWriter(const ZipReader& archive, size_t index, std::string outputFullPath, Bytes& buffer,
              MadeFolders* folders = nullptr, uint64_t wholeUpTo = kPieceSize);

  EntryWriter(const EntryWriter&) = delete;
  EntryWriter& operator=(const EntryWriter&) = delete;
  /// An entry left unfinished, by a failure or by an unpack that stops on its way, never takes the old file's place.
  ~EntryWriter() { _file.Drop(); }

  bool IsDone() const { return !_file; }
  /// Answers the bytes written.
  size_t WritePiece();

 private:
  const ZipReader& _archive;
  const size_t _index;
  const std::string _path;
  std::span<uint8_t> _piece;
  std::optional<ZipEntryStream> _stream;
  files::File _file;
};

}  // namespace quorvel
