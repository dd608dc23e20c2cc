#include "engine/platform/zip_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <ctime>

#include "engine/base/failure.h"
#include "engine/platform/zip_format.h"
#include "engine/platform/zip_reader.h"

namespace quorvel {
namespace {

constexpr uint16_t kNeededVersion = 20;
constexpr uint16_t kWideVersion = 45;
/// Says that the attributes are Unix modes; without it some programs ignore the UTF-8 flag.
constexpr uint16_t kMadeOnUnix = 3 << 8 | kNeededVersion;
constexpr uint32_t kFileMode = 0100644u << 16;
constexpr uint32_t kFolderMode = 040755u << 16;
/// The format's first day, 1980-01-01.
constexpr uint32_t kFixedDate = (1 << 5 | 1) << 16;

/// Empty unless deflating makes the bytes fewer.
Bytes Deflate(ByteView bytes, int level) {
  // Making a compressor costs more than packing a small file, so each thread keeps its last one.
  thread_local std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> deflater(
      nullptr, &libdeflate_free_compressor);
  thread_local int deflaterLevel = 0;
  if (std::exchange(deflaterLevel, level) != level) deflater.reset(libdeflate_alloc_compressor(level));
  if (!deflater) Fail<RangeFailure>("There is no compression level {}", level);
  Bytes packed(bytes.size() - 1);
  packed.resize(libdeflate_deflate_compress(deflater.get(), bytes.data(), bytes.size(), packed.data(), packed.size()));
  return packed;
}

/// The fields that an entry's own header and its place in the directory have in common.
void WriteSharedFields(ByteWriter& writer, std::string_view name, const ZipPayload& payload) {
  writer.Write<uint16_t>(kNeededVersion);
  writer.Write<uint16_t>(zip::kUtf8Flag);
  writer.Write<uint16_t>(payload.method);
  writer.Write<uint32_t>(payload.date ? payload.date : kFixedDate);
  writer.Write<uint32_t>(payload.crc);
  writer.Write<uint32_t>(payload.packed.size());
  writer.Write<uint32_t>(payload.size);
  writer.Write<uint16_t>(name.size());
  writer.Write<uint16_t>(0);  // no extra fields
}

/// Needed only for more entries than the plain end record can count.
void WriteWideEnd(ByteWriter& writer, uint64_t count, uint64_t size, uint64_t offset) {
  writer.Write<uint32_t>(zip::kWideEnd);
  writer.Write<uint64_t>(zip::kWideEndSize - 12);
  writer.Write<std::array<uint16_t, 2>>({kWideVersion, kWideVersion});
  writer.Write<uint64_t>(0);  // disk numbers
  writer.Write<std::array<uint64_t, 4>>({count, count, size, offset});
  writer.Write<uint32_t>(zip::kWideEndLocator);
  writer.Write<uint32_t>(0);
  writer.Write<uint64_t>(offset + size);
  writer.Write<uint32_t>(1);  // disks in all
}

}  // namespace

uint32_t ZipPayload::LocalDate(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&time, &local) || local.tm_year < 80) return kFixedDate;
  const auto day = static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  const auto clock = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return day << 16 | clock;
}

ZipPayload ZipPayload::Pack(std::span<const uint8_t> bytes, int level) {
  ZipPayload payload{.size = bytes.size()};
  if (bytes.empty()) return payload;
  payload.crc = libdeflate_crc32(0, bytes.data(), bytes.size());
  if (level != kStore && bytes.size() > 1) payload.packed = Deflate(bytes, level);
  payload.method = payload.packed.empty() ? zip::kStored : zip::kDeflated;
  if (payload.packed.empty()) payload.packed.assign(bytes.begin(), bytes.end());
  return payload;
}

ZipWriter::ZipWriter(std::string path) : _path(std::move(path)) {
  if (const std::string folder = files::Parent(_path); !folder.empty()) files::CreateFolder(folder);
  // Never in place: the archive that it replaces may be the one that it copies from.
  _file = files::ReplacingFile(_path);
}

ZipWriter::~ZipWriter() { _file.Drop(); }

void ZipWriter::Add(std::string_view name, std::span<const uint8_t> bytes, int level) {
  Add(name, ZipPayload::Pack(bytes, level));
}

void ZipWriter::Add(std::string_view name, std::string_view text, int level) { Add(name, AsBytes(text), level); }

void ZipWriter::Add(std::string_view name, const ZipPayload& payload) {
  if (name.size() > UINT16_MAX || payload.size >= UINT32_MAX) Fail<RangeFailure>("Entry {} is too large", name);
  const uint64_t offset = _written;
  ByteWriter header;
  header.Write<uint32_t>(zip::kLocalHeader);
  WriteSharedFields(header, name, payload);
  header.WriteText(name);
  Append(header.Data());
  Append(payload.packed);

  _directory.Write<uint32_t>(zip::kDirectoryHeader);
  _directory.Write<uint16_t>(kMadeOnUnix);
  WriteSharedFields(_directory, name, payload);
  _directory.Write<std::array<uint16_t, 3>>({});  // comment size, disk number, inner attributes
  _directory.Write<uint32_t>(name.ends_with('/') ? kFolderMode : kFileMode);
  _directory.Write<uint32_t>(offset);
  _directory.WriteText(name);
  ++_count;
}

void ZipWriter::Copy(const ZipReader& archive, size_t index) {
  const ZipEntryInfo& entry = At(archive.Entries(), static_cast<int64_t>(index));
  Add(entry.name, ZipPayload{archive.ReadPacked(index), entry.size, entry.crc, entry.method});
}

void ZipWriter::Finish() {
  const uint64_t size = _directory.Size();
  const auto shortCount = static_cast<uint16_t>(std::min<uint64_t>(_count, UINT16_MAX));
  if (shortCount == UINT16_MAX) WriteWideEnd(_directory, _count, size, _written);
  _directory.Write<uint32_t>(zip::kEnd);
  _directory.Write<std::array<uint16_t, 4>>({0, 0, shortCount, shortCount});
  _directory.Write<uint32_t>(size);
  _directory.Write<uint32_t>(_written);
  _directory.Write<uint16_t>(0);  // no comment
  Append(_directory.Take());
  _file.Close();
}

void ZipWriter::Append(std::span<const uint8_t> bytes) {
  if (_written + bytes.size() >= UINT32_MAX) Fail<RangeFailure>("{} would pass 4 GiB", _path);
  _file.Write(bytes);
  _written += bytes.size();
}

}  // namespace quorvel
