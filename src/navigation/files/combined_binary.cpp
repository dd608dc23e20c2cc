/*
 * Reads and writes a file that starts with a fixed header, followed by a table of keyed entries
 * and then the blobs, with table and blobs at aligned positions. The reader takes in the table
 * when it opens and fetches each blob later into a buffer the caller owns. The writer collects
 * copies of the blobs and lays out the whole file in memory before anything reaches the disk.
 */
#include "navigation/files/combined_binary.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "foundation/file_util.h"
#include "foundation/string_hash.h"

namespace quorvel::nav::CombiendBinary {

// Both structs go to and from the file as raw bytes, so padding or a new field would change the
// format.
static_assert(sizeof(FirstHeader) == FirstHeader::ByteLength && sizeof(Header) == Header::ByteLength);

void FirstHeader::ReadStream(const FileStream& file) {
  *this = ByteReader(file.ReadRange(0, ByteLength)).Read<FirstHeader>();
}

bool CombinedBinaryReader::Open(std::string_view path) {
  if (MODIFY_TAG_2019_10_24a) {
    if (_file && Engine::IsEditor()) Log::Error("CombinedBinaryReader::Open fs is not null");
    Close();
  }
  const bool opened = Guarded([&] {
    try {
      _file = MODIFY_TAG_2019_10_24b ? FileUtil::SafeOpenRead(path) : MakeRef<FileStream>(path);
      // Thrown so that a null file takes the same way as an exception: a warning here, then on to
      // the outer guard.
      if (!_file) Fail<IoFailure>("cannot open {}", path);
    } catch (const Failure&) {
      Log::Warning("Open File Faild{}", path);
      throw;
    }
    ReadTable();
  });
  // A table that fails halfway leaves an open file and some entries; closing drops both.
  if (!opened) Close();
  return opened;
}

// The table is read in one piece: opening costs two reads whatever the count.
void CombinedBinaryReader::ReadTable() {
  _headers.Clear();
  _firstHeader.ReadStream(*_file);
  const int32_t count = _firstHeader.Count;
  // Align divides by this value, so it is checked before the first use.
  if (_firstHeader.MemAlign <= 0) Fail<FormatFailure>("{} has the alignment {}", _file->Path(), _firstHeader.MemAlign);
  if (count <= 0) return;
  // With an alignment of 64 and three entries this reads the 36 bytes from position 64.
  const Bytes entries =
      _file->ReadRange(_firstHeader.Align(FirstHeader::ByteLength), int64_t{count} * Header::ByteLength);
  ByteReader table(entries);
  for (int32_t i = 0; i < count; ++i) {
    Header header;
    header.ReadStream(table, int64_t{i} * Header::ByteLength);
    // The sum is taken in 64 bits because two large 32-bit values would overflow.
    if (header.Offset < 0 || header.Length < 0 || int64_t{header.Offset} + header.Length > _file->Size()) {
      Fail<FormatFailure>("entry {} of {} lies outside the file", header.Guid, _file->Path());
    }
    _headers.Add(header.Guid, header);
  }
}

void CombinedBinaryReader::Close() {
  _file = nullptr;
  _firstHeader = {};
  _headers.Clear();
}

bool CombinedBinaryReader::Contain(std::string_view name) const {
  return !name.empty() && _headers.Contains(StringHash(name));
}

std::optional<ByteView> CombinedBinaryReader::ReadData(int32_t key, Bytes& buffer) const {
  const Header* header = FindHeader(key);
  if (!header) return std::nullopt;
  // A failed read answers none rather than a partly filled buffer, which would pass for the blob.
  return GuardedOr(std::nullopt, [&]() -> std::optional<ByteView> {
    if (header->Offset < 0 || header->Length < 0 || int64_t{header->Offset} + header->Length > _file->Size()) {
      Fail<FormatFailure>("entry {} lies outside {}", key, _file->Path());
    }
    // A buffer of 1024 bytes stays as it is for a blob of 300, and the view covers just those 300.
    // Growing it may move the memory, so earlier views into it end here.
    if (std::ssize(buffer) < header->Length) buffer.resize(header->Length);
    const std::span<uint8_t> blob = std::span(buffer).first(header->Length);
    if (_file->ReadAt(header->Offset, blob) != blob.size())
      Fail<IoFailure>("{} ends inside entry {}", _file->Path(), key);
    return blob;
  });
}

std::optional<ByteView> CombinedBinaryReader::ReadData(std::string_view name, Bytes& buffer) const {
  return name.empty() ? std::nullopt : ReadData(StringHash(name), buffer);
}

bool CombiendBinaryWriter::AddData(std::string_view name, ByteView bytes) {
  return !name.empty() && AddData(StringHash(name), bytes);
}

bool CombiendBinaryWriter::Write(std::string_view path) const {
  return Guarded([&] {
    const FirstHeader first{.Count = _datas.Count()};
    ByteWriter file;
    // The position must not lie before the current end, as the difference becomes a byte count.
    const auto padTo = [&](int64_t position) { file.WriteBytes(Bytes(position - file.Size())); };
    first.WriteStream(file);

    int64_t entry = first.Align(FirstHeader::ByteLength);
    // Reserves the table, which the loop fills in as the offsets become known. With two entries it
    // spans 64 to 88 and the first blob starts at 128; if that has 100 bytes, the second starts at
    // 256.
    if (first.Count > 0) padTo(entry + int64_t{first.Count} * Header::ByteLength);
    for (const auto& [key, data] : _datas) {
      const Bytes& blob = data.bytes;
      padTo(first.Align(static_cast<int64_t>(file.Size())));
      // Offsets are stored in 32 bits, so this must come before the casts.
      if (file.Size() + blob.size() > INT32_MAX) Fail<RangeFailure>("{} would pass 2 GiB", path);
      Header{key, static_cast<int32_t>(file.Size()), static_cast<int32_t>(blob.size())}.WriteStream(file, entry);
      file.WriteBytes(blob);
      entry += Header::ByteLength;
    }
    files::Write(path, file.Data());
  });
}

}  // namespace quorvel::nav::CombiendBinary
