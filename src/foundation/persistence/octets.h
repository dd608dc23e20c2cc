#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/base/math/math.h"

// Little-endian streams without tags or names: a record's reader must take the fields that its writer put.

namespace quorvel {

class IOctetsWriter {
 public:
  virtual ~IOctetsWriter() = default;

  /// The argument's type decides the width.
  template <class T>
  requires std::is_arithmetic_v<T>
  void Write(T value) { Put({reinterpret_cast<const uint8_t*>(&value), sizeof(T)}); }
  void Write2(int32_t value) { Write(value); }
  /// As UTF-8; a surrogate throws.
  void Write(char16_t character);
  /// A self-counting size, then, unless the text is empty, its 7-bit length and its bytes. Malformed text throws.
  void Write(std::string_view text);

  virtual int64_t Position() const = 0;
  /// After patching, seek to the end again.
  virtual void Seek(int64_t pos) = 0;

 protected:
  virtual void Put(ByteView bytes) = 0;
};

/// Every read but `ReadBytes` throws a `FormatFailure` when too few bytes are left.
class IOctetsReader {
 public:
  virtual ~IOctetsReader() = default;

  bool ReadBoolean() { return Source().Read<bool>(); }
  uint8_t ReadByte() { return Source().Read<uint8_t>(); }
  int8_t ReadSByte() { return Source().Read<int8_t>(); }
  int16_t ReadInt16() { return Source().Read<int16_t>(); }
  uint16_t ReadUInt16() { return Source().Read<uint16_t>(); }
  int32_t ReadInt32() { return Source().Read<int32_t>(); }
  int32_t Read2Int32() { return ReadInt32(); }
  uint32_t ReadUInt32() { return Source().Read<uint32_t>(); }
  int64_t ReadInt64() { return Source().Read<int64_t>(); }
  uint64_t ReadUInt64() { return Source().Read<uint64_t>(); }
  float ReadSingle() { return Source().Read<float>(); }
  double ReadDouble() { return Source().Read<double>(); }
  /// Malformed bytes become U+FFFD.
  std::string ReadString();
  /// As many of the `count` bytes as are left.
  Bytes ReadBytes(int count);
  /// Holds a count that was read against the bytes left, before anything is sized by it.
  int CheckCount(int64_t count, size_t itemSize) { return Source().CheckCount(count, itemSize); }

  template <class T>
  requires std::is_arithmetic_v<T>
  void Read(T& value) { value = Source().Read<T>(); }
  void Read2(int32_t& value) { Read(value); }
  void Read(char16_t& character);
  void Read(std::string& text) { text = ReadString(); }
  void Read(int count, Bytes& bytes) { bytes = ReadBytes(count); }

 protected:
  virtual ByteReader& Source() = 0;
};

/// Writes to memory; `files::Write` then stores the whole in one step.
class OctetsWriter final : public IOctetsWriter {
 public:
  const Bytes& Data() const { return _bytes; }

  using IOctetsWriter::Write;
  template <int N>
  void Write(Vector<N> vector) {
    for (int i = 0; i < N; ++i) Write(vector[i]);
  }
  void Write(Quat q) { Write(Vec4(q.x, q.y, q.z, q.w)); }

  int64_t Position() const override { return static_cast<int64_t>(_position); }
  /// Throws outside what has been written.
  void Seek(int64_t pos) override;

 private:
  void Put(ByteView bytes) override;

  Bytes _bytes;
  size_t _position = 0;
};

/// Reads bytes that it does not own.
class OctetsReader final : public IOctetsReader {
 public:
  explicit OctetsReader(ByteView bytes) : _stream(bytes) {}

  Vec2 ReadVector2() { return _stream.Read<Vec2>(); }
  Vec3 ReadVector3() { return _stream.Read<Vec3>(); }
  Vec4 ReadVector4() { return _stream.Read<Vec4>(); }
  Quat ReadQuaternion() {
    const Vec4 v = ReadVector4();
    return MakeQuat(v.x, v.y, v.z, v.w);
  }

 private:
  ByteReader& Source() override { return _stream; }

  ByteReader _stream;
};

/// A block that starts with its own 32-bit size, those four bytes included. Writing, the size is filled in when the
/// scope ends. Reading, it is only information: nothing is skipped.
class [[nodiscard]] MarshalScope {
 public:
  explicit MarshalScope(IOctetsWriter& writer) : _writer(&writer), _beginPos(writer.Position()) { writer.Write(size); }
  explicit MarshalScope(IOctetsReader& reader) : size(reader.ReadInt32()) {}
  MarshalScope(const MarshalScope&) = delete;
  MarshalScope& operator=(const MarshalScope&) = delete;
  ~MarshalScope() { Dispose(); }

  /// Ends the scope early.
  void Dispose();

  /// The size that was read; 0 when writing.
  const int32_t size = 0;

 private:
  IOctetsWriter* _writer = nullptr;
  int64_t _beginPos = 0;
};

}  // namespace quorvel
