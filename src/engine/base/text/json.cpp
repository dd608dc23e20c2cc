/*
 * Turns JSON text into a tree of `Json` values and back, and gives checked access to that tree.
 * `Parse` lets nlohmann's event parser drive a `TreeBuilder`, which keeps the containers still
 * open on a stack and hands each to its parent when it closes; `Dump` walks the finished tree with
 * a `Printer`. The typed readers meet in `Expect`, which throws on the wrong kind. Members sit in
 * a plain vector, so lookups are linear, and references to members or items end when their
 * container grows.
 */
#include "engine/base/text/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/failure.h"

namespace quorvel {
namespace {

// Indexed by the variant's index, so the order must follow both the alternatives of `_value` and
// `Json::Kind`; integers and reals share a name.
constexpr const char* kKindNames[] = {"null", "a boolean", "a number", "a number", "a text", "an array", "an object"};

/// The `To` nearest to the shortest decimal form of `value`: 0.1f becomes 0.1, and back, with no second rounding.
template <class To, class From>
To ThroughDecimal(From value) {
  char digits[32];
  const char* end = std::to_chars(digits, std::end(digits), value).ptr;
  To converted;
  if (std::from_chars(digits, end, converted).ec == std::errc{}) return converted;
  // Reached when the decimal is out of range for `To`, where `from_chars` leaves `converted`
  // unset. Large values become infinity and tiny ones zero, with the sign kept: as a `float`,
  // -1e300 gives -infinity and 1e-60 gives 0.
  return std::copysign(std::abs(value) > 1 ? std::numeric_limits<To>::infinity() : To{0},
                       static_cast<To>(value < 0 ? -1 : 1));
}

/// Receives the parser's events; the library fixes the names of its methods.
class TreeBuilder {
 public:
  Json root;

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(int64_t value) { return Put(value); }
  bool number_unsigned(uint64_t value) { return Put(value); }
  bool number_float(double value, const std::string&) { return Put(value); }
  bool string(std::string& value) { return Put(std::move(value)); }
  bool binary(nlohmann::json::binary_t&) { return false; }
  bool start_object(size_t) { return Open(Json::Members{}); }
  bool start_array(size_t) { return Open(Json::Items{}); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& name) {
    // The null holds the place until the value's own event, when `Put` overwrites the last member.
    // A repeated name is added again, not merged.
    _open.back().AsMembers().emplace_back(std::move(name), nullptr);
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::json::exception& error) {
    const std::string_view message = error.what();
    // Drops the bracketed exception name that the library puts before its message.
    Fail<FormatFailure>("JSON {}", message.substr(message.find("] ") + 2));
  }

 private:
  bool Put(Json value) {
    if (_open.empty()) {
      root = std::move(value);
    } else if (_open.back().IsArray()) {
      _open.back().Append(std::move(value));
    } else {
      _open.back().AsMembers().back().second = std::move(value);
    }
    return true;
  }
  bool Open(Json container) {
    // Checked before the push, so 256 containers may be open at once and the 257th throws.
    if (_open.size() == Json::kMaxDepth) Fail<FormatFailure>("JSON is nested more than {} deep", Json::kMaxDepth);
    _open.push_back(std::move(container));
    return true;
  }
  bool Close() {
    // Taken off the stack before `Put` runs, since `Put` stores into whatever is then on top,
    // which must be the parent. With nothing left open, the container becomes `root`.
    Json closed = std::move(_open.back());
    _open.pop_back();
    return Put(std::move(closed));
  }

  std::vector<Json> _open;
};

class Printer {
 public:
  explicit Printer(Json::Layout layout) : _indented(layout == Json::Layout::Indented) {}

  std::string text;

  void Print(const Json& value) {
    switch (value.GetKind()) {
      case Json::Kind::Null:
        text += "null";
        break;
      case Json::Kind::Bool:
        text += value.AsBool() ? "true" : "false";
        break;
      case Json::Kind::Integer:
        text += std::to_string(value.AsInt64());
        break;
      case Json::Kind::Real:
        PrintReal(value.AsDouble());
        break;
      case Json::Kind::Text:
        PrintText(value.AsText());
        break;
      case Json::Kind::Array:
        PrintItems(value.AsItems());
        break;
      case Json::Kind::Object:
        PrintMembers(value.AsMembers());
        break;
    }
  }

