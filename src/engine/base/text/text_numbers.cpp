/*
 * Reads numbers with std::from_chars and prints them through Decimal, a sign with decimal digits
 * and a point, on which the formats do their rounding. ToString picks the printer by the type an
 * Argument holds; PrintNumber then takes either a letter format, built from Fixed, Scientific and
 * General, or a Picture. FormatListInto copies the pattern and hands each item to PrintItem, which
 * calls ToString and pads the result. The number printers take their Decimal by value, so each may
 * round and scale its own copy.
 */
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/failure.h"
#include "engine/base/text/text.h"

namespace quorvel::text {
namespace {

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Succeeds only when the number uses up the whole text: "12x" stops early and gives none, as do an
// empty text and a number out of range.
template <class T, class... Base>
std::optional<T> ReadWhole(std::string_view text, Base... base) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base...);
  return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

template <std::floating_point T>
std::optional<T> ReadReal(std::string_view text) {
  if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<T>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<T>::infinity();
  // from_chars would also take spellings such as "inf" and "nan", so other letters are refused
  // first. Only the three exact names above count.
  if (text.find_first_not_of("0123456789+-.eE") != text.npos) return std::nullopt;
  if (const auto value = ReadWhole<T>(text)) return value;
  // Too small is zero; only too large is refused.
  const auto wide = ReadWhole<long double>(text);
  // from_chars reports too small and too large alike, so a wider type tells them apart. Where long
  // double reaches further than double, "1e-400" reads as a tiny value and becomes 0, while
  // "1e400" is not below 1 and stays refused.
  return wide && std::abs(*wide) < 1 ? std::optional(static_cast<T>(*wide)) : std::nullopt;
}

/// A number as 0.`digits` times ten to the `point`. Zero has no digits, and the last digit is never "0".
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;

  template <class T>
  explicit Decimal(T value) {
    char buffer[40];
    std::string_view printed;
    if constexpr (std::is_integral_v<T>) {
      printed = {buffer, std::to_chars(buffer, std::end(buffer), value).ptr};
    } else {
      printed = {buffer, std::to_chars(buffer, std::end(buffer), value, std::chars_format::scientific).ptr};
    }
    negative = printed.starts_with('-');
    const size_t mark = printed.find('e');
    // Only the part before the exponent is copied, so that the exponent's digits do not mix with
    // the number's.
    std::ranges::copy_if(printed.substr(0, mark), std::back_inserter(digits), IsDigit);
    // An integer's point is its count of digits, taken before Normalize drops zeros: 1200 gets 4
    // and then keeps "12". 1.2345e+03 has one digit before its point, so 3 + 1 gives 4.
    point = mark == printed.npos ? Count() : Parse<int>(printed.substr(mark + 1)) + 1;
    Normalize();
  }

  int Count() const { return static_cast<int>(digits.size()); }
  const char* Sign() const { return negative ? "-" : ""; }

  void Scale(int powerOfTen) {
    // Zero keeps its point at 0, the one form that Normalize gives it.
    if (!digits.empty()) point += powerOfTen;
  }
  // Rounds to `count` digits, halves away from zero, by the decimal digits: 2.675 to three digits
  // is 2.68, though the double itself lies slightly lower. A negative count leaves zero.
  void KeepDigits(int count) {
    if (count >= Count()) return;
    const bool up = count >= 0 && digits[count] >= '5';
    digits.resize(std::max(count, 0));
    if (up) {
      // Nines that carry would become zeros at the end, which are not stored, so they go. If no
      // digit is left, a new one is put in front: 9.99 to two digits becomes "1" with the point 2,
      // which is 10. With a count of 0 this turns 0.05 into 0.1.
      digits.resize(TrimEnd(digits, "9").size());
      if (digits.empty()) {
        digits = "0";
        ++point;
      }
      ++digits.back();
    }
    Normalize();
  }
  /// The digits at the places `from` up to `to`, where the first digit has place 0.
  std::string Places(int from, int to) const {
    std::string places;
    for (int i = from; i < to; ++i) places += i >= 0 && i < Count() ? digits[i] : '0';
    return places;
  }
  // Places before the first digit read as "0", which pads on the left: 5 with three digits covers
  // places -2 to 0 and gives "005".
  std::string Whole(int leastDigits) const { return Places(std::min(0, point - leastDigits), point); }
  std::string Fraction(int count) const { return count > 0 ? "." + Places(point, point + count) : ""; }

