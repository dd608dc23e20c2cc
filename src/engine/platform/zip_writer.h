#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/files.h"

namespace quorvel {

class ZipReader;

/// The contents of one entry, ready to be written. Packing is the slow part, and any thread may do it.
struct ZipPayload {
  static constexpr int kStore = 0;
  static constexpr int kDefaultLevel = 6;

  /// Level 0 stores; 1 to 12 deflate, unless that would not make the bytes fewer.
  static ZipPayload Pack(std::span<const uint8_t> bytes, int level = kDefaultLevel);
  /// A local time, from seconds since 1970, in the format's own form; times before 1980 give its first day.
  static uint32_t LocalDate(int64_t seconds);

  std::vector<uint8_t> packed;
  uint64_t size = 0;
  uint32_t crc = 0;
  uint16_t method = 0;
  /// As `LocalDate` gives it; 0 stands for the fixed date.
  uint32_t date = 0;
};

/// Writes a zip archive of up to 4 GiB. Entries carry one fixed date unless given another, so equal input gives
/// equal bytes.
/// The archive takes its name in `Finish`; until then a file of that name is untouched and may be the one being
/// copied from, which is how an archive is updated. Every failure throws.
class ZipWriter {
 public:
  explicit ZipWriter(std::string path);
  /// Discards an unfinished archive.
  ~ZipWriter();

  void Add(std::string_view name, std::span<const uint8_t> bytes, int level = ZipPayload::kDefaultLevel);
  void Add(std::string_view name, std::string_view text, int level = ZipPayload::kDefaultLevel);
  void Add(std::string_view name, const ZipPayload& payload);
  /// Takes over an entry of another archive without unpacking it.
  void Copy(const ZipReader& archive, size_t index);
  void Finish();

 private:
  void Append(std::span<const uint8_t> bytes);

  std::string _path;
  /// The archive, unnamed until `Finish`.
  files::File _file;
  ByteWriter _directory;
  uint64_t _written = 0;
  uint64_t _count = 0;
};

}  // namespace quorvel
