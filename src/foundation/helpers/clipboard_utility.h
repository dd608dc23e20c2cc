/*
 * Declares a stateless call that puts text on the clipboard, and its registration.
 */
#pragma once

#include <string_view>

#include "engine/reflect/forward.h"

namespace quorvel {

struct ClipboardUtility {
  static void CopyToClipboard(std::string_view text);
};

void DescribeClipboardUtility(reflect::Registry& types);

}  // namespace quorvel
