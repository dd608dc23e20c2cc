#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/bytes.h"

namespace quorvel {

/// The pieces of the mapping files' binary forms: numbers little-endian whatever the machine's order, texts in ASCII
/// after their byte count. Every read is held against the bytes left.
struct MappingFileForm {
  static void WriteInt(ByteWriter& stream, int32_t value);
  static int32_t ReadInt(ByteReader& stream);
  /// A byte count, then the text in ASCII ("?" for any other character).
  static void WriteString(ByteWriter& stream, std::string_view text);
  /// A byte count, then that many bytes.
  static std::string ReadString(ByteReader& stream);
  /// Exactly `length` bytes.
  static std::string ReadString(ByteReader& stream, int32_t length);
  static std::array<uint8_t, 4> intToBytes(int32_t value);
  /// Throws when `bytes` holds no four bytes at `offset`.
  static int32_t bytesToInt(ByteView bytes, size_t offset);
  /// A number's four bytes, or a text's ASCII bytes.
  static std::vector<uint8_t> GetBytes(int32_t value);
  static std::vector<uint8_t> GetBytes(std::string_view text);
};

}  // namespace quorvel
