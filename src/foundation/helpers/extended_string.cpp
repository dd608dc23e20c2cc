/*
 * Compares, measures and unescapes texts. The list versions of the prefix and suffix tests ask the
 * single-text versions about each candidate, while the reversed comparison and the edit distance
 * convert to UTF-16 first and count in its units. GetEscapeString resolves simple escapes from the
 * paired tables and leaves numeric ones to TakeCodeRun, which moves the shared view forward as it
 * reads.
 */
#include "foundation/helpers/extended_string.h"

#include <algorithm>
#include <numeric>

#include "engine/base/failure.h"

namespace quorvel {
namespace {

// The character after a backslash, and at the same place what the pair stands for.
constexpr std::string_view ESCAPE_SECOND_CHARACTER = "\"'\\0abfnrtv";
// The size is given because the text contains a null character, at which a view made from the bare
// literal would end.
constexpr std::string_view ESCAPE_CHARACTER{"\"'\\\0\a\b\f\n\r\t\v", ESCAPE_SECOND_CHARACTER.size()};

char TakeHexByte(std::string_view& rest) {
  // The length is tested first, since substr would otherwise hand over a single digit.
  const std::optional<uint64_t> byte = rest.size() >= 2 ? text::TryParseHex(rest.substr(0, 2)) : std::nullopt;
  if (!byte) Fail<FormatFailure>("An escape lacks its hexadecimal digits");
  rest.remove_prefix(2);
  return static_cast<char>(*byte);
}

/// Takes every escape up to the next plain character. The first one says how the bytes of all are decoded.
std::string TakeCodeRun(std::string_view& rest) {
  // The caller has already seen a backslash and a letter, so index 1 exists.
  const bool isWide = rest[1] == 'u';
  std::string bytes;
  while (rest.starts_with('\\')) {
    const char kind = At(rest, 1);
    rest.remove_prefix(2);
    for (int count = kind == 'u' ? 2 : kind == 'x' ? 1 : 0; count > 0; --count) bytes += TakeHexByte(rest);
  }
  if (!isWide) return text::FromUtf16(text::ToUtf16(bytes));
  return text::Decode(AsBytes("\xFE\xFF" + bytes)) + (bytes.size() % 2 ? "\uFFFD" : "");
}

}  // namespace

bool ExtendedString::StartsWithEx(Text text, Text candidate, CompareOptions options) {
  if (!text || !candidate) return false;
  return options == CompareOptions::None ? text->starts_with(*candidate)
                                         : text::StartsWithIgnoreCase(*text, *candidate);
}

bool ExtendedString::StartsWithEx(Text text, std::span<const std::string> candidates, CompareOptions options) {
  return std::ranges::any_of(candidates, [&](std::string_view one) { return StartsWithEx(text, one, options); });
}

bool ExtendedString::EndsWithEx(Text text, Text candidate, CompareOptions options) {
  if (!text || !candidate) return false;
  return options == CompareOptions::None ? text->ends_with(*candidate) : text::EndsWithIgnoreCase(*text, *candidate);
}

bool ExtendedString::EndsWithEx(Text text, std::span<const std::string> candidates, CompareOptions options) {
  return std::ranges::any_of(candidates, [&](std::string_view one) { return EndsWithEx(text, one, options); });
}

int ExtendedString::ReversedCompareToEx(Text lhs, Text rhs, int deltaIndex) {
  // Absent against present gives 0 - 1 = -1, and two absent texts give 0.
  if (!lhs || !rhs) return lhs.has_value() - rhs.has_value();
  const std::u16string left = text::ToUtf16(*lhs), right = text::ToUtf16(*rhs);
  if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
  // The index is signed, so a `deltaIndex` of the full length or more skips the loop and gives 0.
  // With 1, "a1" and "a2" are equal.
  for (int64_t i = std::ssize(left) - deltaIndex - 1; i >= 0; --i) {
    if (At(left, i) != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

int ExtendedString::GetEditDistanceEx(Text s, Text t) {
  const std::u16string from = text::ToUtf16(s.value_or("")), to = text::ToUtf16(t.value_or(""));
  // Two rows are enough: `previous[i]` is the distance from the units read so far to the first `i`
  // units of `to`.
  std::vector<int> previous(to.size() + 1), current(to.size() + 1);
  std::iota(previous.begin(), previous.end(), 0);
  for (const char16_t unit : from) {
    current[0] = previous[0] + 1;
    for (size_t i = 0; i < to.size(); ++i) {
      current[i + 1] = std::min({current[i] + 1, previous[i + 1] + 1, previous[i] + (unit != to[i])});
    }
    previous.swap(current);
  }
  return previous.back();
}

bool ExtendedString::GetEscapeString(std::string_view s, std::string& escapeStr) {
  const size_t opening = s.find('"');
  std::string_view rest = opening == s.npos ? "" : s.substr(opening + 1);
  std::string resolved;
  while (!rest.empty() && rest[0] != '"') {
    if (rest.starts_with("\\x") || rest.starts_with("\\u")) {
      resolved += TakeCodeRun(rest);
      continue;
    }
    // An escape is taken as a pair, so an escaped quote does not end the part.
    const std::string_view piece = rest.substr(0, rest[0] == '\\' ? 2 : 1);
    const size_t escape = piece.size() == 2 ? ESCAPE_SECOND_CHARACTER.find(piece[1]) : piece.npos;
    // An unknown pair such as "\q" stays as written, backslash included.
    resolved += escape == piece.npos ? piece : ESCAPE_CHARACTER.substr(escape, 1);
    rest.remove_prefix(piece.size());
  }
  // The loop stops at a closing quote or at the end of the text; only the former leaves something
  // in `rest`.
  const bool isClosed = !rest.empty();
  escapeStr = isClosed ? resolved : "";
  return isClosed;
}

}  // namespace quorvel
