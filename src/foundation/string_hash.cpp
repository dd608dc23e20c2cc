#include "foundation/string_hash.h"

#include <utility>

#include "engine/base/text/text.h"

namespace quorvel {

int32_t StringHash(std::string_view name) {
  // Two lanes take the units in turn; `next` is the one whose turn it is.
  uint32_t next = 5381, other = 5381;
  bool odd = false;
  const auto mix = [&](uint32_t unit) {
    next = std::exchange(other, next * 33 ^ unit);
    odd = !odd;
  };
  for (size_t at = 0; at < name.size() && name[at] != '\0';) {
    if (static_cast<uint8_t>(name[at]) < 0x80) {
      mix(name[at++]);
      continue;
    }
    const char32_t code = text::NextCodePoint(name, at);
    if (code > 0xFFFF) mix(0xD800 + ((code - 0x10000) >> 10));
    mix(code > 0xFFFF ? 0xDC00 + (code & 0x3FF) : code);
  }
  if (odd) std::swap(next, other);
  return static_cast<int32_t>(next + other * 1566083941u);
}

}  // namespace quorvel
