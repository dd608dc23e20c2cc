/*
 * Reads a text file under a byte limit through `HomeFiles` and hands back the decoded text.
 * Otherwise it writes one of two console errors, for too long or for unreadable, and returns none.
 */
#include "foundation/download_limits.h"

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/home_files.h"
#include "foundation/console.h"

namespace quorvel {

std::optional<std::string> ReadLimitedText(std::string_view path, int64_t maxBytes) {
  const HomeFiles::Reading reading = HomeFiles::Read(path, maxBytes);
  if (reading.bytes) return text::Decode(*reading.bytes);
  if (reading.tooLong) {
    Console::Error::WriteLine("{0} is longer than {1} bytes, and is not read", path, maxBytes);
  } else {
    Console::Error::WriteLine("{0} is not a file that can be read: it {1}", path, reading.why);
  }
  return std::nullopt;
}

}  // namespace quorvel
