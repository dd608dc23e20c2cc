/*
 * Converts values both ways between the engine's reflected types and the Lua stack, and scores how
 * well a Lua value fits a type. Push, Read and MatchCost each choose by kind and recurse into
 * lists, maps, structs and wrapped values through the helpers above them. Reading writes straight
 * into the target, so a failure halfway leaves it partly filled. PushList, PushMap and ReadTable
 * hold a Machine::Level and reserve stack slots before they recurse. Read asks MatchCost before it
 * assigns from a box, so a change to the costs also changes what can be read.
 */
#include "engine/script/marshal.h"

#include <cmath>
#include <cstring>

#include "engine/base/math/numeric.h"
#include "engine/script/classes.h"
#include "engine/script/wide_integer.h"

namespace quorvel::script {
namespace {

/// A table that holds itself, or one nested past the levels that calls have, fails with this.
constexpr char kTooDeep[] = "tables are nested too deeply";

bool IsScriptReference(const TypeInfo& type) {
  return type == TypeOf<ScriptTable>() || type == TypeOf<ScriptFunction>();
}

// Whether the items are single bytes, so that a Lua string can fill the list. It dereferences the
// element type, so the caller must have checked that this is a list.
bool IsBytes(const TypeInfo& list) {
  const TypeInfo& item = *list.element;
  return (item.kind == Kind::Integer || item == TypeOf<std::byte>()) && item.lifecycle->size == 1;
}

// NaN fails the first test, as it equals nothing, and infinity the second. The bound keeps a later
// cast to int64_t in range; -2^63 itself is excluded too, since its magnitude is not below the
// limit.
bool IsWhole(double number) { return number == std::trunc(number) && std::abs(number) < 0x1p63; }

void PushList(Lua lua, const View& list) {
  const Machine::Level level(lua, kTooDeep);
  const int count = static_cast<int>(list.Count());
  luaL_checkstack(lua, LUA_MINSTACK, "list");
  lua_createtable(lua, count, 0);
  for (int i = 0; i < count; ++i) {
    // No route is handed on, so nested lists and maps become tables of their own. An item pushed
    // as nil, such as a destroyed object, leaves a hole at its place.
    Push(lua, list.At(i));
    lua_rawseti(lua, -2, i + 1);
  }
}

void PushMap(Lua lua, const View& map) {
  const Machine::Level level(lua, kTooDeep);
  luaL_checkstack(lua, LUA_MINSTACK, "map");
  lua_createtable(lua, 0, static_cast<int>(map.Count()));
  map.ForEach([&](View key, View value) {
    Push(lua, key);
    // Lua raises an error for a nil key, so an entry whose key has no Lua value, such as a
    // destroyed object, is dropped. The return ends this entry only; the walk goes on.
    if (lua_isnil(lua, -1)) return lua_pop(lua, 1);
    map.Type().kind == Kind::Set ? lua_pushboolean(lua, true) : Push(lua, value);
    lua_rawset(lua, -3);
  });
}

void PushCallback(Lua lua, const View& callback) {
  const CallTarget* target = callback.Type().call->get(callback.Address());
  if (!target || !target->IsAlive()) return lua_pushnil(lua);
  // A callback that was made from a Lua function gives back that same function, not a wrapper
  // around it, so it still compares equal in the script.
  if (const auto* anchor = dynamic_cast<Anchor*>(reflect::ForeignTarget::Behind(target))) return anchor->Push(lua);
  PushCopy(lua, callback);
}

// The order matters: classes, script references and engine objects each have a form of their own
// and must be caught before the general cases of a route or a copy.
void PushInstance(Lua lua, const View& value, const Route* route) {
  const TypeInfo& type = value.Type();
  if (type == TypeOf<TypeInfo>()) return PushClass(lua, *value.TryGet<TypeInfo>());
  if (IsScriptReference(type)) {
    const Ref<Anchor>& anchor = static_cast<ScriptReference*>(value.Address())->GetAnchor();
    return anchor ? anchor->Push(lua) : lua_pushnil(lua);
  }
  if (Object* object = type.kind == Kind::Class ? value.TryGet<Object>() : nullptr) {
    return object->IsDestroyed() ? lua_pushnil(lua) : PushObject(lua, *object);
  }
  // A struct marked as copied is pushed as a copy even with a route, and so is one that has not
  // been described.
  if (route && !type.isCopied && type.IsDescribed()) return PushRoute(lua, value.ActualType(), *route);
  PushCopy(lua, value);
}

void ReadNumber(Lua lua, int index, const View& into) {
  const TypeInfo& type = into.Type();
  const bool isText = lua_type(lua, index) == LUA_TSTRING;
  // The name of an entry wins over the text's reading as a number, which is tried only further
  // down.
  if (const auto* entry = isText ? type.FindEntry(TextAt(lua, index)) : nullptr) return into.SetInteger(entry->value);
  if (lua_type(lua, index) != LUA_TNUMBER) {
    // A wide integer goes over without passing through a double, which would round values past
    // 2^53: 9007199254740993 would become 9007199254740992.
    if (const std::optional<Wide> exact = WideAt(lua, index)) {
      return type.kind == Kind::Float ? into.SetNumber(static_cast<double>(*exact))
                                      : into.SetInteger(static_cast<int64_t>(*exact));
    }
  }
  // Lua also counts text that spells a number, so "12" is read as 12 here.
  if (!lua_isnumber(lua, index)) FailMismatch(lua, index, type);
  into.SetNumber(lua_tonumber(lua, index));
}

void ReadText(Lua lua, int index, const View& into) {
  if (lua_isstring(lua, index)) {
    // On a copy, since Lua turns a number into its text in place.
    lua_pushvalue(lua, index);
    lua_tostring(lua, -1);
    // Assigned before the pop, since the copy on the stack may be all that keeps the converted
    // text alive.
    into.Text() = TextAt(lua, -1);
    lua_pop(lua, 1);
  } else if (const std::optional<Wide> exact = WideAt(lua, index)) {
    into.Text() = fmt::format("{}", *exact);
  } else {
    FailMismatch(lua, index, into.Type());
  }
}

void ReadList(Lua lua, int index, const View& into) {
  const size_t count = lua_objlen(lua, index);
  // A table with holes can claim any length.
  if (count > (1u << 27)) Fail<RangeFailure>("the table is too long");
  // Resized once, before any item is read, so the views from At stay good through the loop. A hole
  // is read as nil: it leaves a string at its default but fails for an integer.
  into.Resize(count);
  for (size_t i = 0; i < count; ++i) {
    lua_rawgeti(lua, index, static_cast<int>(i) + 1);
    Read(lua, lua_gettop(lua), into.At(i));
    lua_pop(lua, 1);
  }
}

/// A set may be written `{a, b}` or `{[a] = true, [b] = true}`.
void ReadMap(Lua lua, int index, const View& into) {
  const TypeInfo& type = into.Type();
  // lua_next finds its place by the key left on the stack, so that key must not be changed. A
  // numeric key read as a string is safe from this because ReadText converts a copy.
  for (lua_pushnil(lua); lua_next(lua, index); lua_pop(lua, 1)) {
    const int value = lua_gettop(lua);
    reflect::Scratch scratch;
    if (type.kind == Kind::Map) {
      Read(lua, value, into.Insert(ReadNew(lua, value - 1, *type.key, scratch)));
    } else if (lua_toboolean(lua, value)) {
      // A boolean value marks its key as the item; any other value is the item itself. So {[5] =
      // true} and {5} both insert 5, while {[5] = false} inserts nothing.
      into.Insert(ReadNew(lua, lua_isboolean(lua, value) ? value - 1 : value, *type.key, scratch));
    }
  }
}

/// By name; a copied struct also by position, as in `{1, 2, 3}`.
void ReadFields(Lua lua, int index, const View& into) {
  if (!into.Type().IsDescribed()) Fail<CastFailure>("{} has not been described", into.Type().Name());
  int position = 0;
  for (const Member* member : into.Type().Members()) {
    if (member->isStatic || !IsAssignable(*member)) continue;
    PushText(lua, member->name);
    lua_rawget(lua, index);
    // The name is tried first, then the position. With members x and y, {x = 5, 7} looks for y in
    // slot 2, so the 7 in slot 1 is not used: a member found by name still takes up its position.
    if (into.Type().isCopied && lua_isnil(lua, -1)) {
      lua_pop(lua, 1);
      lua_rawgeti(lua, index, position + 1);
    }
    ++position;
    // A member that the table does not give keeps the value it already had.
    if (!lua_isnil(lua, -1)) AssignMember(lua, lua_gettop(lua), *member, into);
    lua_pop(lua, 1);
  }
}

void ReadTable(Lua lua, int index, const View& into) {
  const Machine::Level level(lua, kTooDeep);
  luaL_checkstack(lua, LUA_MINSTACK, "table");
  if (into.Type().kind == Kind::List) return ReadList(lua, index, into);
  if (into.Type().map) return ReadMap(lua, index, into);
  ReadFields(lua, index, into);
}

/// None for a destroyed object.
View Content(const Box& box) { return box.holds == Box::Holds::Object && !box.share->Get() ? View() : box.Resolve(); }

// Picks the engine type from the Lua value alone, as the target does not ask for one. Nil never
// gets here from Read, which returns earlier for it.
Value ReadAny(Lua lua, int index) {
  switch (lua_type(lua, index)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(lua, index) != 0;
    case LUA_TNUMBER: {
      const double number = lua_tonumber(lua, index);
      if (!IsWhole(number)) return number;
      // The plain ToInt result is taken when it equals the number, and int64_t otherwise. So 2.5
      // stays a double and 5 becomes an integer.
      return ToInt(number) == number ? Value(ToInt(number)) : Value(ToInt<int64_t>(number));
    }
    case LUA_TSTRING:
      return TextAt(lua, index);
    case LUA_TFUNCTION:
      return ScriptFunction(MakeRef<Anchor>(lua, index));
    case LUA_TTABLE:
      // A class is itself a table in Lua, so it must be recognised before the value is wrapped as
      // a ScriptTable.
      if (const TypeInfo* type = ClassAt(lua, index)) return type;
      return ScriptTable(MakeRef<Anchor>(lua, index));
    default:
      if (const Box* box = BoxAt(lua, index)) return Value(Content(*box));
      FailMismatch(lua, index, TypeOf<Value>());
  }
}

// Ranks the numeric types for one number. For 3: int32_t costs 0, another integer 1, an enum 2, a
// float 3 and a string 8. For 2.5 a float costs 0 and an integer 5.
int NumberCost(double number, const TypeInfo& type) {
  if (type.kind == Kind::String) return 8;
  if (type.kind == Kind::Float) return IsWhole(number) ? 3 : 0;
  if (type.kind != Kind::Integer && type.kind != Kind::Enum) return kNoMatch;
  if (!IsWhole(number)) return 5;
  // The bits that hold the magnitude: 31 for int32_t, 8 for uint8_t. So 255 fits a uint8_t, while
  // 256 and -1 cost 5, which is a poor match but still a match.
  const int bits = static_cast<int>(type.lifecycle->size) * 8 - type.isSigned;
  if (number >= std::ldexp(1, bits) || number < (type.isSigned ? -std::ldexp(1, bits) : 0)) return 5;
  return type == TypeOf<int32_t>() ? 0 : type.kind == Kind::Integer ? 1 : 2;
}

int TextCost(Lua lua, int index, const TypeInfo& type) {
  switch (type.kind) {
    case Kind::String:
      return 0;
    case Kind::List:
      return IsBytes(type) ? 2 : kNoMatch;
    case Kind::Enum:
      return type.FindEntry(TextAt(lua, index)) ? 2 : kNoMatch;
    case Kind::Integer:
    case Kind::Float:
      // Numeric text fits a number only as a last resort; a 64-bit integer comes first among
      // these, at 7 against 8.
      return !lua_isnumber(lua, index) ? kNoMatch : type.kind == Kind::Integer && type.lifecycle->size == 8 ? 7 : 8;
    default:
      return type == TypeOf<TypeInfo>() && ClassAt(lua, index) ? 2 : kNoMatch;
  }
}

int TableCost(Lua lua, int index, const TypeInfo& type) {
  if (ClassAt(lua, index)) return type == TypeOf<TypeInfo>() ? 0 : kNoMatch;
  if (type == TypeOf<ScriptTable>()) return 0;
  // A table with items from 1 upward leans towards a list: as a map it costs 4 instead of 2, and a
  // struct takes it only if it can be read by position.
  const bool isSequence = lua_objlen(lua, index) > 0;
  if (type.map) return isSequence ? 4 : 2;
  if (type.kind == Kind::Struct) return type.IsDescribed() && (type.isCopied || !isSequence) ? 3 : kNoMatch;
  if (type.kind != Kind::List) return kNoMatch;

  luaL_checkstack(lua, LUA_MINSTACK, "table");
  const int top = lua_gettop(lua);
  // Both branches below may leave values on the stack, since lua_next pushes a key and a value
  // when it finds one. This puts the top back on each way out.
  const ScopeExit restore([&] { lua_settop(lua, top); });
  if (!isSequence) {
    lua_pushnil(lua);
    // An empty table is an empty list, but {x = 1} also has length 0 and is none, so the walk
    // looks for any entry.
    return lua_next(lua, index) ? kNoMatch : 1;
  }
  lua_rawgeti(lua, index, 1);
  // The first item sits just above the old top. If it does not fit, the sum exceeds kNoMatch,
  // which is why callers must compare with >= and not ==.
  return 1 + MatchCost(lua, top + 1, *type.element);
}

// The number of base classes above the type: 0 for a root, 2 for a grandchild of one.
int Depth(const TypeInfo& type) { return type.Base() ? 1 + Depth(*type.Base()) : 0; }

int BoxCost(const Box& box, const TypeInfo& type) {
  const TypeInfo& held = *box.type;
  if (held == type) return 0;
  if (held.kind == Kind::Integer) {
    if (type.kind == Kind::Integer) return type.lifecycle->size == 8 ? 1 : 5;
    return type.kind == Kind::Float ? 3 : type.kind == Kind::String ? 8 : kNoMatch;
  }
  // Only the kinds are compared here, not the types of the items.
  if (held.list || held.map) return held.kind == type.kind ? 2 : kNoMatch;
  const Object* object = box.holds == Box::Holds::Object ? box.share->Get() : nullptr;
  // A living object is judged by what it really is, the rest by the type that the box names.
  if (!(object ? type.IsInstance(*object) : held.IsA(type))) return kNoMatch;
  // Each step up to a base costs 1, so the nearest class wins. The difference can be zero or
  // negative when the object is of a more derived class than its box names; the floor of 1 keeps 0
  // for the exact type.
  return std::max(1, Depth(held) - Depth(type));
}

}  // namespace

void Push(Lua lua, const View& value, const Route* route) {
  if (!value) return lua_pushnil(lua);
  const TypeInfo& type = value.Type();
  switch (type.kind) {
    case Kind::Void:
      return lua_pushnil(lua);
    case Kind::Bool:
      return lua_pushboolean(lua, *static_cast<const bool*>(value.Address()));
    case Kind::Float:
      return lua_pushnumber(lua, value.GetNumber());
    case Kind::Integer:
    case Kind::Enum:
      // GetInteger gives the bits as signed, so the largest uint64_t arrives as -1; the cast back
      // makes it 18446744073709551615 before it is widened.
      return PushInteger(lua,
                         type.isSigned ? Wide{value.GetInteger()} : Wide{static_cast<uint64_t>(value.GetInteger())});
    case Kind::String:
      return PushText(lua, value.Text());
    case Kind::Struct:
    case Kind::Class:
      return PushInstance(lua, value, route);
    case Kind::Ref:
    case Kind::Handle:
    case Kind::Any:
      // The route stops here: a list inside one of these is pushed as a table of copies, while one
      // behind a pointer or an optional stays a live reference.
      return Push(lua, value.Inner());
    case Kind::Pointer:
    case Kind::Optional:
      return Push(lua, value.Inner(), route);
    case Kind::List:
      return route ? PushRoute(lua, type, *route) : PushList(lua, value);
    case Kind::Map:
    case Kind::Set:
      return route ? PushRoute(lua, type, *route) : PushMap(lua, value);
    case Kind::Callback:
      return PushCallback(lua, value);
    case Kind::Event:
      return route ? PushRoute(lua, type, *route) : PushCopy(lua, value);
  }
}

bool IsNullable(const TypeInfo& type) {
  return type.IsReference() || type.kind == Kind::Pointer || type.kind == Kind::Optional ||
         type.kind == Kind::Callback || type.kind == Kind::Any || IsScriptReference(type);
}

void Read(Lua lua, int index, const View& into) {
  const TypeInfo& type = into.Type();
  const int given = lua_type(lua, index);
  // Covers an index with no value as well, since LUA_TNONE is -1 and LUA_TNIL 0. Numbers, enums,
  // plain structs and lists of fixed size have no meaning for nil and fail.
  if (given <= LUA_TNIL) {
    if (IsNullable(type) || type.kind == Kind::String || type.kind == Kind::Bool || type.kind == Kind::Event) return;
    if (type.map || into.CanResize()) return;
    FailMismatch(lua, index, type);
  }

  switch (type.kind) {
    case Kind::Bool:
      if (given != LUA_TBOOLEAN) break;
      return into.SetInteger(lua_toboolean(lua, index));
    case Kind::Integer:
    case Kind::Float:
    case Kind::Enum:
      return ReadNumber(lua, index, into);
    case Kind::String:
      return ReadText(lua, index, into);
    case Kind::Any:
      *static_cast<Value*>(into.Address()) = ReadAny(lua, index);
      return;
    case Kind::Optional:
      return Read(lua, index, into.Emplace());
    case Kind::Pointer:
      if (const TypeInfo* named = *type.element == TypeOf<TypeInfo>() ? ClassAt(lua, index) : nullptr) {
        return into.Assign(reflect::ViewOf(named));
      }
      // A pointer into what Lua owns would outlive it.
      if (const Box* box = BoxAt(lua, index); box && box->holds != Box::Holds::Object) FailMismatch(lua, index, type);
      break;
    case Kind::Callback:
      if (given != LUA_TFUNCTION) break;
      return type.call->set(into.Address(), type.call->adapt(MakeRef<Anchor>(lua, index), {}).Get());
    case Kind::Event:
      if (given != LUA_TFUNCTION) break;
      // Adds to the event's targets, where the callback case above replaces the one target.
      return static_cast<EventBase*>(into.Address())->AddTarget(type.call->adapt(MakeRef<Anchor>(lua, index), {}));
    case Kind::List:
      if (given == LUA_TSTRING && IsBytes(type)) {
        const std::string_view bytes = TextAt(lua, index);
        into.Resize(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) *static_cast<char*>(type.list->at(into.Address(), i)) = bytes[i];
        return;
      }
      // Only byte lists take text; other values are handled as for maps and structs.
      [[fallthrough]];
    case Kind::Map:
    case Kind::Set:
    case Kind::Struct:
      if (IsScriptReference(type)) {
        if (given != (type == TypeOf<ScriptTable>() ? LUA_TTABLE : LUA_TFUNCTION)) break;
        *static_cast<ScriptReference*>(into.Address()) = ScriptReference(MakeRef<Anchor>(lua, index));
        return;
      }
      if (given == LUA_TTABLE) return ReadTable(lua, index, into);
      break;
    default:
      break;
  }

  // Reached by whatever the switch left with a break, so the value has to be a box. The cost check
  // must come before Assign, and a destroyed object is assigned as an empty view.
  const Box* box = BoxAt(lua, index);
  if (!box || MatchCost(lua, index, type) >= kNoMatch) FailMismatch(lua, index, type);
  into.Assign(Content(*box));
}

// The view points into the scratch, which has to live as long as the view is used.
View ReadNew(Lua lua, int index, const TypeInfo& type, reflect::Scratch& scratch) {
  const View value = scratch.Default(type);
  Read(lua, index, value);
  return value;
}

void ReadResult(Lua lua, int index, const View& into) {
  // Tested before nil, so a missing result is false; by Lua's rule 0 and an empty string are true.
  if (into.Type().kind == Kind::Bool) return into.SetInteger(lua_toboolean(lua, index));
  if (!lua_isnoneornil(lua, index)) Read(lua, index, into);
}

int MatchCost(Lua lua, int index, const TypeInfo& type) {
  const int given = lua_type(lua, index);
  // Dearer than a narrowing number at 5, yet cheaper than turning a number into text at 8.
  if (type.kind == Kind::Any) return 7;
  if (given <= LUA_TNIL) {
    if (IsNullable(type)) return 1;
    if (type.kind == Kind::String) return 2;
    return type.kind == Kind::Bool || type.map || (type.list && type.list->resize) ? 3 : kNoMatch;
  }
  if (type.IsReference() || type.kind == Kind::Pointer || type.kind == Kind::Optional) {
    // A wrapper costs no more than what it wraps, so an optional int32_t matches 3 at 0, just as
    // int32_t does.
    return MatchCost(lua, index, *type.element);
  }
  switch (given) {
    case LUA_TBOOLEAN:
      return type.kind == Kind::Bool ? 0 : kNoMatch;
    case LUA_TNUMBER:
      return NumberCost(lua_tonumber(lua, index), type);
    case LUA_TSTRING:
      return TextCost(lua, index, type);
    case LUA_TTABLE:
      return TableCost(lua, index, type);
    case LUA_TFUNCTION:
      return type.kind == Kind::Callback || type == TypeOf<ScriptFunction>() ? 0 : kNoMatch;
    default:
      const Box* box = BoxAt(lua, index);
      return box ? BoxCost(*box, type) : kNoMatch;
  }
}

std::string Describe(Lua lua, int index) {
  if (const Box* box = BoxAt(lua, index)) return std::string(box->type->Name());
  const TypeInfo* type = lua_istable(lua, index) ? ClassAt(lua, index) : nullptr;
  return type ? fmt::format("the class {}", type->Name()) : luaL_typename(lua, index);
}

void FailMismatch(Lua lua, int index, const TypeInfo& wanted) {
  Fail<CastFailure>("expected {}, got {}", wanted.Name(), Describe(lua, index));
}

}  // namespace quorvel::script