 private:
  // Gives zero a single form without a sign, so a negative number that rounds to nothing prints no
  // "-".
  void Normalize() {
    digits.resize(TrimEnd(digits, "0").size());
    if (!digits.empty()) return;
    negative = false;
    point = 0;
  }
};

std::string Grouped(std::string whole) {
  // Goes from right to left, so a comma put in does not shift the places still to come. The signed
  // size lets short numbers go below 0 and end the loop. `whole` must carry no sign.
  for (auto at = std::ssize(whole) - 3; at > 0; at -= 3) whole.insert(at, 1, ',');
  return whole;
}

std::string Fixed(Decimal number, int decimals, bool grouped = false) {
  // Rounding comes before the sign is read: -0.001 with two decimals prints "0.00".
  number.KeepDigits(number.point + decimals);
  return number.Sign() + (grouped ? Grouped(number.Whole(1)) : number.Whole(1)) + number.Fraction(decimals);
}

std::string Scientific(Decimal number, int decimals, char mark, int exponentDigits) {
  // Rounding must come before the exponent is taken, since it can add a place: 9.99 with one
  // decimal becomes 10 and prints as 1.0 with the exponent 1.
  number.KeepDigits(decimals + 1);
  const int exponent = number.digits.empty() ? 0 : number.point - 1;
  number.Scale(-exponent);
  // The sign of the exponent counts towards the width, hence the 1 added.
  return fmt::format("{}{}{:+0{}}", Fixed(number, decimals), mark, exponent, exponentDigits + 1);
}

std::string General(Decimal number, int precision, char mark) {
  number.KeepDigits(precision);
  // 0.0001 has the point -3 and is written out, while 0.00001 has -4 and becomes "1E-05". With a
  // precision of 3, 123456 has the point 6 and becomes "1.23E+05".
  if (number.point > precision || number.point < -3) return Scientific(number, number.Count() - 1, mark, 2);
  return Fixed(number, std::max(0, number.Count() - number.point));
}

/// A format such as "#,#.00": "0" is a digit, "#" a digit unless it is a needless zero, and the rest stands for itself.
class Picture {
 public:
  explicit Picture(std::string_view section) {
    bool afterComma = false;
    for (size_t at = 0; at < section.size(); ++at) {
      const char character = section[at];
      if (character == '0' || character == '#') {
        // A comma groups only when it has digit places on both sides and stands before the point.
        _grouped |= afterComma && !_hasPoint;
        AddPlace(character == '0');
      } else if (character == '.') {
        _hasPoint = true;
      } else if (character == ',') {
        afterComma = _before.size() > 1;
      } else if (character == '\'' || character == '"') {
        // A quote that is not closed runs to the end of the section. Quoted text skips the cases
        // around it, so a "%" inside does not scale.
        const size_t end = std::min(section.find(character, at + 1), section.size());
        Literal() += section.substr(at + 1, end - at - 1);
        at = end;
      } else {
        if (character == '%') _scale += 2;
        Literal() += character == '\\' && at + 1 < section.size() ? section[++at] : character;
      }
    }
  }

  std::string Print(Decimal number) const {
    // Scaling moves the point, from which the number of digits to keep is counted, so it must come
    // before rounding.
    number.Scale(_scale);
    number.KeepDigits(number.point + static_cast<int>(_after.size()) - 1);
    // The sign stands before the first literal: -5 in "$0" gives "-$5".
    std::string printed = number.Sign() + WholePart(number.Whole(_leastWhole));
    // Runs to the last stored digit or the last "0" place, whichever is further: 1.5 gives "50" in
    // "0.00" and "5" in "0.##", while 2 gives nothing in "0.##" and loses its point.
    const std::string fraction = number.Places(number.point, std::max(number.point + _leastDecimals, number.Count()));
    if (!fraction.empty()) printed += '.';
    for (size_t i = 0; i < _after.size(); ++i) {
      printed += _after[i];
      if (i < fraction.size()) printed += fraction[i];
    }
    return printed;
  }

 private:
  // The last literal on the current side takes the text, so it prints right after the place added
  // last.
  std::string& Literal() { return (_hasPoint ? _after : _before).back(); }

  void AddPlace(bool always) {
    if (_hasPoint) {
      // `_after` starts with one literal, so its size before the new one is this place's number,
      // counted from 1. In "0.0#0" the last "0" sets 3, and the "#" before it prints too.
      if (always) _leastDecimals = static_cast<int>(_after.size());
      _after.emplace_back();
    } else {
      // From the first "0" on, each further place must print, "#" included: "0#" shows 5 as "05".
      if (always || _leastWhole) ++_leastWhole;
      _before.emplace_back();
    }
  }

