#include "foundation/download_limits.h"

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "foundation/console.h"

namespace quorvel {

std::optional<std::string> ReadLimitedText(std::string_view path, int64_t maxBytes) {
  if (!files::IsFile(path)) {
    Console::Error::WriteLine("{0} is not a file that can be read", path);
    return std::nullopt;
  }
  if (files::Size(path) > maxBytes) {
    Console::Error::WriteLine("{0} is longer than {1} bytes, and is not read", path, maxBytes);
    return std::nullopt;
  }
  const std::optional<Bytes> bytes = files::TryRead(path);
  if (!bytes || std::ssize(*bytes) > maxBytes) return std::nullopt;
  return text::Decode(*bytes);
}

}  // namespace quorvel
