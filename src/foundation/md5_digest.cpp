#include "foundation/md5_digest.h"

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"

namespace quorvel {

std::string Md5Calulator::FromFileByStream(std::string_view path) {
  if (!files::IsFile(path)) Fail<RangeFailure>("<{0}>, 不存在", path);
  return Md5::HexOfFile(std::string(path));
}

std::optional<std::string> Md5Calulator::FromBytes(std::optional<ByteView> input) {
  return input ? std::optional(Md5::HexOf(*input)) : std::nullopt;
}

Md5sum& Md5sum::Instance() { return Global<Md5sum>(); }

std::string Md5sum::GetHexDigest32(std::optional<ByteView> inputBuffer) {
  return inputBuffer ? _md5.Add(*inputBuffer).FinishHex() : "";
}

std::string Md5sum::GetHexDigest16(std::optional<ByteView> inputBuffer, int startIndex, int length) {
  return inputBuffer ? text::Substring(GetHexDigest32(inputBuffer).substr(8, 16), startIndex, length) : "";
}

}  // namespace quorvel