  /// Digits fill the places from the right, and the first place takes all that are left over.
  std::string WholePart(std::string_view digits) const {
    std::string printed = _before[0];
    // A picture such as ".00" has no place before the point, yet the whole digits must still show:
    // 12.5 prints "12.50".
    if (_before.size() == 1 && _hasPoint) printed += digits;
    for (size_t place = 1; place < _before.size(); ++place) {
      // A place prints digits until just enough are left for the places behind it: 1234567 in
      // "#-##" prints "12345", the "-", then "67".
      while (digits.size() >= _before.size() - place) {
        printed += digits.front();
        digits.remove_prefix(1);
        if (_grouped && !digits.empty() && digits.size() % 3 == 0) printed += ',';
      }
      printed += _before[place];
    }
    return printed;
  }

  // The literal texts around the digit places, on either side of the point.
  std::vector<std::string> _before{1}, _after{1};
  int _leastWhole = 0, _leastDecimals = 0, _scale = 0;
  bool _hasPoint = false, _grouped = false;
};

/// Sections after ";" are for negative numbers and for zero.
std::string PrintPicture(Decimal number, std::string_view format) {
  // Empty sections are kept, so that the index still tells which kind of number a section is for.
  const std::vector<std::string> sections = Split(format, ';');
  size_t chosen = number.negative ? 1 : number.digits.empty() ? 2 : 0;
  if (chosen >= sections.size() || sections[chosen].empty()) chosen = 0;
  // The section for negatives brings its own marks: -5 in "0;(0)" prints "(5)". A missing or empty
  // section falls back to the first, where the sign stays.
  if (chosen == 1) number.negative = false;
  return Picture(sections[chosen]).Print(number);
}

template <class T>
std::string PrintNumber(T value, int size, std::string_view format) {
  constexpr bool kIsInteger = std::is_integral_v<T>;
  if constexpr (kIsInteger) {
    if (format.empty()) return fmt::to_string(value);
  } else if (!std::isfinite(value)) {
    // These must leave before Decimal is built, since they have no digits or exponent to read.
    return std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity";
  }
  Decimal number(value);
  if (format.empty()) format = "G";
  // Clearing this bit turns a small ASCII letter into its capital; other characters are sorted out
  // by the range test below.
  const char letter = static_cast<char>(format[0] & ~0x20);
  const bool isSmall = letter != format[0];
  const std::string_view digits = format.substr(1);
  if (letter < 'A' || letter > 'Z' || digits.size() > 2 || !std::ranges::all_of(digits, IsDigit)) {
    return PrintPicture(number, format);
  }

  const std::optional<int> precision = TryParse<int>(digits);
  // Digits for a format without a precision. The count of the number's own digits keeps all of
  // them, and the fixed minimum decides when an exponent appears: the double 1e14 is written out
  // and 1e15 becomes "1E+15". An integer has at most 20 digits, so it gets no exponent.
  const int shortest = std::max(number.Count(), kIsInteger ? 20 : sizeof(T) == 4 ? 7 : 15);
  switch (letter) {
    case 'F':
    case 'N':
      return Fixed(number, precision.value_or(2), letter == 'N');
    case 'P':
      number.Scale(2);
      return Fixed(number, precision.value_or(2), true) + " %";
    case 'E':
      return Scientific(number, precision.value_or(6), format[0], 3);
    case 'G':
    case 'R':
      return General(number, letter == 'G' && precision > 0 ? *precision : shortest, isSmall ? 'e' : 'E');
  }
  if constexpr (kIsInteger) {
    const int width = std::max(1, precision.value_or(1));
    if (letter == 'D') return number.Sign() + number.Whole(width);
    // The cast fills the upper bytes of a negative number with ones, and the mask cuts it back to
    // its own size: -1 in one byte prints "ff", not sixteen digits.
    const std::string hex = fmt::format("{:0{}x}", static_cast<uint64_t>(value) & UINT64_MAX >> (64 - 8 * size), width);
    if (letter == 'X') return isSmall ? hex : ToUpper(hex);
  }
  Fail<FormatFailure>("\"{}\" is no format for this number", format);
}

