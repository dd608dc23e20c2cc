/*
 * Wraps OpenSSL's digest context so that text, bytes and whole files go through the same Add and
 * Finish steps, with files read in blocks of 128 KiB to bound the memory used.
 */
#include "engine/platform/md5.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include "engine/base/failure.h"
#include "engine/base/files.h"

namespace quorvel {
namespace {

void Start(EVP_MD_CTX* context) {
  if (!context || !EVP_DigestInit_ex(context, EVP_md5(), nullptr)) Fail("MD5 is not available");
}

}  // namespace

Md5::Md5() : _context(EVP_MD_CTX_new(), &EVP_MD_CTX_free) { Start(_context.get()); }

Md5& Md5::Add(std::span<const uint8_t> bytes) {
  EVP_DigestUpdate(_context.get(), bytes.data(), bytes.size());
  return *this;
}

Md5& Md5::Add(std::string_view text) { return Add(AsBytes(text)); }

Md5::Digest Md5::Finish() {
  Digest digest{};
  EVP_DigestFinal_ex(_context.get(), digest.data(), nullptr);
  // Finalising ends the context's use, so it is set up again for the next Add.
  Start(_context.get());
  return digest;
}

// Two digits a byte keep leading zeros: 10 gives "0a".
std::string Md5::FinishHex() { return fmt::format("{:02x}", fmt::join(Finish(), "")); }

std::string Md5::HexOfFile(const std::string& path) {
  files::File file(path);
  Md5 md5;
  Bytes block(128 * 1024);
  while (const size_t count = file.Read(block)) md5.Add(ByteView(block).first(count));
  return md5.FinishHex();
}

}  // namespace quorvel
