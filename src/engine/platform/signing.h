#pragma once

#include <string>
#include <string_view>

#include "engine/base/bytes.h"

namespace quorvel {

/// A publisher's Ed25519 key pair, each key as lower-case hexadecimal digits.
struct SigningKeys {
  /// 64 digits; players hold it.
  std::string publicKey;
  /// 128 digits; only the publisher holds it.
  std::string secretKey;
};

/// Signatures that tell forgery from the publisher's own files, and the SHA-256 digests that they are made over.
class Signing {
 public:
  /// A fresh key pair from the system's random source.
  static SigningKeys MakeKeys();
  /// The public half of a secret key; throws for a malformed one.
  static std::string PublicKeyOf(std::string_view secretKey);
  /// The signature of `message`, as 128 hexadecimal digits; throws for a malformed key.
  static std::string Sign(ByteView message, std::string_view secretKey);
  /// Whether `signature` is one of `message` made with the secret half of `publicKey`. Anything malformed is false.
  static bool Verify(ByteView message, std::string_view signature, std::string_view publicKey);

  /// As 64 lower-case hexadecimal digits.
  static std::string Sha256(ByteView bytes);
  /// Reads the file block by block; throws when it cannot be read.
  static std::string Sha256OfFile(const std::string& path);
};

}  // namespace quorvel
