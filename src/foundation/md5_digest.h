#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/platform/md5.h"

namespace quorvel {

/// MD5 digests as 32 lower-case hexadecimal digits, for any thread.
class Md5Calulator {
 public:
  /// Throws for a missing file.
  static std::string FromFileByStream(std::string_view path);
  static std::optional<std::string> FromBytes(std::optional<ByteView> input);
};

/// The full and the shortened forms of a digest, for one thread. No input gives an empty text.
/// One engine and two digit buffers serve every call, so only the result text is allocated.
class Md5sum {
 public:
  static constexpr int AssetDigestLength = 4;

  static Md5sum& Instance();

  std::string GetHexDigest32(std::optional<ByteView> inputBuffer);
  /// The middle 16 digits, or a piece of them.
  std::string GetHexDigest16(std::optional<ByteView> inputBuffer, int startIndex = 0, int length = 16);
  std::string GetAssetDigest(std::optional<ByteView> inputBuffer) {
    return GetHexDigest16(inputBuffer, 0, AssetDigestLength);
  }

 private:
  /// Digest bytes 4 to 11 as hexadecimal digits, high nibble first.
  std::string_view HexDigest16(ByteView inputBuffer);

  Md5 _md5;
  std::array<char, 32> _outputBuffer32{};
  std::array<char, 16> _outputBuffer16{};
};

}  // namespace quorvel
