/*
 * Lets engine code hold Lua functions and tables through a shared anchor and use them from C++.
 * Apart from the validity and equality checks, and the calls handed straight to the anchor, an
 * operation runs inside the anchor's home state with the held value pushed at stack index 1, and
 * copies what it finds into C++ values before that run ends.
 */
#include "engine/script/script_reference.h"

#include "engine/script/marshal.h"

namespace quorvel {
namespace {

using namespace script;

/// Runs `work(Lua)` with the anchored value at index 1.
template <class Work>
void With(const Ref<Anchor>& anchor, Work work) {
  anchor->Home().Run([&](Lua lua) {
    anchor->Push(lua);
    work(lua);
  });
}

// Walks a dotted path one text key at a time, replacing index 1 with each value found: "a.b" looks
// up "a", then "b" in the result. A step into something other than a table, or a last value of
// another type, gives a null reference. An empty path looks up the empty key once.
Ref<Anchor> FindEntry(const Ref<Anchor>& table, std::string_view path, int wantedType) {
  Ref<Anchor> found;
  With(table, [&](Lua lua) {
    for (size_t start = 0; start <= path.size();) {
      const size_t end = std::min(path.find('.', start), path.size());
      if (!lua_istable(lua, 1)) return;
      PushText(lua, path.substr(start, end - start));
      lua_gettable(lua, 1);
      lua_replace(lua, 1);
      start = end + 1;
    }
    if (lua_type(lua, 1) == wantedType) found = MakeRef<Anchor>(lua, 1);
  });
  return found;
}

Value ValueAt(Lua lua, int index) {
  Value value;
  ReadResult(lua, index, reflect::ViewOf(value));
  return value;
}

}  // namespace

ScriptReference::operator bool() const { return _anchor && _anchor->IsAlive(); }

bool ScriptReference::operator==(const ScriptReference& other) const {
  // Two empty references are equal, and an empty one never equals a filled one.
  return _anchor && other._anchor ? _anchor->IsSame(*other._anchor) : _anchor == other._anchor;
}

void ScriptFunction::CallViews(std::span<const View> arguments, std::span<const View> results) const {
  _anchor->Call(arguments, results);
}

std::vector<Value> ScriptFunction::CallValues(std::span<const Value> arguments) const {
  std::vector<Value> results;
  With(_anchor, [&](Lua lua) {
    luaL_checkstack(lua, static_cast<int>(arguments.size()) + LUA_MINSTACK, "arguments");
    for (const Value& argument : arguments) Push(lua, argument.Content());
    lua_call(lua, static_cast<int>(arguments.size()), LUA_MULTRET);
    luaL_checkstack(lua, LUA_MINSTACK, "results");
    // The call has popped the function and its arguments, so the results start at index 1.
    for (int index = 1; index <= lua_gettop(lua); ++index) results.push_back(ValueAt(lua, index));
  });
  return results;
}

void ScriptFunction::AssignTo(const View& callback) const {
  const reflect::CallAccess& access = *callback.Type().call;
  // An empty function leaves the callback as it was.
  if (_anchor) access.set(callback.Address(), access.adapt(_anchor, {}).Get());
}

ScriptTable ScriptTable::Table(std::string_view path) const {
  return ScriptTable(FindEntry(_anchor, path, LUA_TTABLE));
}

ScriptFunction ScriptTable::Function(std::string_view path) const {
  return ScriptFunction(FindEntry(_anchor, path, LUA_TFUNCTION));
}

int ScriptTable::Length() const {
  int length = 0;
  // Ignores `__len`; a table with holes may give any of its borders.
  With(_anchor, [&](Lua lua) { length = static_cast<int>(lua_objlen(lua, 1)); });
  return length;
}

std::vector<std::pair<Value, Value>> ScriptTable::Entries() const {
  std::vector<std::pair<Value, Value>> entries;
  With(_anchor, [&](Lua lua) {
    // The pop drops the value but leaves the key at index 2, from which lua_next finds the next
    // entry.
    for (lua_pushnil(lua); lua_next(lua, 1); lua_pop(lua, 1)) entries.emplace_back(ValueAt(lua, 2), ValueAt(lua, 3));
  });
  return entries;
}

void ScriptTable::Read(const View& key, const View& into, bool raw) const {
  With(_anchor, [&](Lua lua) {
    Push(lua, key);
    // A raw read skips `__index`.
    raw ? lua_rawget(lua, 1) : lua_gettable(lua, 1);
    ReadResult(lua, 2, into);
  });
}

void ScriptTable::Write(const View& key, const View& value) const {
  With(_anchor, [&](Lua lua) {
    Push(lua, key);
    Push(lua, value);
    lua_settable(lua, 1);
  });
}

void ScriptTable::ReadAll(const View& into) const {
  With(_anchor, [&](Lua lua) { script::Read(lua, 1, into); });
}

}  // namespace quorvel
