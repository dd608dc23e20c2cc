#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel {

/// A JSON value whose objects keep their members in the order they were added.
///
///     Json lamp = Json::Members{{"range", 4.5f}, {"tags", Json::Items{"warm", "dim"}}};
///     const float range = lamp["range"].FloatOr(1);
///
/// The `As...` readers throw a `FormatFailure` for a value of another kind; the `...Or` readers give their fallback.
class Json {
 public:
  enum class Kind { Null, Bool, Integer, Real, Text, Array, Object };
  enum class Layout { Compact, Indented };
  using Items = std::vector<Json>;
  using Members = std::vector<std::pair<std::string, Json>>;

  /// Deeper nesting is refused by `Parse`.
  static constexpr int kMaxDepth = 256;

  Json();
  Json(std::nullptr_t);
  Json(bool value);
  /// An unsigned value above the signed range keeps its bits, so it is written as a negative number.
  template <std::integral Integer>
  Json(Integer value) : Json(FromInteger(static_cast<int64_t>(value))) {}
  /// Written with the fewest digits that read back as the same `float`.
  Json(float value);
  Json(double value);
  Json(const char* text);
  Json(std::string_view text);
  Json(std::string text);
  Json(Items items);
  Json(Members members);
  Json(const Json& other);
  Json(Json&& other) noexcept;
  Json& operator=(Json other) noexcept;
  ~Json();

  /// Throws a `FormatFailure` that gives the line and column. A leading byte order mark is skipped.
  static Json Parse(std::string_view text);
  static std::optional<Json> TryParse(std::string_view text);
  /// Numbers that are not finite are written as the texts "NaN", "Infinity" and "-Infinity".
  std::string Dump(Layout layout = Layout::Compact) const;

  Kind GetKind() const { return static_cast<Kind>(_value.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsInteger() const { return GetKind() == Kind::Integer; }
  bool IsNumber() const { return IsInteger() || GetKind() == Kind::Real; }
  bool IsText() const { return GetKind() == Kind::Text; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }

  bool AsBool() const;
  /// A fraction is cut off; a number that does not fit throws.
  int64_t AsInt64() const;
  int32_t AsInt() const;
  /// Also reads the three texts that `Dump` writes for numbers that are not finite.
  double AsDouble() const;
  float AsFloat() const;
  const std::string& AsText() const;
  const Items& AsItems() const;
  Items& AsItems();
  const Members& AsMembers() const;
  Members& AsMembers();

  bool BoolOr(bool fallback) const { return IsBool() ? AsBool() : fallback; }
  int32_t IntOr(int32_t fallback) const { return IsNumber() ? AsInt() : fallback; }
  float FloatOr(float fallback) const { return IsNumber() ? AsFloat() : fallback; }
  std::string TextOr(std::string_view fallback) const { return IsText() ? AsText() : std::string(fallback); }
  /// The items of an array or the members of an object; none for any other value, so an absent list can be walked.
  const Items& ItemsOrNone() const;
  const Members& MembersOrNone() const;

  /// How many items or members there are; 0 for any other value.
  size_t Size() const;
  /// The member of that name (the last, when a text repeated it), or null when there is none or this is no object.
  const Json* Find(std::string_view name) const;
  Json* Find(std::string_view name);
  /// Like `Find`, but an absent member reads as a JSON null.
  const Json& operator[](std::string_view name) const;
  /// Throws when this is no array or the index is out of range.
  const Json& operator[](size_t index) const;

  /// Adds or replaces a member and returns it; a null becomes an object first.
  Json& Set(std::string_view name, Json value);
  /// Adds an item and returns it; a null becomes an array first.
  Json& Append(Json value);
  bool Remove(std::string_view name);

  bool operator==(const Json& other) const;

 private:
  static Json FromInteger(int64_t value);
  template <class T>
  const T& Expect(const char* what) const;

  std::variant<std::monostate, bool, int64_t, double, std::string, Items, Members> _value;
};

}  // namespace quorvel
