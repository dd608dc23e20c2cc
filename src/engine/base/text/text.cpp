/*
 * Walks UTF-8 one code point at a time for trimming white space, comparing, case mapping and
 * converting, while splitting, replacing and the encodings work on bytes. NextCodePoint is the
 * reading end and AppendCodePoint the writing end; both put U+FFFD where a code cannot stand, so
 * conversions go on instead of failing. The shared loops in the unnamed namespace take the part
 * that varies, such as a weight, a case map or a search, as a parameter. No state outlives a call.
 * The trimming functions return views into the caller's text, which must live as long as they do.
 */
#include "engine/base/text/text.h"

#include <algorithm>
#include <compare>

#include "engine/base/failure.h"

namespace quorvel::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }
bool IsContinuation(char byte) { return (byte & 0xC0) == 0x80; }
int SignOf(std::strong_ordering order) { return std::is_lt(order) ? -1 : std::is_gt(order); }

/// Every `step`th code from `first` to `last` is a capital whose small letter lies `offset` further on.
struct CaseRange {
  char32_t first, last;
  int offset;
  char32_t step = 1;

  // Where `step` is 2, capitals and small letters take turns: U+0100 is a capital, but U+0101 lies
  // 1 from `first` and 1 % 2 is not 0. The test against `first` comes before the subtraction,
  // which would wrap for a smaller code.
  bool HasCapital(char32_t code) const { return code >= first && code <= last && (code - first) % step == 0; }
};

// The gaps count as much as the ranges: U+00D7 between the first two is a sign and must not
// change. A code outside the table has no other case here. The one negative offset takes U+0178
// back to U+00FF.
constexpr CaseRange kCaseRanges[] = {
    {0xC0, 0xD6, 32},     {0xD8, 0xDE, 32},     {0x100, 0x12E, 1, 2},   {0x132, 0x136, 1, 2},   {0x139, 0x147, 1, 2},
    {0x14A, 0x176, 1, 2}, {0x178, 0x178, -121}, {0x179, 0x17D, 1, 2},   {0x1A0, 0x1A4, 1, 2},   {0x1AF, 0x1AF, 1},
    {0x1CD, 0x1DB, 1, 2}, {0x1F8, 0x21E, 1, 2}, {0x386, 0x386, 38},     {0x388, 0x38A, 37},     {0x38C, 0x38C, 64},
    {0x38E, 0x38F, 63},   {0x391, 0x3A1, 32},   {0x3A3, 0x3AB, 32},     {0x400, 0x40F, 80},     {0x410, 0x42F, 32},
    {0x460, 0x480, 1, 2}, {0x48A, 0x4BE, 1, 2}, {0x1E00, 0x1E94, 1, 2}, {0x1EA0, 0x1EFE, 1, 2}, {0xFF21, 0xFF3A, 32},
};

char32_t Small(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  for (const CaseRange& range : kCaseRanges) {
    if (range.HasCapital(code)) return code + range.offset;
  }
  return code;
}

// Runs the table backwards: a small letter minus its range's offset must land on a capital of that
// same range. U+00E9 - 32 is U+00C9, which the first range holds.
char32_t Capital(char32_t code) {
  if (code < 0x80) return code >= 'a' && code <= 'z' ? code - 32 : code;
  for (const CaseRange& range : kCaseRanges) {
    if (range.HasCapital(code - range.offset)) return code - range.offset;
  }
  return code;
}

/// A letter and its other case are equally long, and malformed bytes are kept, so a path stays the path it was.
template <char32_t (*Map)(char32_t)>
std::string MapCase(std::string_view text) {
  std::string mapped(text);
  for (size_t at = 0; at < text.size();) {
    if (static_cast<uint8_t>(text[at]) < 0x80) {
      mapped[at] = static_cast<char>(Map(text[at]));
      ++at;
      continue;
    }
    // NextCodePoint moves `at`, so the place to write back to is kept first.
    const size_t start = at;
    const char32_t code = NextCodePoint(text, at);
    // This also keeps malformed bytes: they decode to U+FFFD, which has no other case, so the
    // bytes already copied stay. Writing the code back would put three bytes in place of them.
    if (Map(code) == code) continue;
    std::string letter;
    AppendCodePoint(letter, Map(code));
    mapped.replace(start, letter.size(), letter);
  }
  return mapped;
}

