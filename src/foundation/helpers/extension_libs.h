#pragma once

#include <algorithm>
#include <string>

namespace quorvel {

/// Text helpers that change a text in place.
class ExtensionLibs {
 public:
  /// Replaces every `from` by `to` inside `text` itself and answers it; nothing when the two are equal or the text is
  /// empty.
  static std::string& ReplaceEx(std::string& text, char from, char to) {
    if (from != to && !text.empty()) std::ranges::replace(text, from, to);
    return text;
  }
};

}  // namespace quorvel
