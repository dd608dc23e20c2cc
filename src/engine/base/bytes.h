#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvel {

static_assert(std::endian::native == std::endian::little, "Values are stored as they lie in memory.");

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

/// What may be copied as bytes. The maths types count, although they declare their own copying.
template <class T>
inline constexpr bool kIsPlainData = std::is_standard_layout_v<T>&& std::is_trivially_destructible_v<T>;

inline ByteView AsBytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }
inline std::string_view AsText(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
inline Bytes ToBytes(std::string_view text) { return {text.begin(), text.end()}; }

/// Reads little-endian values from bytes that it does not own. Anything that does not fit throws `FormatFailure`.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes) : _bytes(bytes) {}

  size_t Position() const { return _position; }
  size_t Size() const { return _bytes.size(); }
  size_t Remaining() const { return _bytes.size() - _position; }
  bool AtEnd() const { return Remaining() == 0; }
  void Seek(int64_t position);
  void Skip(int64_t count) { ReadBytes(count); }

  /// A number, an enumeration, a one-byte boolean, or a plain structure of numbers such as a vector.
  template <class T>
  T Read() {
    static_assert(kIsPlainData<T>);
    if constexpr (std::is_same_v<T, bool>) {
      return Read<uint8_t>() != 0;
    } else {
      T value;
      std::memcpy(static_cast<void*>(&value), ReadBytes(sizeof(T)).data(), sizeof(T));
      return value;
    }
  }
  /// `count` values that lie one after the other.
  template <class T>
  std::vector<T> ReadArray(int64_t count) {
    static_assert(kIsPlainData<T>);
    std::vector<T> values(CheckCount(count, sizeof(T)));
    const ByteView bytes = ReadBytes(count * sizeof(T));
    if (count) std::memcpy(static_cast<void*>(values.data()), bytes.data(), bytes.size());
    return values;
  }
  /// A view of the next bytes.
  ByteView ReadBytes(int64_t count) {
    if (static_cast<uint64_t>(count) > Remaining()) FailShort(count);
    return _bytes.subspan(std::exchange(_position, _position + count), count);
  }
  /// The next `length` bytes as text.
  std::string ReadText(int64_t length) { return std::string(AsText(ReadBytes(length))); }
  /// Seven bits to a byte, lowest first; the top bit says that more follow.
  uint32_t Read7BitInt();
  /// UTF-8 after its length in bytes as a 7-bit integer.
  std::string ReadString() { return ReadText(Read7BitInt()); }

  /// A 32-bit count of items that take at least `itemSize` bytes each, held against the bytes left.
  int ReadCount(size_t itemSize = 1) { return CheckCount(Read<int32_t>(), itemSize); }
  /// The same check for a count that was read in another way.
  int CheckCount(int64_t count, size_t itemSize = 1) const;

 private:
  [[noreturn]] void FailShort(int64_t count) const;

  ByteView _bytes;
  size_t _position = 0;
};

/// Writes what `ByteReader` reads.
class ByteWriter {
 public:
  size_t Size() const { return _bytes.size(); }
  const Bytes& Data() const { return _bytes; }
  /// Hands over the bytes and starts anew.
  Bytes Take() { return std::exchange(_bytes, {}); }

  /// Name the type, as in `Write<int32_t>(list.size())`: it is part of the format.
  template <class T>
  void Write(const std::type_identity_t<T>& value) {
    WriteBytes(BytesOf(&value, 1));
  }
  /// The values alone, without a count.
  template <class T>
  void WriteArray(std::type_identity_t<std::span<const T>> values) {
    WriteBytes(BytesOf(values.data(), values.size()));
  }
  /// Replaces a value that was written earlier, such as a length that was not yet known.
  template <class T>
  void WriteAt(size_t position, const std::type_identity_t<T>& value) {
    Overwrite(position, BytesOf(&value, 1));
  }
  void WriteBytes(ByteView bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }
  /// The text alone, without a length.
  void WriteText(std::string_view text) { WriteBytes(AsBytes(text)); }
  void Write7BitInt(uint32_t value);
  void WriteString(std::string_view text);
  /// A count as 32 bits; throws when it does not fit.
  void WriteCount(size_t count);

 private:
  template <class T>
  static ByteView BytesOf(const T* values, size_t count) {
    static_assert(kIsPlainData<T>);
    return {reinterpret_cast<const uint8_t*>(values), count * sizeof(T)};
  }
  void Overwrite(size_t position, ByteView bytes);

  Bytes _bytes;
};

}  // namespace quorvel
