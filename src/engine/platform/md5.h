#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace quorvel {

/// An MD5 digest in the making. It finds damage; it is no defence against forgery.
class Md5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  Md5();

  Md5& Add(std::span<const uint8_t> bytes);
  Md5& Add(std::string_view text);
  /// The digest of everything added; starts afresh.
  Digest Finish();
  /// `Finish` as 32 lower-case hexadecimal digits.
  std::string FinishHex();

  static std::string HexOf(std::span<const uint8_t> bytes) { return Md5().Add(bytes).FinishHex(); }
  static std::string HexOf(std::string_view text) { return Md5().Add(text).FinishHex(); }
  /// Reads the file block by block; throws when it cannot be read.
  static std::string HexOfFile(const std::string& path);

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> _context;
};

}  // namespace quorvel
