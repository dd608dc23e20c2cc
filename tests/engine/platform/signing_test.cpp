/*
 * Checks signatures and SHA-256 digests, which pass through the interface as text. Keys are made
 * anew in the test, so signatures are compared by verifying them and not with fixed strings, while
 * the digest has a known answer.
 */
#include <gmock/gmock.h>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/platform/signing.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

TEST(Signing, ASignatureHoldsOnlyForItsMessageAndItsKey) {
  const SigningKeys keys = Signing::MakeKeys();
  const SigningKeys other = Signing::MakeKeys();
  EXPECT_NE(keys.publicKey, other.publicKey);
  EXPECT_EQ(Signing::PublicKeyOf(keys.secretKey), keys.publicKey);

  const std::string signature = Signing::Sign(AsBytes("version 3"), keys.secretKey);
  EXPECT_TRUE(Signing::Verify(AsBytes("version 3"), signature, keys.publicKey));
  std::string changed = signature;
  // Picks a digit that surely differs from the old one, so the signature keeps its length and form
  // but not its value.
  changed[10] = changed[10] == '0' ? '1' : '0';
  // Each row spoils one thing at a time: the message, the signature, its length or the key. `zz`
  // are not hexadecimal digits. Malformed input must make `Verify` return false, not throw.
  const struct {
    std::string_view message, signature, key;
  } refused[] = {
      {"version 2", signature, keys.publicKey},
      {"version 3", changed, keys.publicKey},
      {"version 3", signature, other.publicKey},
      {"version 3", Signing::Sign(AsBytes("version 3"), other.secretKey), keys.publicKey},
      {"version 3", signature.substr(2), keys.publicKey},
      {"version 3", signature + "00", keys.publicKey},
      {"version 3", signature, keys.publicKey.substr(0, 62) + "zz"},
      {"version 3", "", ""},
  };
  for (const auto& [message, made, key] : refused) EXPECT_FALSE(Signing::Verify(AsBytes(message), made, key));

  // Signing has no such false answer to give, so a key of the wrong kind throws.
  EXPECT_THROW(Signing::Sign(AsBytes("x"), keys.publicKey), FormatFailure);
  EXPECT_THROW(Signing::PublicKeyOf("not a key"), FormatFailure);
}

TEST(Signing, DigestsAreSha256OfTheBytes) {
  EXPECT_EQ(Signing::Sha256(AsBytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  test::TempFolder folder;
  const std::string large(300 * 1024, 'q');
  folder.Write("large", large);
  // The file's digest must match that of the same 307,200 bytes hashed in memory.
  EXPECT_EQ(Signing::Sha256OfFile(folder.Path("large")), Signing::Sha256(AsBytes(large)));
  EXPECT_THROW(Signing::Sha256OfFile(folder.Path("none")), Failure);
}

}  // namespace
}  // namespace quorvel
