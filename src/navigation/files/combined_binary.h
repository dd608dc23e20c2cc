#pragma once

#include <array>
#include <optional>

#include "engine/base/bytes.h"
#include "engine/base/lifetime/ref.h"
#include "engine/base/ordered_map.h"

// One file of many blobs, each under a 32-bit key; see docs/formats/navigation.md.

namespace quorvel {
class FileStream;
}

namespace quorvel::nav::CombiendBinary {

struct FirstHeader {
  static constexpr int32_t ALIGN = 64;
  static constexpr int ByteLength = 32;

  /// The first multiple of `MemAlign` at or after `position`.
  int64_t Align(int64_t position) const { return (position + MemAlign - 1) / MemAlign * MemAlign; }

  /// The header lies at the start of the file; throws when the file is shorter.
  void ReadStream(const FileStream& file);
  /// Appends the header.
  void WriteStream(ByteWriter& file) const { file.Write<FirstHeader>(*this); }

  int32_t MemAlign = ALIGN;
  int32_t Count = 0;
  std::array<int32_t, 6> reserved{};
};

struct Header {
  static constexpr int ByteLength = 12;

  /// The entry at `offset` of the table; throws past its end.
  void ReadStream(ByteReader& table, int64_t offset) {
    table.Seek(offset);
    *this = table.Read<Header>();
  }
  void WriteStream(ByteWriter& file, int64_t offset) const { file.WriteAt<Header>(offset, *this); }

  int32_t Guid = 0;
  int32_t Offset = 0;
  int32_t Length = 0;
};

/// Reads the table when it opens, and each blob when it is asked for. Failures are logged.
class CombinedBinaryReader {
 public:
  /// `Open` first closes a file that the reader still holds; off, that file goes only when the new one replaces it.
  static inline bool MODIFY_TAG_2019_10_24a = true;
  /// `Open` goes through `FileUtil::SafeOpenRead`; off, it opens the path directly.
  static inline bool MODIFY_TAG_2019_10_24b = true;

  bool Open(std::string_view path);
  void Close();

  const Header* FindHeader(int32_t key) const { return _headers.Find(key); }
  bool Contain(std::string_view name) const;

  /// The blob, in the first bytes of `buffer`, which only ever grows. None for an unknown key or a failed read.
  std::optional<ByteView> ReadData(int32_t key, Bytes& buffer) const;
  std::optional<ByteView> ReadData(std::string_view name, Bytes& buffer) const;

 private:
  void ReadTable();

  Ref<FileStream> _file;
  FirstHeader _firstHeader;
  OrderedMap<int32_t, Header> _headers;
};

/// A blob waiting to be written. Entries keep no names: a name is stored as its hash.
struct WriteDataInfo {
  Bytes bytes;
};

class CombiendBinaryWriter {
 public:
  /// False when the key is taken, or the name is empty.
  bool AddData(int32_t key, ByteView bytes) { return _datas.TryAdd(key, {{bytes.begin(), bytes.end()}}); }
  bool AddData(std::string_view name, ByteView bytes);

  /// A failure is logged and leaves an earlier file as it was.
  bool Write(std::string_view path) const;

 private:
  OrderedMap<int32_t, WriteDataInfo> _datas;
};

}  // namespace quorvel::nav::CombiendBinary
