#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct RegexMatch {
  /// Where the match lies in the text, in bytes.
  size_t position = 0;
  size_t length = 0;
  /// The whole match, then each group; a group that took no part is empty.
  std::vector<std::string> groups;
};

/// A Perl-style regular expression over the code points of UTF-8 text. Threads may share one.
/// A search that backtracks without end throws `RangeFailure`.
class Regex {
 public:
  enum class Case { Sensitive, Ignore };

  /// A malformed pattern throws `FormatFailure`.
  explicit Regex(std::string_view pattern, Case letterCase = Case::Sensitive);

  /// A pattern that matches just `text`.
  static std::string Escape(std::string_view text);

  /// Whether it matches anywhere in the text.
  bool IsMatch(std::string_view text) const { return Find(text).has_value(); }
  /// The first match at or after byte `from`.
  std::optional<RegexMatch> Find(std::string_view text, size_t from = 0) const;
  std::vector<RegexMatch> FindAll(std::string_view text) const;
  /// Replaces every match; "$0" to "$9" stand for its groups and "$$" for a dollar sign.
  std::string Replace(std::string_view text, std::string_view replacement) const;
  std::string Replace(std::string_view text, const std::function<std::string(const RegexMatch&)>& replace) const;
  /// The pieces between the matches.
  std::vector<std::string> Split(std::string_view text) const;

 private:
  std::shared_ptr<void> _code;
};

}  // namespace quorvel