 private:
  void PrintReal(double value) {
    // JSON has no such numbers, so they go out as texts, which `AsDouble` reads back.
    if (!std::isfinite(value)) return PrintText(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
    const std::string digits = fmt::format("{}", value);
    text += digits;
    // Without a point or an exponent the text would be parsed as an integer: 2.0 formats as "2"
    // and is written "2.0", so its kind survives a round trip.
    if (digits.find_first_of(".e") == std::string::npos) text += ".0";
  }

  void PrintText(std::string_view value) {
    constexpr std::string_view kEscaped = "\"\\\b\f\n\r\t";
    constexpr std::string_view kLetters = "\"\\bfnrt";
    text += '"';
    for (const char c : value) {
      // The cast keeps bytes of 0x80 and above, negative where `char` is signed, from counting as
      // control characters; UTF-8 sequences pass through unchanged.
      if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) {
        text += c;
      } else if (const size_t known = kEscaped.find(c); known != std::string_view::npos) {
        text += {'\\', kLetters[known]};
      } else {
        text += fmt::format("\\u{:04x}", static_cast<int>(c));
      }
    }
    text += '"';
  }

  void PrintItems(const Json::Items& items) {
    // Also true of an empty list, which is therefore written as "[]" with no line break inside.
    const bool oneLine = std::ranges::all_of(items, &Json::IsNumber);
    PrintList('[', ']', items, oneLine, [&](const Json& item) { Print(item); });
  }

  void PrintMembers(const Json::Members& members) {
    // Vectors and colours read best on one line.
    const bool oneLine = members.size() <= 4 &&
                         std::ranges::all_of(members, [](const auto& member) { return member.second.IsNumber(); });
    PrintList('{', '}', members, oneLine, [&](const auto& member) {
      PrintText(member.first);
      text += _indented ? ": " : ":";
      Print(member.second);
    });
  }

  template <class List, class PrintOne>
  void PrintList(char open, char close, const List& list, bool oneLine, PrintOne printOne) {
    text += open;
    ++_depth;
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) text += _indented && oneLine ? ", " : ",";
      if (!oneLine) BreakLine();
      printOne(list[i]);
    }
    // Lowered before the last break, so the closing bracket lines up with the line that opened the
    // list.
    --_depth;
    if (!oneLine) BreakLine();
    text += close;
  }

  void BreakLine() {
    if (_indented) text.append("\n").append(2 * _depth, ' ');
  }

  bool _indented;
  size_t _depth = 0;
};

}  // namespace

Json::Json() = default;
Json::Json(std::nullptr_t) {}
Json::Json(bool value) : _value(value) {}
Json::Json(float value) : _value(ThroughDecimal<double>(value)) {}
Json::Json(double value) : _value(value) {}
// Without this overload a string literal would become a `bool`, as the built-in pointer conversion
// is preferred to one through a class. The pointer must not be null.
Json::Json(const char* text) : _value(std::string(text)) {}
Json::Json(std::string_view text) : _value(std::string(text)) {}
Json::Json(std::string text) : _value(std::move(text)) {}
Json::Json(Items items) : _value(std::move(items)) {}
Json::Json(Members members) : _value(std::move(members)) {}
Json::Json(const Json& other) = default;
Json::Json(Json&& other) noexcept = default;
Json::~Json() = default;

// The value arrives as a separate object, so a tree can be assigned one of its own members: the
// copy is made before the old tree goes.
Json& Json::operator=(Json other) noexcept {
  _value = std::move(other._value);
  return *this;
}

Json Json::FromInteger(int64_t value) {
  Json json;
  // Sets the variant directly, because the integer constructor in the header delegates here and
  // using it would recurse without end.
  json._value = value;
  return json;
}

Json Json::Parse(std::string_view text) {
  TreeBuilder builder;
  // The result needs no check, as `parse_error` throws instead of returning.
  nlohmann::json::sax_parse(text, &builder);
  return std::move(builder.root);
}

std::optional<Json> Json::TryParse(std::string_view text) {
  try {
    return Parse(text);
  } catch (const FormatFailure&) {
    return std::nullopt;
  }
}

std::string Json::Dump(Layout layout) const {
  Printer printer(layout);
  printer.Print(*this);
  return std::move(printer.text);
}

