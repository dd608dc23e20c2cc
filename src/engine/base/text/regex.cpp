/*
 * Wraps PCRE2 for UTF-8 text, with positions and lengths counted in bytes. The constructor
 * compiles the pattern once, and `Find` runs a single search from an offset. `FindAll` repeats
 * `Find` to collect matches that do not overlap, and `Replace` and `Split` stitch their results
 * from the text between those matches.
 */
#include "engine/base/text/regex.h"

// Must come before the header, which uses it to map the plain function names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "engine/base/failure.h"
#include "engine/base/text/text.h"

namespace quorvel {
namespace {

// An empty view may hold a null pointer, so a real address is passed instead.
PCRE2_SPTR Units(std::string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data()); }

std::string ErrorText(int error) {
  PCRE2_UCHAR message[160] = {};
  pcre2_get_error_message(error, message, sizeof(message));
  return reinterpret_cast<const char*>(message);
}

// "$0" is the whole match, "$1" to "$9" are groups and "$$" is one dollar. Just one digit is read,
// so "$12" is group 1 and then "2". With two groups, "$5" stays as it is.
std::string Expand(std::string_view replacement, const RegexMatch& match) {
  std::string expanded;
  for (size_t at = 0; at < replacement.size(); ++at) {
    const char next = replacement[at] == '$' && at + 1 < replacement.size() ? replacement[at + 1] : '\0';
    if (next >= '0' && next <= '9' && next - '0' < std::ssize(match.groups)) {
      expanded += match.groups[replacement[++at] - '0'];
    } else {
      expanded += replacement[at];
      if (next == '$') ++at;
    }
  }
  return expanded;
}

}  // namespace

Regex::Regex(std::string_view pattern, Case letterCase) {
  // Bytes that are not UTF-8 are tolerated in the searched text, but in the pattern they make
  // compiling fail.
  const uint32_t options =
      PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (letterCase == Case::Ignore ? PCRE2_CASELESS : 0);
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(Units(pattern), pattern.size(), options, &error, &offset, nullptr);
  if (!code) Fail<FormatFailure>("Bad pattern \"{}\" at byte {}: {}", pattern, offset, ErrorText(error));
  _code = std::shared_ptr<pcre2_code>(code, pcre2_code_free);
}

std::string Regex::Escape(std::string_view text) {
  std::string escaped;
  for (const char character : text) {
    if (text::Contains("\\^$.|?*+()[]{}-# ", {&character, 1})) escaped += '\\';
    escaped += character;
  }
  return escaped;
}

std::optional<RegexMatch> Regex::Find(std::string_view text, size_t from) const {
  if (from > text.size()) return std::nullopt;
  const auto* code = static_cast<const pcre2_code*>(_code.get());
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  const ScopeExit release([&] { pcre2_match_data_free(data); });
  // The whole text goes in with an offset, not a shortened view, so that "^", "\b" and lookbehinds
  // still see what precedes `from`.
  const int found = pcre2_match(code, Units(text), text.size(), from, 0, data, nullptr);
  if (found == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (found < 0) Fail<RangeFailure>("The pattern search gave up: {}", ErrorText(found));

  const PCRE2_SIZE* ends = pcre2_get_ovector_pointer(data);
  RegexMatch match{ends[0], ends[1] - ends[0], std::vector<std::string>(pcre2_get_ovector_count(data))};
  // `found` is one more than the highest group that took part, while `groups` has an entry for
  // each group of the pattern. Groups that took no part stay empty.
  for (int i = 0; i < found; ++i) {
    if (ends[2 * i] != PCRE2_UNSET) match.groups[i] = text.substr(ends[2 * i], ends[2 * i + 1] - ends[2 * i]);
  }
  return match;
}

std::vector<RegexMatch> Regex::FindAll(std::string_view text) const {
  std::vector<RegexMatch> matches;
  size_t from = 0;
  while (std::optional<RegexMatch> match = Find(text, from)) {
    from = match->position + match->length;
    matches.push_back(std::move(*match));
    // An empty match would be found again at the same place forever, so the search steps on by a
    // whole character. For "x*" in "ab" it finds empty matches at 0, 1 and 2, then stops at the
    // end.
    if (matches.back().length != 0) continue;
    if (from == text.size()) break;
    text::NextCodePoint(text, from);
  }
  return matches;
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
  return Replace(text, [&](const RegexMatch& match) { return Expand(replacement, match); });
}

std::string Regex::Replace(std::string_view text, const std::function<std::string(const RegexMatch&)>& replace) const {
  std::string replaced;
  size_t done = 0;
  for (const RegexMatch& match : FindAll(text)) {
    replaced.append(text.substr(done, match.position - done)).append(replace(match));
    done = match.position + match.length;
  }
  return replaced.append(text.substr(done));
}

std::vector<std::string> Regex::Split(std::string_view text) const {
  std::vector<std::string> pieces;
  size_t done = 0;
  for (const RegexMatch& match : FindAll(text)) {
    pieces.emplace_back(text.substr(done, match.position - done));
    done = match.position + match.length;
  }
  // The rest is added even when empty, so there is one piece more than matches: ",a" split at ","
  // gives "" and "a".
  pieces.emplace_back(text.substr(done));
  return pieces;
}

}  // namespace quorvel
