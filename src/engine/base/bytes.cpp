/*
 * Backs the reader and writer with range checks and the 7-bit integer coding. The reader's checks
 * throw on negative or oversized input before it can size a copy. Writing caps lengths and counts
 * at INT32_MAX, the most that a signed 32-bit count holds.
 */
#include "engine/base/bytes.h"

#include <algorithm>

#include "engine/base/failure.h"

namespace quorvel {

void ByteReader::Seek(int64_t position) {
  // A negative position becomes a huge unsigned one and fails here too; the very end is allowed.
  if (static_cast<uint64_t>(position) > Size()) {
    Fail<FormatFailure>("Position {} lies outside the {} bytes", position, Size());
  }
  _position = position;
}

uint32_t ByteReader::Read7BitInt() {
  uint32_t value = 0;
  for (int shift = 0;; shift += 7) {
    const uint32_t byte = Read<uint8_t>();
    // Four bytes give 28 bits, so the fifth may add only 4 and must be the last. 300 arrives as
    // 0xAC 0x02: 44 + (2 << 7).
    if (shift == 28 && byte > 0x0F) Fail<FormatFailure>("The 7-bit integer before byte {} is too long", _position);
    value |= (byte & 0x7F) << shift;
    if (byte < 0x80) return value;
  }
}

int ByteReader::CheckCount(int64_t count, size_t itemSize) const {
  // Dividing cannot overflow as `count * itemSize` could: 10 bytes left allow two 4-byte items.
  if (count > INT32_MAX || static_cast<uint64_t>(count) > Remaining() / std::max<size_t>(itemSize, 1)) {
    Fail<FormatFailure>("A count of {} at byte {} does not fit the {} bytes left", count, _position, Remaining());
  }
  return static_cast<int>(count);
}

void ByteReader::FailShort(int64_t count) const {
  Fail<FormatFailure>("Cannot read {} bytes at byte {} of {}", count, _position, Size());
}

void ByteWriter::Write7BitInt(uint32_t value) {
  for (; value >= 0x80; value >>= 7) _bytes.push_back(static_cast<uint8_t>(value | 0x80));
  _bytes.push_back(static_cast<uint8_t>(value));
}

void ByteWriter::WriteString(std::string_view text) {
  if (text.size() > INT32_MAX) Fail<RangeFailure>("A text of {} bytes is too long to store", text.size());
  Write7BitInt(static_cast<uint32_t>(text.size()));
  WriteText(text);
}

void ByteWriter::WriteCount(size_t count) {
  if (count > INT32_MAX) Fail<RangeFailure>("A count of {} is too large to store", count);
  Write<int32_t>(static_cast<int32_t>(count));
}

void ByteWriter::Overwrite(size_t position, ByteView bytes) {
  // Testing the position first keeps the subtraction from wrapping.
  if (position > Size() || bytes.size() > Size() - position) FailIndex(static_cast<int64_t>(position), Size());
  std::ranges::copy(bytes, _bytes.data() + position);
}

}  // namespace quorvel
