#pragma once

#include <string_view>

namespace quorvel {

struct ClipboardUtility {
  static void CopyToClipboard(std::string_view text);
};

}  // namespace quorvel
