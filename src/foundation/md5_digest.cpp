/*
 * Turns files and byte buffers into MD5 text: `Md5Calulator` keeps no state, while `Md5sum` feeds
 * its one engine and writes the digits into its own buffers, which the next call overwrites.
 */
#include "foundation/md5_digest.h"

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"

namespace quorvel {

std::string Md5Calulator::FromFileByStream(std::string_view path) {
  if (!files::IsFile(path)) Fail<RangeFailure>("<{0}>, 不存在", path);
  return Md5::HexOfFile(std::string(path));
}

std::optional<std::string> Md5Calulator::FromBytes(std::optional<ByteView> input) {
  return input ? std::optional(Md5::HexOf(*input)) : std::nullopt;
}

Md5sum& Md5sum::Instance() { return Global<Md5sum>(); }

namespace {

void WriteHex(std::span<const uint8_t> bytes, char* out) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (const uint8_t byte : bytes) {
    *out++ = kDigits[byte >> 4];
    *out++ = kDigits[byte & 15];
  }
}

}  // namespace

std::string Md5sum::GetHexDigest32(std::optional<ByteView> inputBuffer) {
  if (!inputBuffer) return "";
  WriteHex(_md5.Add(*inputBuffer).Finish(), _outputBuffer32.data());
  return std::string(_outputBuffer32.data(), _outputBuffer32.size());
}

std::string_view Md5sum::HexDigest16(ByteView inputBuffer) {
  const Md5::Digest digest = _md5.Add(inputBuffer).Finish();
  // Skipping 4 bytes and taking 8 gives digits 8 to 23 of the 32-digit form.
  WriteHex(std::span(digest).subspan(4, 8), _outputBuffer16.data());
  return {_outputBuffer16.data(), _outputBuffer16.size()};
}

std::string Md5sum::GetHexDigest16(std::optional<ByteView> inputBuffer, int startIndex, int length) {
  if (!inputBuffer) return "";
  const std::string_view digits = HexDigest16(*inputBuffer);
  // Subtracting on the right keeps a huge `length` from overflowing a sum. From 14, a length of 3
  // is more than 16 - 14 = 2 and throws; from 16, a length of 0 still gives an empty text.
  if (startIndex < 0 || length < 0 || length > std::ssize(digits) - startIndex) {
    Fail<RangeFailure>("{} characters from {} do not lie in a text of {}", length, startIndex, digits.size());
  }
  return std::string(digits.substr(startIndex, length));
}

}  // namespace quorvel