// Compares the weights of the code points pair by pair, and the first difference decides.
// Malformed sequences weigh the same as U+FFFD, so two different ones can tie.
template <class Weight>
std::strong_ordering CompareBy(std::string_view a, std::string_view b, Weight weight) {
  size_t inA = 0, inB = 0;
  while (inA < a.size() && inB < b.size()) {
    const auto order = weight(NextCodePoint(a, inA)) <=> weight(NextCodePoint(b, inB));
    if (std::is_neq(order)) return order;
  }
  // At least one text is used up here, so what is left of the other decides: "ab" against "abc"
  // compares 0 with 1 and comes first.
  return a.size() - inA <=> b.size() - inB;
}

// `find` gives the next separator at or after a position, or npos. `start` never passes the end of
// the text: after "a," it is 2, nothing more is found, and the last piece is empty.
template <class FindSeparator>
std::vector<std::string> SplitBy(std::string_view text, size_t separatorSize, Empties empties, FindSeparator find) {
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    const size_t end = std::min(find(start), text.size());
    if (end > start || empties == Empties::Keep) pieces.emplace_back(text.substr(start, end - start));
    if (end == text.size()) return pieces;
    start = end + separatorSize;
  }
}

// The first unit is the byte-order mark, so reading starts at the second. Bytes at the end that do
// not fill a unit are left out.
std::string DecodeWide(ByteView bytes, size_t unitSize, bool bigEndian) {
  std::string decoded;
  std::u16string units;
  for (size_t at = unitSize; at + unitSize <= bytes.size(); at += unitSize) {
    char32_t unit = 0;
    // The highest byte goes in first. In FF FE 41 00 the little-endian unit at 2 takes byte 3,
    // then byte 2, and gives 0x41.
    for (size_t i = 0; i < unitSize; ++i) unit = unit << 8 | bytes[at + (bigEndian ? i : unitSize - 1 - i)];
    if (unitSize == 2) {
      // UTF-16 units are gathered first because a surrogate pair can only be joined when both
      // halves are at hand.
      units += static_cast<char16_t>(unit);
    } else {
      AppendCodePoint(decoded, unit);
    }
  }
  return unitSize == 2 ? FromUtf16(units) : decoded;
}

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsAsciiAlphanumeric(char32_t code) {
  // An ASCII letter is known by its two cases being different.
  return (code >= '0' && code <= '9') || (code < 0x80 && Small(code) != Capital(code));
}

}  // namespace

// Malformed input still moves the position on, so loops over a text end. A sequence that breaks
// off stops before the byte that does not fit: E2 82 41 gives U+FFFD, and the next call reads 41
// as "A".
char32_t NextCodePoint(std::string_view text, size_t& position) {
  const auto lead = static_cast<uint8_t>(At(text, position++));
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return kReplacement;
  const int following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  // The mask leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // following bytes. C3 A9 gives 3, then 3 << 6 | 0x29, which is 0xE9.
  char32_t code = lead & (0x3F >> following);
  for (int i = 0; i < following; ++i) {
    if (position == text.size() || !IsContinuation(text[position])) return kReplacement;
    code = code << 6 | (text[position++] & 0x3F);
  }
  // A code below the lowest for its length was written with too many bytes, as E0 80 80 is for
  // zero, and is refused.
  constexpr char32_t kLowest[] = {0, 0x80, 0x800, 0x10000};
  return code < kLowest[following] || code > 0x10FFFF || IsSurrogate(code) ? kReplacement : code;
}

