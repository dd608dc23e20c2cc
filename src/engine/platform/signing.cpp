/*
 * Wraps libsodium's Ed25519 signatures and SHA-256, with keys, signatures and digests passed as
 * hexadecimal text and turned into fixed-size arrays inside. Each public method starts the library
 * first, since its functions need that before use. A malformed secret key throws, while Verify
 * treats malformed input as a signature that does not match.
 */
#include "engine/platform/signing.h"

#include <sodium.h>

#include <array>
#include <optional>

#include "engine/base/failure.h"
#include "engine/base/files.h"

namespace quorvel {
namespace {

void Initialise() {
  // Safe to call from any thread and any number of times.
  if (sodium_init() < 0) Fail("The signing library cannot start");
}

std::string Hex(ByteView bytes) {
  // sodium_bin2hex also writes a closing zero, so 2 bytes need room for 5 characters; the zero is
  // then dropped to leave 4.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  hex.pop_back();
  return hex;
}

/// Only an exact count of digits reads; anything else is none.
template <size_t Size>
std::optional<std::array<uint8_t, Size>> FromHex(std::string_view hex) {
  std::array<uint8_t, Size> bytes{};
  size_t length = 0;
  const char* end = nullptr;
  if (hex.size() != Size * 2) return std::nullopt;
  if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0) {
    return std::nullopt;
  }
  // Given an end pointer, sodium_hex2bin stops at the first character that is no digit and still
  // reports success. For a Size of 2, "12zz" yields one byte and an end in mid-text, which this
  // check turns away.
  if (length != Size || end != hex.data() + hex.size()) return std::nullopt;
  return bytes;
}

std::array<uint8_t, crypto_sign_SECRETKEYBYTES> SecretKey(std::string_view hex) {
  const auto key = FromHex<crypto_sign_SECRETKEYBYTES>(hex);
  if (!key) Fail<FormatFailure>("This is no secret signing key");
  return *key;
}

}  // namespace

SigningKeys Signing::MakeKeys() {
  Initialise();
  std::array<uint8_t, crypto_sign_PUBLICKEYBYTES> publicKey{};
  std::array<uint8_t, crypto_sign_SECRETKEYBYTES> secretKey{};
  crypto_sign_keypair(publicKey.data(), secretKey.data());
  SigningKeys keys{Hex(publicKey), Hex(secretKey)};
  // Unlike a plain fill of an array that is about to go, this call is not optimised away.
  sodium_memzero(secretKey.data(), secretKey.size());
  return keys;
}

std::string Signing::PublicKeyOf(std::string_view secretKey) {
  Initialise();
  auto secret = SecretKey(secretKey);
  std::array<uint8_t, crypto_sign_PUBLICKEYBYTES> publicKey{};
  // libsodium's secret key is a 32-byte seed followed by the public key, so this copies the second
  // half: the result matches the last 64 of the 128 digits.
  crypto_sign_ed25519_sk_to_pk(publicKey.data(), secret.data());
  sodium_memzero(secret.data(), secret.size());
  return Hex(publicKey);
}

std::string Signing::Sign(ByteView message, std::string_view secretKey) {
  Initialise();
  auto secret = SecretKey(secretKey);
  std::array<uint8_t, crypto_sign_BYTES> signature{};
  // The length is not asked for, because an Ed25519 signature is always 64 bytes.
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secret.data());
  sodium_memzero(secret.data(), secret.size());
  return Hex(signature);
}

bool Signing::Verify(ByteView message, std::string_view signature, std::string_view publicKey) {
  Initialise();
  const auto readSignature = FromHex<crypto_sign_BYTES>(signature);
  const auto readKey = FromHex<crypto_sign_PUBLICKEYBYTES>(publicKey);
  if (!readSignature || !readKey) return false;
  // libsodium answers 0 for a valid signature and -1 otherwise.
  return crypto_sign_verify_detached(readSignature->data(), message.data(), message.size(), readKey->data()) == 0;
}

std::string Signing::Sha256(ByteView bytes) {
  Initialise();
  std::array<uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  return Hex(digest);
}

std::string Signing::Sha256OfFile(const std::string& path) {
  Initialise();
  files::File file(path);
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  Bytes block(128 * 1024);
  while (const size_t count = file.Read(block)) crypto_hash_sha256_update(&state, block.data(), count);
  std::array<uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  return Hex(digest);
}

}  // namespace quorvel
