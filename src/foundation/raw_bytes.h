#pragma once

#include <memory>
#include <string_view>

#include "engine/base/bytes.h"

namespace quorvel {

/// The result of a raw read: the first `length` bytes of a buffer that this keeps alive. The buffer is usually shared
/// by all raw reads and the next one overwrites it, so parse or copy the bytes at once.
struct RawBytes {
  ByteView View() const { return buffer ? ByteView(*buffer).first(length) : ByteView(); }
  std::string_view Text() const { return AsText(View()); }

  std::shared_ptr<const Bytes> buffer;
  int32_t length = 0;
};

}  // namespace quorvel