void AppendCodePoint(std::string& text, char32_t code) {
  if (code > 0x10FFFF || IsSurrogate(code)) code = kReplacement;
  const int following = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
  constexpr uint8_t kLead[] = {0, 0xC0, 0xE0, 0xF0};
  // The lead byte takes the bits above the following bytes, which hold six each: U+20AC becomes E2
  // 82 AC.
  text += static_cast<char>(kLead[following] | code >> 6 * following);
  for (int i = following - 1; i >= 0; --i) text += static_cast<char>(0x80 | (code >> 6 * i & 0x3F));
}

int Utf16Length(std::string_view text) {
  int length = 0;
  for (size_t at = 0; at < text.size();) length += NextCodePoint(text, at) > 0xFFFF ? 2 : 1;
  return length;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  // A code point takes no more UTF-16 units than it has bytes, so this is enough for the whole
  // text.
  units.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char32_t code = NextCodePoint(text, at);
    // U+1F600 less 0x10000 is 0xF600, which gives D83D here and DE00 below. The low half needs no
    // subtraction, since 0x10000 has its ten lowest bits clear.
    if (code > 0xFFFF) units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    units += static_cast<char16_t>(code > 0xFFFF ? 0xDC00 + (code & 0x3FF) : code);
  }
  return units;
}

std::string FromUtf16(std::u16string_view units) {
  std::string text;
  text.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    // A surrogate without its partner falls through, and AppendCodePoint turns it into U+FFFD.
    if ((code & 0xFC00) == 0xD800 && i + 1 < units.size() && (units[i + 1] & 0xFC00) == 0xDC00) {
      code = 0x10000 + ((code & 0x3FF) << 10) + (units[++i] & 0x3FF);
    }
    AppendCodePoint(text, code);
  }
  return text;
}

std::string Substring(std::string_view text, int start, std::optional<int> length) {
  const std::u16string units = ToUtf16(text);
  // A start past the end makes `rest` negative, so the test below refuses it even for a length of
  // 0. A start right at the end gives an empty piece. A cut through a surrogate pair leaves a half
  // that comes out as U+FFFD.
  const int64_t rest = std::ssize(units) - start;
  const int64_t taken = length ? *length : rest;
  if (start < 0 || taken < 0 || taken > rest) {
    Fail<RangeFailure>("{} characters from {} do not lie in a text of {}", taken, start, units.size());
  }
  return FromUtf16(std::u16string_view(units).substr(start, taken));
}

std::string ToAscii(std::string_view text) {
  std::string ascii;
  for (size_t at = 0; at < text.size();) {
    const char32_t code = NextCodePoint(text, at);
    ascii.append(code > 0xFFFF ? 2 : 1, code < 0x80 ? static_cast<char>(code) : '?');
  }
  return ascii;
}

std::string Decode(ByteView bytes) {
  using namespace std::string_view_literals;
  const std::string_view raw = AsText(bytes);
  // The four-byte marks are tried first because FF FE 00 00 also begins with the UTF-16 mark FF
  // FE. The sv suffix keeps the zero bytes, at which a plain literal would end.
  if (raw.starts_with("\xFF\xFE\0\0"sv)) return DecodeWide(bytes, 4, false);
  if (raw.starts_with("\0\0\xFE\xFF"sv)) return DecodeWide(bytes, 4, true);
  if (raw.starts_with("\xFF\xFE")) return DecodeWide(bytes, 2, false);
  if (raw.starts_with("\xFE\xFF")) return DecodeWide(bytes, 2, true);
  return std::string(raw.substr(raw.starts_with("\xEF\xBB\xBF") ? 3 : 0));
}

bool IsSpace(char32_t code) {
  if (code < 0x80) return code == ' ' || (code >= '\t' && code <= '\r');
  constexpr std::u32string_view kOthers = U"\x85\xA0\x1680\x2028\x2029\x202F\x205F\x3000";
  return (code >= 0x2000 && code <= 0x200A) || kOthers.find(code) != kOthers.npos;
}

bool IsBlank(std::string_view text) { return TrimStart(text).empty(); }

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

