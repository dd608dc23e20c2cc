/*
 * Turns numbers and texts into the bytes of the binary mapping files and back, with every number
 * passing through `intToBytes` or `bytesToInt`, so that both directions agree on the byte order.
 */
#include "resources/mapping/mapping_file_form.h"

#include "engine/base/failure.h"
#include "engine/base/text/text.h"

namespace quorvel {

std::array<uint8_t, 4> MappingFileForm::intToBytes(int32_t value) {
  // 258 gives the bytes 2, 1, 0, 0. The shifts work on an unsigned copy, so negative numbers keep
  // their bit pattern.
  const auto bits = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
          static_cast<uint8_t>(bits >> 24)};
}

int32_t MappingFileForm::bytesToInt(ByteView bytes, size_t offset) {
  // The offset is compared first, because the unsigned subtraction would wrap round if it lay
  // beyond the end.
  if (offset > bytes.size() || bytes.size() - offset < 4) Fail<FormatFailure>("No four bytes at {}", offset);
  uint32_t bits = 0;
  // Runs from the highest byte down: 2, 1, 0, 0 builds 0, 0, 1 and then 258.
  for (size_t at = 4; at-- > 0;) bits = bits << 8 | bytes[offset + at];
  return static_cast<int32_t>(bits);
}

void MappingFileForm::WriteInt(ByteWriter& stream, int32_t value) {
  const std::array<uint8_t, 4> bytes = intToBytes(value);
  stream.WriteBytes(bytes);
}

int32_t MappingFileForm::ReadInt(ByteReader& stream) { return bytesToInt(stream.ReadBytes(4), 0); }

void MappingFileForm::WriteString(ByteWriter& stream, std::string_view text) {
  const std::string ascii = text::ToAscii(text);
  // The count is taken after the conversion, so it matches the bytes that follow even where the
  // conversion changed the length.
  WriteInt(stream, static_cast<int32_t>(ascii.size()));
  stream.WriteText(ascii);
}

std::string MappingFileForm::ReadString(ByteReader& stream) { return ReadString(stream, ReadInt(stream)); }

std::string MappingFileForm::ReadString(ByteReader& stream, int32_t length) {
  return stream.ReadText(stream.CheckCount(length));
}

std::vector<uint8_t> MappingFileForm::GetBytes(int32_t value) {
  const std::array<uint8_t, 4> bytes = intToBytes(value);
  return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> MappingFileForm::GetBytes(std::string_view text) {
  const std::string ascii = text::ToAscii(text);
  return {ascii.begin(), ascii.end()};
}

}  // namespace quorvel
