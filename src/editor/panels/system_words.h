#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// The editor's and the stage records' own messages, most of them in Chinese, in English. The messages stay as they
/// are in the log; what the editor shows of them has the English line beside.
class SystemWords {
 public:
  /// `message` in English, its numbers and names kept; empty for a message that is not listed.
  static std::string English(std::string_view message);

  /// Each line of `text`, followed by its English line where it has one.
  static std::string Beside(std::string_view text);
};

}  // namespace quorvel
