// Described methods of each shape of call that scripts make, against the same methods bound by hand.

#include <lua.hpp>

#include <algorithm>

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_state.h"
#include "support/figures.h"

namespace quorvel {
namespace {

// The object that both bindings call. Each arithmetic method folds its arguments into a running
// total, so every result depends on the call before it.
class Meter : public Object {
 public:
  float Add(float a, float b) { return _total = _total * 0.5f + a * b; }
  float Mix(float a, float b, float c) { return _total = _total * 0.5f + a * b - c; }
  float Count(std::string_view name) { return _total = _total * 0.5f + static_cast<float>(name.size()); }
  float Follow(Meter* other) { return _total = _total * 0.5f + other->_total; }
  Meter* Next() { return _next; }

  // Points to the meter itself, so Next returns an object that the script already holds.
  Meter* _next = this;

 private:
  float _total = 0;
};

// The userdata holds a pointer to the meter, not the meter itself, hence the double indirection.
// An argument of another type raises a Lua error here and does not return.
Meter* SelfByHand(lua_State* lua, int index) {
  return *static_cast<Meter**>(luaL_checkudata(lua, index, "MeterByHand"));
}

int AddByHand(lua_State* lua) {
  Meter* meter = SelfByHand(lua, 1);
  const auto a = static_cast<float>(luaL_checknumber(lua, 2));
  const auto b = static_cast<float>(luaL_checknumber(lua, 3));
  lua_pushnumber(lua, meter->Add(a, b));
  return 1;
}

int MixByHand(lua_State* lua) {
  Meter* meter = SelfByHand(lua, 1);
  const auto a = static_cast<float>(luaL_checknumber(lua, 2));
  const auto b = static_cast<float>(luaL_checknumber(lua, 3));
  const auto c = static_cast<float>(luaL_checknumber(lua, 4));
  lua_pushnumber(lua, meter->Mix(a, b, c));
  return 1;
}

int CountByHand(lua_State* lua) {
  Meter* meter = SelfByHand(lua, 1);
  size_t size = 0;
  const char* name = luaL_checklstring(lua, 2, &size);
  lua_pushnumber(lua, meter->Count({name, size}));
  return 1;
}

int FollowByHand(lua_State* lua) {
  Meter* meter = SelfByHand(lua, 1);
  lua_pushnumber(lua, meter->Follow(SelfByHand(lua, 2)));
  return 1;
}

/// A hand binding also gives one object the same userdata every time: it keeps them in a table by address.
int NextByHand(lua_State* lua) {
  // The address is the key into the table kept as the closure's first upvalue; an object that was
  // never stored there would come back as nil.
  Meter* next = SelfByHand(lua, 1)->Next();
  lua_pushlightuserdata(lua, next);
  lua_rawget(lua, lua_upvalueindex(1));
  return 1;
}

// Leaves the stack as it found it and sets the global byHand. The userdata does not own the meter,
// so the caller must keep it alive while scripts can use it.
void BindByHand(lua_State* lua, Meter& meter) {
  *static_cast<Meter**>(lua_newuserdata(lua, sizeof(Meter*))) = &meter;
  // The name must match the one that SelfByHand checks.
  luaL_newmetatable(lua, "MeterByHand");
  lua_newtable(lua);
  const luaL_Reg functions[]{
      {"Add", &AddByHand}, {"Mix", &MixByHand}, {"Count", &CountByHand}, {"Follow", &FollowByHand}, {}};
  // The empty last entry has a null name, which ends the loop.
  for (const luaL_Reg* function = functions; function->name; ++function) {
    lua_pushcfunction(lua, function->func);
    lua_setfield(lua, -2, function->name);
  }
  lua_newtable(lua);
  lua_pushlightuserdata(lua, &meter);
  // Above the userdata lie the metatable, the method table, the object table and the key, so -5
  // reaches the userdata.
  lua_pushvalue(lua, -5);
  lua_rawset(lua, -3);
  // Takes the object table off the stack as its upvalue, leaving the method table on top for the
  // next line.
  lua_pushcclosure(lua, &NextByHand, 1);
  lua_setfield(lua, -2, "Next");
  lua_setfield(lua, -2, "__index");
  lua_setmetatable(lua, -2);
  lua_setglobal(lua, "byHand");
}

/// One shape of call: its figure and the call that the loop makes a million times.
struct Shape {
  const char* figure;
  const char* call;
};

constexpr Shape kShapes[]{
    {"lua_call_two_numbers_ratio", "m:Add(i, 0.5)"}, {"lua_call_three_numbers_ratio", "m:Mix(i, 0.5, 2)"},
    {"lua_call_text_ratio", "m:Count('torch')"},     {"lua_call_object_argument_ratio", "m:Follow(m)"},
    {"lua_call_object_returned_ratio", "m:Next()"},
};

void Measure() {
  reflect::Types()
      .Class<Meter>("Meter")
      .Method("Add", &Meter::Add)
      .Method("Mix", &Meter::Mix)
      .Method("Count", &Meter::Count)
      .Method("Follow", &Meter::Follow)
      .Method("Next", &Meter::Next);
  const auto meter = MakeRef<Meter>();
  const auto lua = MakeRef<ScriptState>();
  // Both globals lead to the same meter, so only the binding differs between the two loops.
  lua->Globals().Set("described", meter);
  BindByHand(lua->Native(), *meter);

  double worst = 0;
  for (const Shape& shape : kShapes) {
    const auto loopOver = [&](std::string_view global) {
      // For the last shape this gives "local m = byHand for i = 1, 1e6 do m:Next() end". The local
      // keeps the global lookup out of the loop.
      const ScriptFunction loop = lua->Load(fmt::format("local m = {} for i = 1, 1e6 do {} end", global, shape.call));
      // Captured by value, because the function has to outlive this call.
      return [loop] { loop.Call(); };
    };
    const double ratio = bench::Ratio(loopOver("described"), loopOver("byHand"), 15);
    bench::Figure(shape.figure, ratio);
    worst = std::max(worst, ratio);
  }
  bench::Figure("lua_call_ratio", worst);
}

}  // namespace
}  // namespace quorvel

int main() {
  quorvel::Measure();
  // Runs after Measure has returned, when its script state and meter references are already gone.
  quorvel::ReleaseGlobals();
}