std::string_view TrimStart(std::string_view text) {
  // `next` must be 0 again for each round, since it counts from the start of the shortened view.
  for (size_t next = 0; !text.empty() && IsSpace(NextCodePoint(text, next)); next = 0) text.remove_prefix(next);
  return text;
}

// Steps back over continuation bytes to a possible lead byte and decodes forward from there. The
// code point must end exactly where the text does: in 20 80 the space ends at 1, not 2, so the
// stray byte and the space both stay.
std::string_view TrimEnd(std::string_view text) {
  while (!text.empty()) {
    size_t last = text.size() - 1;
    while (last > 0 && IsContinuation(text[last])) --last;
    size_t end = last;
    if (!IsSpace(NextCodePoint(text, end)) || end != text.size()) break;
    text = text.substr(0, last);
  }
  return text;
}

std::string_view Trim(std::string_view text, std::string_view characters) {
  return TrimEnd(TrimStart(text, characters), characters);
}

std::string_view TrimStart(std::string_view text, std::string_view characters) {
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view TrimEnd(std::string_view text, std::string_view characters) {
  // When nothing else is found, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::vector<std::string> Split(std::string_view text, char separator, Empties empties) {
  return SplitBy(text, 1, empties, [&](size_t from) { return text.find(separator, from); });
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, Empties empties) {
  // An empty separator counts as not found, which gives the whole text as one piece. A search
  // would find it at `from` again and again, and the loop would not move on.
  return SplitBy(text, separator.size(), empties,
                 [&](size_t from) { return separator.empty() ? text.npos : text.find(separator, from); });
}

std::vector<std::string> SplitAny(std::string_view text, std::string_view separators, Empties empties) {
  return SplitBy(text, 1, empties, [&](size_t from) { return text.find_first_of(separators, from); });
}

std::vector<std::string> Lines(std::string_view text) {
  // CR LF becomes LF first; otherwise its two characters would end two lines. Empty pieces are
  // kept, so back() has a piece even for an empty text, which then gives no lines.
  std::vector<std::string> lines = SplitAny(Replace(text, "\r\n", "\n"), "\r\n");
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
  std::string joined;
  for (const std::string& piece : pieces) {
    // The address, not the content, tells the first piece, so empty or equal pieces still get
    // their separators.
    if (&piece != pieces.data()) joined += separator;
    joined += piece;
  }
  return joined;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would be found at 0 forever without shortening the text.
  if (from.empty()) Fail<RangeFailure>("The text to replace is empty");
  std::string replaced;
  replaced.reserve(text.size());
  // The search goes on behind the match and never looks at inserted text: "aaa" with "aa" replaced
  // by "b" gives "ba".
  for (size_t at; (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size())) {
    replaced.append(text.substr(0, at)).append(to);
  }
  replaced += text;
  return replaced;
}

std::string ToLower(std::string_view text) { return MapCase<Small>(text); }

std::string ToUpper(std::string_view text) { return MapCase<Capital>(text); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Both cases of a letter take equally many bytes, so texts of different sizes can be refused
  // unread.
  return a.size() == b.size() && std::is_eq(CompareBy(a, b, Small));
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view start) {
  return EqualsIgnoreCase(text.substr(0, start.size()), start);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view end) {
  // The size test must come first, or the subtraction would wrap and substr would throw.
  return text.size() >= end.size() && EqualsIgnoreCase(text.substr(text.size() - end.size()), end);
}

// Shifting U+E000 to U+FFFF left by 8 lifts them above 0x10FFFF. U+FF21 then weighs 0xFF2100 and
// follows U+1F600, just as its unit FF21 follows D83D.
int CompareOrdinal(std::string_view a, std::string_view b) {
  // Surrogate pairs come before the units from U+E000 on.
  return SignOf(CompareBy(a, b, [](char32_t code) { return code >= 0xE000 && code <= 0xFFFF ? code << 8 : code; }));
}

int Collate(std::string_view a, std::string_view b) {
  const auto order = CompareBy(a, b, [](char32_t code) {
    const bool isSign = code < 0x80 && !IsAsciiAlphanumeric(code);
    // ASCII signs keep weights below 0x80 and the rest is lifted above them: "_" weighs 0x5F, "0"
    // 0xB0 and "a" 0xE1. Codes from U+0080 on, signs among them, sort behind the ASCII letters.
    return isSign ? code : Small(code) + 0x80;
  });
  // Only a full tie reaches the second pass, where a capital weighs 1 and the rest 0, so "ab"
  // comes before "aB" and "aB" before "Ab".
  return SignOf(std::is_neq(order) ? order : CompareBy(a, b, [](char32_t code) { return int{Small(code) != code}; }));
}

std::string ToBase64(ByteView bytes) {
  std::string encoded;
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - at);
    uint32_t group = 0;
    for (size_t i = 0; i < count; ++i) group |= bytes[at + i] << (16 - 8 * i);
    // `count` bytes need count + 1 digits, and "=" fills up the four. "M" is 0x4D, its group is
    // 0x4D0000, and the digits 19 and 16 give "TQ==".
    for (size_t i = 0; i < 4; ++i) encoded += i <= count ? kBase64[group >> (18 - 6 * i) & 63] : '=';
  }
  return encoded;
}

