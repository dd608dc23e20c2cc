/*
 * Lets scripts work on live lists, maps, sets and events through their boxes, with no copy of the
 * container in Lua. FillContainerMetatable picks the functions for a kind; index functions try an
 * item or entry and then fall back to IndexMethod for the named methods. Each function finds its
 * container at index 1. Those that store something read the script's value into a Scratch first
 * and only then resolve the container for writing, so a failed conversion leaves it as it was.
 * IterateContainer walks lists by position and maps by a snapshot of their keys.
 */
#include "engine/script/containers.h"

#include "engine/base/math/numeric.h"
#include "engine/script/calls.h"

namespace quorvel::script {
namespace {

using reflect::Scratch;

Box& ListBox(Lua lua) { return RequireBox(lua, 1, Kind::List); }
Box& MapBox(Lua lua) { return RequireBox(lua, 1, Kind::Map, Kind::Set); }

EventBase& EventAt(Lua lua) { return *static_cast<EventBase*>(RequireBox(lua, 1, Kind::Event).Resolve().Address()); }

int Answer(Lua lua, bool answer) {
  lua_pushboolean(lua, answer);
  return 1;
}

// Serves both `#` and the `Count` and `Length` names. Whatever is neither an event nor a map or
// set goes to ListBox, which also rejects values that are no container.
int Count(Lua lua) {
  const Box* box = BoxAt(lua, 1);
  const size_t count = box && box->type->kind == Kind::Event ? EventAt(lua).Count()
                       : box && box->type->map               ? box->Resolve().Count()
                                                             : ListBox(lua).Resolve().Count();
  lua_pushnumber(lua, static_cast<double>(count));
  return 1;
}

/// The methods are upvalue 2. A map answers nil for anything else, as for a missing key.
int IndexMethod(Lua lua) {
  // Answered ahead of the method table, as these are values and not functions to be called.
  if (TextAt(lua, 2) == "Count" || TextAt(lua, 2) == "Length") return Count(lua);
  lua_settop(lua, 2);
  lua_pushvalue(lua, 2);
  lua_rawget(lua, lua_upvalueindex(2));
  const Box* box = BoxAt(lua, 1);
  if (lua_isnil(lua, -1) && !(box && box->type->map)) {
    Fail<KeyFailure>("{} has no member '{}'", Describe(lua, 1), TextAt(lua, 2));
  }
  return 1;
}

template <Box& (*Require)(Lua)>
int Clear(Lua lua) {
  Require(lua).ResolveForWriting().Reset();
  return 0;
}

template <Box& (*Require)(Lua)>
int ToTable(Lua lua) {
  Push(lua, Require(lua).Resolve());
  return 1;
}

/// The zero-based place that the number at `index` names, of `count` places.
size_t PlaceAt(Lua lua, int index, size_t count) {
  // The type is tested exactly, as lua_tonumber would also accept a text such as "2".
  if (lua_type(lua, index) != LUA_TNUMBER) FailMismatch(lua, index, TypeOf<int>());
  const int64_t position = ToInt<int64_t>(lua_tonumber(lua, index));
  // The test for less than 1 comes first, so the cast never sees a negative number. With 3 places,
  // 1 to 3 give 0 to 2, while 0 and 4 fail.
  if (position < 1 || static_cast<size_t>(position) > count) {
    Fail<RangeFailure>("index {} is outside 1..{} of {}", position, count, Describe(lua, 1));
  }
  return static_cast<size_t>(position - 1);
}

void PushItem(Lua lua, const View& list, size_t place) {
  // The route names the list by its stack index, so its box must still be at index 1 when the item
  // is pushed.
  const Route route{.step = Box::Holds::Item, .parent = 1, .index = place};
  Push(lua, list.At(place), &route);
}

int IndexList(Lua lua) {
  if (lua_type(lua, 2) != LUA_TNUMBER) return IndexMethod(lua);
  const View list = ListBox(lua).Resolve();
  PushItem(lua, list, PlaceAt(lua, 2, list.Count()));
  return 1;
}

// The caller supplies the scratch and must keep it for as long as it uses the view.
View ReadItem(Lua lua, int index, Scratch& scratch) {
  return ReadNew(lua, index, *ListBox(lua).type->element, scratch);
}

void InsertItem(const View& list, size_t place, const View& item) {
  list.Resize(list.Count() + 1);
  // Moves from the back, as going forward would overwrite items not yet moved. Inserting x at
  // place 1 of a, b, c makes room for four, moves c to 3 and b to 2, then writes x: a, x, b, c. At
  // the end the loop does nothing.
  for (size_t i = list.Count() - 1; i > place; --i) list.At(i).Assign(list.At(i - 1));
  list.At(place).Assign(item);
}

void EraseItem(const View& list, size_t place) {
  // Checked before any item is shifted, so a list of fixed length is left untouched.
  if (!list.CanResize()) Fail<RangeFailure>("{} has a fixed length", list.Type().Name());
  // Kept to the end, as freeing the item may run code that changes the list.
  Scratch scratch;
  scratch.Copy(list.At(place));
  // Closes the gap from the front: erasing place 0 of a, b, c gives b, c, c, and the resize drops
  // the last one.
  for (size_t i = place + 1; i < list.Count(); ++i) list.At(i - 1).Assign(list.At(i));
  list.Resize(list.Count() - 1);
}

int AssignItem(Lua lua) {
  Scratch scratch;
  const View item = ReadItem(lua, 3, scratch);
  const View list = ListBox(lua).ResolveForWriting();
  // CanResize counts as 1, which opens one more place for lists that can grow: with 3 items, index
  // 4 appends to such a list and is out of range for one of fixed length.
  const size_t place = PlaceAt(lua, 2, list.Count() + list.CanResize());
  place == list.Count() ? InsertItem(list, place, item) : list.At(place).Assign(item);
  return 0;
}

int AddItem(Lua lua) {
  Scratch scratch;
  const View item = ReadItem(lua, 2, scratch);
  const View list = ListBox(lua).ResolveForWriting();
  InsertItem(list, list.Count(), item);
  return 0;
}

int InsertAt(Lua lua) {
  Scratch scratch;
  const View item = ReadItem(lua, 3, scratch);
  const View list = ListBox(lua).ResolveForWriting();
  // The extra place allows an insertion behind the last item.
  InsertItem(list, PlaceAt(lua, 2, list.Count() + 1), item);
  return 0;
}

int RemoveAt(Lua lua) {
  const View list = ListBox(lua).ResolveForWriting();
  EraseItem(list, PlaceAt(lua, 2, list.Count()));
  return 0;
}

// Compares by value from the front, so with duplicates the first one is found.
std::optional<size_t> FindItem(Lua lua) {
  Scratch scratch;
  const View item = ReadItem(lua, 2, scratch);
  const View list = ListBox(lua).Resolve();
  for (size_t i = 0; i < list.Count(); ++i) {
    if (list.At(i).Equals(item)) return i;
  }
  return std::nullopt;
}

int IndexOf(Lua lua) {
  const std::optional<size_t> place = FindItem(lua);
  place ? lua_pushnumber(lua, static_cast<double>(*place + 1)) : lua_pushnil(lua);
  return 1;
}

int ContainsItem(Lua lua) { return Answer(lua, FindItem(lua).has_value()); }

// Takes out a single item even if equal ones follow, and resolves for writing only when there is
// something to erase.
int RemoveItem(Lua lua) {
  const std::optional<size_t> place = FindItem(lua);
  if (place) EraseItem(ListBox(lua).ResolveForWriting(), *place);
  return Answer(lua, place.has_value());
}

int NextItem(Lua lua) {
  const View list = ListBox(lua).Resolve();
  // The control value is the last index handed out, which equals the zero-based place of the next
  // item: 0 gives 1 and the item at place 0, then 1 gives 2 and the item at place 1. The count is
  // read afresh at each step, so a list that shrinks ends the loop.
  const auto done = ToInt<uint32_t>(lua_tonumber(lua, 2));
  if (done >= list.Count()) return 0;
  lua_pushnumber(lua, done + 1.0);
  PushItem(lua, list, done);
  return 2;
}

View ReadKey(Lua lua, Scratch& scratch) { return ReadNew(lua, 2, *MapBox(lua).type->key, scratch); }

/// Pushes the value under the key at index 2, if there is one.
bool PushEntry(Lua lua) {
  const Box& box = MapBox(lua);
  // A key of a kind that the map cannot hold counts as missing instead of raising an error, which
  // also lets IndexMap go on to the method names.
  if (MatchCost(lua, 2, *box.type->key) >= kNoMatch) return false;
  Scratch scratch;
  const Route route{.step = Box::Holds::Entry, .parent = 1, .key = ReadKey(lua, scratch)};
  const View value = box.Resolve().Find(route.key);
  if (!value) return false;
  // A set has no values, so a key that is present answers true.
  box.type->kind == Kind::Set ? lua_pushboolean(lua, true) : Push(lua, value, &route);
  return true;
}

// Entries win over methods: in a map with the text key "Add", `map.Add` gives the entry.
int IndexMap(Lua lua) { return PushEntry(lua) ? 1 : IndexMethod(lua); }

// A found value stays below the answer on the stack, but only the top result is returned.
int ContainsKey(Lua lua) { return Answer(lua, PushEntry(lua)); }

int RemoveKey(Lua lua) {
  Scratch scratch;
  const View key = ReadKey(lua, scratch);
  const View map = MapBox(lua).ResolveForWriting();
  const View value = map.Find(key);
  // Kept to the end, as freeing the value may run code that changes the map.
  if (value && value.Type().IsCopyable()) scratch.Copy(value);
  map.Erase(key);
  // The view is only tested for having been found; what it pointed to is already erased.
  return Answer(lua, static_cast<bool>(value));
}

int AddEntry(Lua lua) {
  const TypeInfo& type = *MapBox(lua).type;
  Scratch scratch;
  // Key and value are both converted before the insertion, so a value that does not fit leaves no
  // new entry behind.
  const View key = ReadKey(lua, scratch);
  const View value = type.kind == Kind::Map ? ReadNew(lua, 3, *type.element, scratch) : View();
  const View entry = MapBox(lua).ResolveForWriting().Insert(key);
  if (value) entry.Assign(value);
  return 0;
}

int AssignEntry(Lua lua) {
  // For a set, false and nil both erase and anything else adds. For a map only nil erases, so
  // false can be stored as a value.
  const bool erases = MapBox(lua).type->kind == Kind::Set ? !lua_toboolean(lua, 3) : lua_isnoneornil(lua, 3);
  return erases ? RemoveKey(lua) : AddEntry(lua);
}

/// Walks the keys as they were at the start (upvalue 2) from a position (upvalue 3), and skips erased ones.
int NextEntry(Lua lua) {
  const int count = static_cast<int>(lua_objlen(lua, lua_upvalueindex(2)));
  for (int position = static_cast<int>(lua_tointeger(lua, lua_upvalueindex(3))); position <= count; ++position) {
    // Drops the key of a skipped round, so that the next one lands at index 2, where PushEntry
    // reads it.
    lua_settop(lua, 1);
    lua_rawgeti(lua, lua_upvalueindex(2), position);
    if (!PushEntry(lua)) continue;
    lua_pushinteger(lua, position + 1);
    // The closure keeps its own position and ignores the loop's control value. With keys a, b, c
    // and b erased after a was visited, the next call starts at 2, skips it, returns c and stores
    // 4, which ends the loop.
    lua_replace(lua, lua_upvalueindex(3));
    return 2;
  }
  return 0;
}

// Every call makes a new anchor, also for removal and lookup. Anchor::IsSame compares the state
// and the function's identity, so two anchors of one function count as the same.
Ref<CallTarget> ListenerAt(Lua lua) {
  const Box& box = RequireBox(lua, 1, Kind::Event);
  if (!lua_isfunction(lua, 2)) FailMismatch(lua, 2, TypeOf<ScriptFunction>());
  // An event reached as a member has its name, which its listeners' failures are logged with.
  const std::string_view name =
      box.holds == Box::Holds::Member && box.member ? std::string_view(box.member->name) : std::string_view();
  return box.type->call->adapt(MakeRef<Anchor>(lua, 2), name);
}

int AddListener(Lua lua) {
  const Ref<CallTarget> listener = ListenerAt(lua);
  EventAt(lua).AddTarget(listener);
  return 0;
}

int RemoveListener(Lua lua) {
  const Ref<CallTarget> listener = ListenerAt(lua);
  return Answer(lua, EventAt(lua).RemoveTarget(listener.Get()));
}

int ContainsListener(Lua lua) {
  const Ref<CallTarget> listener = ListenerAt(lua);
  return Answer(lua, EventAt(lua).HasTarget(listener.Get()));
}

int ClearListeners(Lua lua) {
  EventAt(lua).Clear();
  return 0;
}

int ToString(Lua lua) {
  PushText(lua, Describe(lua, 1));
  return 1;
}

void SetIndex(Lua lua, lua_CFunction index, std::initializer_list<luaL_Reg> methods) {
  lua_newtable(lua);
  SetFunctions(lua, methods);
  // The methods table on top becomes upvalue 2 of the index function, behind the machine, which is
  // where IndexMethod looks.
  PushFunction(lua, index, 1);
  lua_setfield(lua, -2, "__index");
}

}  // namespace

void FillContainerMetatable(Lua lua, Kind kind) {
  SetFunctions(lua, {{"__tostring", &Enter<ToString>}});
  // A callback can only be called and turned into text; it gets no length and no methods.
  if (kind == Kind::Callback) return SetFunctions(lua, {{"__call", &Enter<CallDelegate>}});

  SetFunctions(lua, {{"__len", &Enter<Count>}});
  if (kind == Kind::List) {
    SetFunctions(lua, {{"__newindex", &Enter<AssignItem>}});
    SetIndex(lua, &Enter<IndexList>,
             {{"Add", &Enter<AddItem>},
              {"Insert", &Enter<InsertAt>},
              {"Remove", &Enter<RemoveItem>},
              {"RemoveAt", &Enter<RemoveAt>},
              {"IndexOf", &Enter<IndexOf>},
              {"Contains", &Enter<ContainsItem>},
              {"Clear", &Enter<Clear<ListBox>>},
              {"ToTable", &Enter<ToTable<ListBox>>}});
  } else if (kind == Kind::Event) {
    SetIndex(lua, &Enter<IndexMethod>,
             {{"Add", &Enter<AddListener>},
              {"Remove", &Enter<RemoveListener>},
              {"Contains", &Enter<ContainsListener>},
              {"Clear", &Enter<ClearListeners>},
              {"Raise", &Enter<CallDelegate>}});
  } else {
    SetFunctions(lua, {{"__newindex", &Enter<AssignEntry>}});
    SetIndex(lua, &Enter<IndexMap>,
             {{"Add", &Enter<AddEntry>},
              {"Remove", &Enter<RemoveKey>},
              {kind == Kind::Set ? "Contains" : "ContainsKey", &Enter<ContainsKey>},
              {"Clear", &Enter<Clear<MapBox>>},
              {"ToTable", &Enter<ToTable<MapBox>>}});
  }
}

int IterateContainer(Lua lua) {
  const Box* box = BoxAt(lua, 1);
  // Events are refused here although they have a count.
  if (!box || (box->type->kind != Kind::List && !box->type->map)) {
    Fail<CastFailure>("cannot iterate over {}", Describe(lua, 1));
  }
  if (box->type->map) {
    // Collecting the keys first lets a script erase entries during its loop without disturbing the
    // walk over the map.
    lua_newtable(lua);
    int count = 0;
    box->Resolve().ForEach([&](View key, View) {
      Push(lua, key);
      // A key that turns into nil is left out without raising the count, so the array has no holes
      // and its length can be trusted by NextEntry.
      lua_isnil(lua, -1) ? lua_pop(lua, 1) : lua_rawseti(lua, -2, ++count);
    });
    // The position becomes upvalue 3 and the keys upvalue 2, as NextEntry expects.
    lua_pushinteger(lua, 1);
    PushFunction(lua, &Enter<NextEntry>, 2);
  } else {
    PushFunction(lua, &Enter<NextItem>);
  }
  lua_pushvalue(lua, 1);
  // Lua's `for` takes the function, the container and a first control value; NextItem reads this 0
  // as no items done yet.
  lua_pushinteger(lua, 0);
  return 3;
}

}  // namespace quorvel::script
