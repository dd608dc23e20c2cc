#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/text/text.h"

namespace quorvel {

/// Text helpers for which an absent text differs from an empty one.
class ExtendedString {
 public:
  using Text = std::optional<std::string_view>;
  enum class CompareOptions { None, IgnoreCase };

  static bool IsNullOrEmptyEx(Text text) { return !text || text->empty(); }

  /// False when either is absent. A list matches when any of its texts does.
  static bool StartsWithEx(Text text, Text candidate, CompareOptions options = CompareOptions::None);
  static bool StartsWithEx(Text text, std::span<const std::string> candidates,
                           CompareOptions options = CompareOptions::None);
  static bool EndsWithEx(Text text, Text candidate, CompareOptions options = CompareOptions::None);
  static bool EndsWithEx(Text text, std::span<const std::string> candidates,
                         CompareOptions options = CompareOptions::None);

  /// Joins what `processor` makes of the items: values or optionals, of which the absent ones are skipped.
  template <class Collection, class Processor = std::identity>
  static std::string JoinEx(Text separator, const Collection& collection, Processor processor = {}) {
    if (!separator) return "";
    std::vector<std::string> pieces;
    for (const auto& item : collection) {
      if (const std::optional piece = processor(item)) pieces.push_back(text::ToString(*piece));
    }
    return text::Join(pieces, *separator);
  }

  /// -1, 0 or 1: absent first, then shorter first, then by UTF-16 units from the end, leaving out the last
  /// `deltaIndex`.
  static int ReversedCompareToEx(Text lhs, Text rhs, int deltaIndex);
  /// The Levenshtein distance in UTF-16 units; an absent text counts as empty.
  static int GetEditDistanceEx(Text s, Text t);
  /// The first part of `s` in double quotes, with its backslash escapes resolved; false when none is closed.
  /// A malformed "\x" or "\u" escape throws.
  static bool GetEscapeString(std::string_view s, std::string& escapeStr);
};

struct GameUtils {
  /// Fills a run-time pattern such as "{0}/{1:D2}".
  template <class... Args>
  static std::string AppendFormat(std::string_view format, const Args&... args) {
    return text::Format(format, args...);
  }
};

}  // namespace quorvel