Bytes FromBase64(std::string_view text) {
  Bytes bytes;
  uint32_t held = 0;
  size_t digits = 0, padding = 0;
  for (const char character : text) {
    if (Contains(" \t\r\n", {&character, 1})) continue;
    if (character == '=') {
      ++padding;
      continue;
    }
    const size_t digit = kBase64.find(character);
    if (digit == kBase64.npos || padding) Fail<FormatFailure>("Base64 text holds a character that does not belong");
    held = held << 6 | digit;
    // The first digit of four completes no byte; the others do, with 4, 2 and 0 bits left over.
    // For "TQ" `held` is 0x4D0, and shifting by 4 gives 0x4D. Older bits run out at the top of
    // `held` and do no harm.
    if (const size_t place = digits++ % 4) bytes.push_back(static_cast<uint8_t>(held >> (6 - 2 * place)));
  }
  // A single digit in the last group would need three "=", so it is refused here.
  if (padding > 2 || (digits + padding) % 4 != 0) Fail<FormatFailure>("Base64 text has a wrong length");
  return bytes;
}

std::string ToHex(ByteView bytes) {
  std::string hex;
  for (const uint8_t byte : bytes) fmt::format_to(std::back_inserter(hex), "{:02x}", byte);
  return hex;
}

std::string UrlEscape(std::string_view text, UrlStyle style) {
  std::string escaped;
  // Escapes bytes, not code points: U+00E9 becomes "%c3%a9" in a form.
  for (const uint8_t byte : AsBytes(text)) {
    if (IsAsciiAlphanumeric(byte) || byte == '-' || byte == '_' || byte == '.' || byte == '~') {
      escaped += static_cast<char>(byte);
    } else if (style == UrlStyle::Form) {
      escaped += byte == ' ' ? "+" : fmt::format("%{:02x}", byte);
    } else {
      escaped += fmt::format("%{:02X}", byte);
    }
  }
  return escaped;
}

std::string UrlUnescape(std::string_view text, UrlStyle style) {
  std::string plain;
  for (size_t at = 0; at < text.size(); ++at) {
    // Both characters must be digits, or the "%" is copied and what follows is read as usual. A
    // decoded byte is not looked at again, so "%2B" gives a plus even in a form.
    const auto byte = text[at] == '%' && at + 2 < text.size() ? TryParseHex(text.substr(at + 1, 2)) : std::nullopt;
    if (byte) {
      plain += static_cast<char>(*byte);
      at += 2;
    } else {
      plain += text[at] == '+' && style == UrlStyle::Form ? ' ' : text[at];
    }
  }
  return plain;
}

}  // namespace quorvel::text
