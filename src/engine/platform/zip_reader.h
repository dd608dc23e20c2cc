#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

namespace files {
class File;
}

/// One entry as the archive's directory lists it.
struct ZipEntryInfo {
  /// Points into the reader, and lives as long as it does.
  std::string_view name;
  uint64_t size = 0;
  uint64_t packedSize = 0;
  /// Where the entry's local header starts.
  uint64_t offset = 0;
  uint32_t crc = 0;
  uint16_t method = 0;
  bool encrypted = false;

  bool IsDirectory() const { return name.ends_with('/'); }
  bool IsDeflated() const { return method == 8; }
};

class ZipReader;

/// Reads one entry piece by piece, for entries too large to hold. It must not outlive its reader.
class ZipEntryStream {
 public:
  ZipEntryStream(const ZipReader& archive, size_t index);
  ZipEntryStream(ZipEntryStream&&) noexcept;
  ~ZipEntryStream();

  /// Fills `into` unless the entry ends first, and answers the count. Throws when the entry is damaged.
  size_t Read(std::span<uint8_t> into);

 private:
  struct State;
  std::unique_ptr<State> _state;
};

/// An open zip archive (zip64 too) of stored and deflated entries. Any number of threads may read it at once.
/// Opening reads the directory in one piece and copies no name. Every read is held against the entry's size and CRC.
class ZipReader {
 public:
  /// A read into memory that this reader allocates refuses an entry larger than this; a larger one goes to its file
  /// through `Open`, piece by piece. A few kilobytes of deflated bytes can honestly state a gigabyte.
  static constexpr uint64_t kMostInMemory = 256 << 20;

  /// Throws when the file cannot be opened or is no archive.
  explicit ZipReader(const std::string& path);
  explicit ZipReader(files::File file);
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  virtual ~ZipReader();

  const std::string& Path() const;
  /// In the archive's order; an entry's position here is its index.
  std::span<const ZipEntryInfo> Entries() const;
  /// The index of the first entry of exactly this name, or -1. The first call builds the table of names.
  int32_t Find(std::string_view name) const;

  /// Reads a whole entry into the start of `into`, which must hold its size, and answers that size.
  size_t Read(size_t index, std::span<uint8_t> into) const;
  /// Throws `RangeFailure`, before allocating, for an entry larger than `kMostInMemory`.
  std::vector<uint8_t> Read(size_t index) const;
  /// The entry's bytes as the archive holds them.
  std::vector<uint8_t> ReadPacked(size_t index) const;
  ZipEntryStream Open(size_t index) const { return {*this, index}; }

 private:
  friend class ZipEntryStream;
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace quorvel
