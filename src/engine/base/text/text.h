#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/bytes.h"

/// Text is UTF-8, and nothing here depends on the locale. Malformed bytes count as U+FFFD.
namespace quorvel::text {

// Code points and UTF-16 units

/// The code point at byte `position`, which is moved past it.
char32_t NextCodePoint(std::string_view text, size_t& position);
void AppendCodePoint(std::string& text, char32_t code);
int Utf16Length(std::string_view text);
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units);
/// A piece measured in UTF-16 units, to the end when no length is given; throws when it does not lie in the text.
std::string Substring(std::string_view text, int start, std::optional<int> length = std::nullopt);
/// One "?" for each UTF-16 unit above 127.
std::string ToAscii(std::string_view text);
/// The text of a file: UTF-8, or the UTF-16 or UTF-32 that a byte-order mark names. The mark is dropped.
std::string Decode(ByteView bytes);

// Pieces

bool IsSpace(char32_t code);
/// Whether the text is empty or all white space.
bool IsBlank(std::string_view text);
/// Without the white space at its ends, or without the ASCII `characters` there.
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);
std::string_view Trim(std::string_view text, std::string_view characters);
std::string_view TrimStart(std::string_view text, std::string_view characters);
std::string_view TrimEnd(std::string_view text, std::string_view characters);
inline bool Contains(std::string_view text, std::string_view piece) { return text.find(piece) != text.npos; }

enum class Empties { Keep, Drop };
/// An empty text gives one empty piece, unless those are dropped.
std::vector<std::string> Split(std::string_view text, char separator, Empties empties = Empties::Keep);
std::vector<std::string> Split(std::string_view text, std::string_view separator, Empties empties = Empties::Keep);
/// Splits at each of the ASCII `separators`.
std::vector<std::string> SplitAny(std::string_view text, std::string_view separators, Empties empties = Empties::Keep);
/// Lines end in LF, CR LF or CR; a last line end starts no further line.
std::vector<std::string> Lines(std::string_view text);
std::string Join(std::span<const std::string> pieces, std::string_view separator);
/// Replaces every occurrence, left to right; an empty `from` throws.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// Case and order. Case is known for the Latin, Greek and Cyrillic alphabets.

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view start);
bool EndsWithIgnoreCase(std::string_view text, std::string_view end);
/// By UTF-16 units: -1, 0 or 1.
int CompareOrdinal(std::string_view a, std::string_view b);
/// As in a dictionary: signs, digits, then letters whatever their case; lower case first on a tie. -1, 0 or 1.
int Collate(std::string_view a, std::string_view b);

// Numbers

/// The whole text as a `T` (a boolean, an integer, float or double), or none. White space around it and a sign are
/// allowed; a number out of range is refused. Booleans are "true" and "false" in any case.
template <class T>
std::optional<T> TryParse(std::string_view text);
/// Like `TryParse`, but throws `FormatFailure`.
template <class T>
T Parse(std::string_view text);
/// Up to 16 hexadecimal digits, without a prefix.
std::optional<uint64_t> TryParseHex(std::string_view text);

/// One value for `Format`. It refers to a text and does not copy it. Pass an enumeration by its name.
struct Argument {
  Argument(bool flag) : value(flag) {}
  Argument(char character) : value(character) {}
  template <std::signed_integral T>
  Argument(T number) : value(int64_t{number}), size(sizeof(T)) {}
  template <std::unsigned_integral T>
  Argument(T number) : value(uint64_t{number}) {}
  Argument(float number) : value(number) {}
  Argument(double number) : value(number) {}
  Argument(std::string_view text) : value(text) {}
  Argument(const std::string& text) : value(std::string_view(text)) {}
  Argument(const char* text) : value(std::string_view(text ? text : "")) {}
  /// An absent text prints as nothing.
  Argument(const std::optional<std::string>& text) : value(text ? std::string_view(*text) : std::string_view()) {}
  Argument(const void*) = delete;

  std::variant<bool, char, int64_t, uint64_t, float, double, std::string_view> value;
  /// A signed integer's size in bytes, which "X" shows when it is negative.
  int size = sizeof(int64_t);
};

/// Prints a value. Booleans are "True" and "False". Without a format a float takes the fewest digits that read back
/// the same ("0.1", "1E+20", "NaN", "Infinity"). Number formats are a letter and a precision (D, E, F, G, N, P, R, X)
/// or a picture such as "0.00" or "#,#.##"; halves round away from zero.
std::string ToString(const Argument& value, std::string_view format = {});

/// Fills the items "{index[,width][:format]}" of a pattern that is known only at run time; "{{" and "}}" are braces.
/// Arguments may go unused. A malformed item or an index without an argument throws `FormatFailure`.
std::string FormatList(std::string_view pattern, std::span<const Argument> arguments);
/// Like `FormatList`, but replaces the text of `into`, whose storage is reused: a text filled again and again with
/// items of about the same length allocates nothing once it has grown. After a failure it holds what was
/// filled before it.
void FormatListInto(std::string& into, std::string_view pattern, std::span<const Argument> arguments);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const std::initializer_list<Argument> arguments{Argument(args)...};
  return FormatList(pattern, {arguments.begin(), arguments.size()});
}

template <class... Args>
void FormatInto(std::string& into, std::string_view pattern, const Args&... args) {
  const std::initializer_list<Argument> arguments{Argument(args)...};
  FormatListInto(into, pattern, {arguments.begin(), arguments.size()});
}

// Encodings

std::string ToBase64(ByteView bytes);
/// White space is skipped; anything else that is malformed throws `FormatFailure`.
Bytes FromBase64(std::string_view text);
/// Two lower-case digits to a byte.
std::string ToHex(ByteView bytes);

enum class UrlStyle {
  Form,       ///< a space is "+", and the digits after "%" are lower case
  Component,  ///< a space is "%20", and the digits are upper case
};
/// Escapes all but letters, digits and "-_.~".
std::string UrlEscape(std::string_view text, UrlStyle style = UrlStyle::Form);
/// A "%" without two digits stays as it is.
std::string UrlUnescape(std::string_view text, UrlStyle style = UrlStyle::Form);

}  // namespace quorvel::text