/// `item` is what stands between the braces.
std::string PrintItem(std::string_view item, std::span<const Argument> arguments) {
  constexpr int kWidest = 100'000;
  const size_t colon = item.find(':');
  // The colon is looked for first, so a comma in the format, as in "{0:#,#}", is not taken for a
  // width.
  const std::string_view head = item.substr(0, colon);
  const size_t comma = head.find(',');
  const auto index = ReadWhole<size_t>(TrimEnd(head.substr(0, comma)));
  const auto width = comma == head.npos ? 0 : TryParse<int>(head.substr(comma + 1));
  // The limit also keeps the absolute value below from overflowing.
  if (!index || !width || *width < -kWidest || *width > kWidest) Fail<FormatFailure>("Malformed item {{{}}}", item);
  if (*index >= arguments.size()) Fail<FormatFailure>("The item {{{}}} has no argument", item);

  std::string printed = ToString(arguments[*index], colon == item.npos ? "" : item.substr(colon + 1));
  // A positive width pads in front and a negative one behind: 42 in "{0,5}" gets three spaces
  // before it. A longer text is not cut.
  if (*width)
    printed.insert(*width < 0 ? printed.size() : 0, std::max(0, std::abs(*width) - Utf16Length(printed)), ' ');
  return printed;
}

}  // namespace

template <class T>
std::optional<T> TryParse(std::string_view text) {
  text = Trim(text);
  if constexpr (std::is_same_v<T, bool>) {
    if (EqualsIgnoreCase(text, "true")) return true;
    return EqualsIgnoreCase(text, "false") ? std::optional(false) : std::nullopt;
  } else {
    // from_chars takes no "+", so one is removed. "+-5" is left alone and fails; without the check
    // it would read as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    if constexpr (std::is_integral_v<T>) {
      return ReadWhole<T>(text);
    } else {
      return ReadReal<T>(text);
    }
  }
}

template <class T>
T Parse(std::string_view text) {
  const std::optional<T> value = TryParse<T>(text);
  if (!value) Fail<FormatFailure>("\"{}\" is not a valid {}", text, DemangledName(typeid(T)));
  return *value;
}

// The templates are defined here and only declared in the header, so a type must be listed below
// before other sources can link against it.
#define QUORVEL_PARSED(T)                                  \
  template std::optional<T> TryParse<T>(std::string_view); \
  template T Parse<T>(std::string_view)
QUORVEL_PARSED(bool);
QUORVEL_PARSED(int8_t);
QUORVEL_PARSED(uint8_t);
QUORVEL_PARSED(int16_t);
QUORVEL_PARSED(uint16_t);
QUORVEL_PARSED(int32_t);
QUORVEL_PARSED(uint32_t);
QUORVEL_PARSED(int64_t);
QUORVEL_PARSED(uint64_t);
QUORVEL_PARSED(float);
QUORVEL_PARSED(double);
#undef QUORVEL_PARSED

std::optional<uint64_t> TryParseHex(std::string_view text) { return ReadWhole<uint64_t>(text, 16); }

std::string ToString(const Argument& value, std::string_view format) {
  const auto print = [&]<class T>(T held) -> std::string {
    if constexpr (std::is_same_v<T, bool>) {
      return held ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, std::string_view>) {
      // Both a character and a text can be appended, so one line serves the two; neither looks at
      // the format.
      return std::string() += held;
    } else {
      return PrintNumber(held, value.size, format);
    }
  };
  return std::visit(print, value.value);
}

std::string FormatList(std::string_view pattern, std::span<const Argument> arguments) {
  std::string filled;
  FormatListInto(filled, pattern, arguments);
  return filled;
}

void FormatListInto(std::string& filled, std::string_view pattern, std::span<const Argument> arguments) {
  // Neither the pattern nor a text argument may point into `filled`, since it is cleared before
  // they are read.
  filled.clear();
  for (size_t at = 0; at < pattern.size(); ++at) {
    const char character = pattern[at];
    if (character != '{' && character != '}') {
      filled += character;
    } else if (at + 1 < pattern.size() && pattern[at + 1] == character) {
      // Takes one brace and steps over the second: "{{0}}" gives "{0}".
      filled += pattern[at++];
    } else {
      // The item ends at the first "}", so a format inside it cannot hold one.
      const size_t end = pattern.find('}', at);
      if (character == '}' || end == pattern.npos) Fail<FormatFailure>("Unmatched brace in \"{}\"", pattern);
      filled += PrintItem(pattern.substr(at + 1, end - at - 1), arguments);
      at = end;
    }
  }
}

}  // namespace quorvel::text
