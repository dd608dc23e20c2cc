#pragma once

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
  Md5 _md5;
};

}  // namespace quorvel
