// A described method with two numbers against the same method bound by hand.

#include <lua.hpp>

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_state.h"
#include "support/figures.h"

namespace quorvel {
namespace {

class Meter : public Object {
 public:
  float Add(float a, float b) { return _total = _total * 0.5f + a * b; }

 private:
  float _total = 0;
};

int AddByHand(lua_State* lua) {
  Meter* meter = *static_cast<Meter**>(luaL_checkudata(lua, 1, "MeterByHand"));
  const auto a = static_cast<float>(luaL_checknumber(lua, 2));
  const auto b = static_cast<float>(luaL_checknumber(lua, 3));
  lua_pushnumber(lua, meter->Add(a, b));
  return 1;
}

void BindByHand(lua_State* lua, Meter& meter) {
  *static_cast<Meter**>(lua_newuserdata(lua, sizeof(Meter*))) = &meter;
  luaL_newmetatable(lua, "MeterByHand");
  lua_newtable(lua);
  lua_pushcfunction(lua, &AddByHand);
  lua_setfield(lua, -2, "Add");
  lua_setfield(lua, -2, "__index");
  lua_setmetatable(lua, -2);
  lua_setglobal(lua, "byHand");
}

void Measure() {
  reflect::Types().Class<Meter>("Meter").Method("Add", &Meter::Add);
  const auto meter = MakeRef<Meter>();
  const auto lua = MakeRef<ScriptState>();
  lua->Globals().Set("described", meter);
  BindByHand(lua->Native(), *meter);

  const auto loopOver = [&](std::string_view global) {
    const ScriptFunction loop = lua->Load(fmt::format("local m = {} for i = 1, 1e6 do m:Add(i, 0.5) end", global));
    return [loop] { loop.Call(); };
  };
  bench::Figure("lua_call_ratio", bench::Ratio(loopOver("described"), loopOver("byHand"), 15));
}

}  // namespace
}  // namespace quorvel

int main() {
  quorvel::Measure();
  quorvel::ReleaseGlobals();
}
