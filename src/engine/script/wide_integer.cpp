/*
 * Lets Lua scripts calculate with 64-bit integers that a Lua number, being a double, could not
 * hold exactly. The arithmetic metamethods read their operands through WideAt, which takes
 * numbers, decimal text and integer userdata alike, work in 128 bits, and hand the result to
 * PushInteger, which checks that it fits 64 bits and chooses between a plain number and a
 * userdata. A userdata is looked up by value before one is made, so that equal values are the same
 * object, which is what Lua compares.
 */
#include "engine/script/wide_integer.h"

#include <charconv>
#include <cmath>

#include "engine/script/marshal.h"

namespace quorvel::script {
namespace {

// Exclusive on both sides: 99,999,999,999,999 is pushed as a number, 100,000,000,000,000 as
// userdata.
constexpr Wide kFirstWide = 100'000'000'000'000;

template <class Integer>
std::optional<Wide> ParseAs(std::string_view text) {
  Integer value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Wide Operand(Lua lua, int index) {
  const std::optional<Wide> value = WideAt(lua, index);
  if (!value) FailMismatch(lua, index, TypeOf<int64_t>());
  return *value;
}

Wide Divisor(Wide value) {
  if (value == 0) Fail<RangeFailure>("division by zero");
  return value;
}

// Sums and differences of two operands fit 128 bits, so PushInteger's range check is enough for
// them.
Wide Add(Wide a, Wide b) { return a + b; }
Wide Subtract(Wide a, Wide b) { return a - b; }
Wide Negate(Wide a, Wide) { return -a; }
Wide Quotient(Wide a, Wide b) { return a / Divisor(b); }
/// With the sign of the divisor, as for Lua's numbers.
Wide Modulo(Wide a, Wide b) { return (a % Divisor(b) + b) % b; }
Wide Compare(Wide a, Wide b) { return (a > b) - (a < b); }
// The one operation that can outgrow even 128 bits: the square of the largest unsigned value is
// almost 2^128, past the signed limit of 2^127.
Wide Multiply(Wide a, Wide b) {
  Wide product = 0;
  if (__builtin_mul_overflow(a, b, &product)) Fail<RangeFailure>("the result does not fit 64 bits");
  return product;
}

template <Wide (*Operation)(Wide, Wide)>
int Calculate(Lua lua) {
  PushInteger(lua, Operation(Operand(lua, 1), Operand(lua, 2)));
  return 1;
}

template <bool OrEqual>
int IsLess(Lua lua) {
  lua_pushboolean(lua, Operand(lua, 1) < Operand(lua, 2) + OrEqual);
  return 1;
}

/// The operands' texts, joined.
template <int Count>
int Join(Lua lua) {
  reflect::Scratch scratch;
  for (int i = 1; i <= Count; ++i) PushText(lua, ReadNew(lua, i, TypeOf<std::string>(), scratch).Text());
  lua_concat(lua, Count);
  return 1;
}

int ToNumber(Lua lua) {
  lua_pushnumber(lua, static_cast<double>(Operand(lua, 1)));
  return 1;
}

}  // namespace

void PushInteger(Lua lua, Wide value) {
  if (value > -kFirstWide && value < kFirstWide) {
    return lua_pushnumber(lua, static_cast<double>(static_cast<int64_t>(value)));
  }
  if (value < INT64_MIN || value > UINT64_MAX) Fail<RangeFailure>("the result does not fit 64 bits");

  luaL_checkstack(lua, LUA_MINSTACK, "integer");
  lua.machine.PushKept(lua, Kept::WideIntegers);
  lua_pushlstring(lua, reinterpret_cast<const char*>(&value), sizeof value);
  lua_pushvalue(lua, -1);
  lua_rawget(lua, -3);
  if (lua_isnil(lua, -1)) {
    lua_pop(lua, 1);
    const auto bits = static_cast<int64_t>(value);
    // Unsigned only above INT64_MAX, so a value has one type whichever operands led to it.
    PushCopy(lua, {value > INT64_MAX ? TypeOf<uint64_t>() : TypeOf<int64_t>(), &bits});
    lua_pushvalue(lua, -2);
    lua_pushvalue(lua, -2);
    lua_rawset(lua, -5);
  }
  lua_replace(lua, -3);
  lua_pop(lua, 1);
}

std::optional<Wide> WideAt(Lua lua, int index) {
  if (lua_type(lua, index) == LUA_TNUMBER) {
    const double number = lua_tonumber(lua, index);
    // NaN fails the first test, as it equals nothing, and infinity the second.
    if (number != std::trunc(number) || std::abs(number) >= 0x1p64) return std::nullopt;
    return static_cast<Wide>(number);
  }
  if (const std::string_view text = TextAt(lua, index); !text.empty()) {
    // std::from_chars takes no minus sign for unsigned types, and int64_t would refuse the upper
    // half of the unsigned range.
    return text.starts_with('-') ? ParseAs<int64_t>(text) : ParseAs<uint64_t>(text);
  }
  const Box* box = BoxAt(lua, index);
  if (!box || box->type->kind != Kind::Integer) return std::nullopt;
  const int64_t bits = box->Resolve().GetInteger();
  // An unsigned type's bits are recast before widening, else 2^64 - 1 would arrive as -1.
  return box->type->isSigned ? Wide{bits} : Wide{static_cast<uint64_t>(bits)};
}

void FillWideIntegerMetatable(Lua lua) {
  SetFunctions(lua, {{"__add", &Enter<Calculate<Add>>},
                     {"__sub", &Enter<Calculate<Subtract>>},
                     {"__mul", &Enter<Calculate<Multiply>>},
                     {"__div", &Enter<Calculate<Quotient>>},
                     {"__mod", &Enter<Calculate<Modulo>>},
                     {"__unm", &Enter<Calculate<Negate>>},
                     {"__lt", &Enter<IsLess<false>>},
                     {"__le", &Enter<IsLess<true>>},
                     {"__concat", &Enter<Join<2>>},
                     {"__tostring", &Enter<Join<1>>}});
  lua_newtable(lua);
  SetFunctions(lua, {{"Compare", &Enter<Calculate<Compare>>}, {"ToNumber", &Enter<ToNumber>}});
  lua_setfield(lua, -2, "__index");
}

int MakeWideInteger(Lua lua) {
  PushInteger(lua, Operand(lua, 1));
  return 1;
}

}  // namespace quorvel::script