template <class T>
const T& Json::Expect(const char* what) const {
  const T* value = std::get_if<T>(&_value);
  if (!value) Fail<FormatFailure>("expected {}, found {}", what, kKindNames[_value.index()]);
  return *value;
}

bool Json::AsBool() const { return Expect<bool>("a boolean"); }

int64_t Json::AsInt64() const {
  if (IsInteger()) return std::get<int64_t>(_value);
  const double value = Expect<double>("a number");
  // Written as a negated comparison so that NaN, for which every ordering is false, is refused
  // along with the infinities. Converting a value beyond the range would be undefined behaviour.
  if (!(std::abs(value) < 0x1p63)) Fail<FormatFailure>("{} does not fit an integer", value);
  return static_cast<int64_t>(value);
}

int32_t Json::AsInt() const {
  const int64_t value = AsInt64();
  if (!std::in_range<int32_t>(value)) Fail<FormatFailure>("{} does not fit 32 bits", value);
  return static_cast<int32_t>(value);
}

double Json::AsDouble() const {
  if (IsInteger()) return static_cast<double>(AsInt64());
  if (IsText()) {
    if (AsText() == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (AsText() == "Infinity") return std::numeric_limits<double>::infinity();
    if (AsText() == "-Infinity") return -std::numeric_limits<double>::infinity();
  }
  // Any other text ends here too and throws "expected a number, found a text".
  return Expect<double>("a number");
}

float Json::AsFloat() const { return ThroughDecimal<float>(AsDouble()); }
const std::string& Json::AsText() const { return Expect<std::string>("a text"); }
const Json::Items& Json::AsItems() const { return Expect<Items>("an array"); }
Json::Items& Json::AsItems() { return const_cast<Items&>(std::as_const(*this).AsItems()); }
const Json::Members& Json::AsMembers() const { return Expect<Members>("an object"); }
Json::Members& Json::AsMembers() { return const_cast<Members&>(std::as_const(*this).AsMembers()); }

const Json::Items& Json::ItemsOrNone() const {
  static const Items kNone;
  return IsArray() ? AsItems() : kNone;
}

const Json::Members& Json::MembersOrNone() const {
  static const Members kNone;
  return IsObject() ? AsMembers() : kNone;
}

// At least one of the two is empty, so the sum is the size of whichever this value is.
size_t Json::Size() const { return ItemsOrNone().size() + MembersOrNone().size(); }

const Json* Json::Find(std::string_view name) const {
  const Members& members = MembersOrNone();
  // Searched from the back, so the last of several equal names wins.
  const auto found =
      std::find_if(members.rbegin(), members.rend(), [&](const auto& member) { return member.first == name; });
  return found == members.rend() ? nullptr : &found->second;
}

Json* Json::Find(std::string_view name) { return const_cast<Json*>(std::as_const(*this).Find(name)); }

const Json& Json::operator[](std::string_view name) const {
  static const Json kAbsent;
  const Json* member = Find(name);
  return member ? *member : kAbsent;
}

const Json& Json::operator[](size_t index) const { return At(AsItems(), static_cast<int64_t>(index)); }

// A replaced member keeps its place in the order, and a new one goes to the end. On a value that
// is neither null nor an object, `Find` gives null and `AsMembers` then throws.
Json& Json::Set(std::string_view name, Json value) {
  if (IsNull()) _value = Members{};
  if (Json* member = Find(name)) return *member = std::move(value);
  return AsMembers().emplace_back(name, std::move(value)).second;
}

Json& Json::Append(Json value) {
  if (IsNull()) _value = Items{};
  return AsItems().emplace_back(std::move(value));
}

bool Json::Remove(std::string_view name) {
  // Erases all members of that name; taking only the last would let an earlier duplicate show
  // through in `Find`.
  return IsObject() && std::erase_if(AsMembers(), [&](const auto& member) { return member.first == name; }) > 0;
}

bool Json::operator==(const Json& other) const {
  // Integer 1 equals real 1.0, here and inside containers, whose elements are compared with this
  // operator. Two integers are compared exactly below. Objects compare as lists, so the same
  // members in another order are not equal.
  if (IsNumber() && other.IsNumber() && GetKind() != other.GetKind()) return AsDouble() == other.AsDouble();
  return _value == other._value;
}

}  // namespace quorvel
