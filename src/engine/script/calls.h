#pragma once

#include "engine/script/marshal.h"

namespace quorvel::script {

/// Calls the overload that fits the arguments on the stack; answers how many results it pushed.
int CallMember(Lua lua, BoundMember& bound);
/// The object, if the member needs one, is at index 1; the value to set is at index 2.
int GetMember(Lua lua, BoundMember& bound);
int SetMember(Lua lua, BoundMember& bound);

/// The Lua function that calls `bound`'s method: for a method of one overload whose parameters and result are numbers,
/// flags, texts or objects, one that reads them as their kinds and calls it through the direct call that its
/// description made for its signature; else the general one.
lua_CFunction MethodCall(BoundMember& bound);

/// Whether some overload takes the arguments on the stack.
bool HasFittingOverload(Lua lua, const BoundMember& bound);

/// Calls or raises the callback or event at index 1 with the rest of the stack.
int CallDelegate(Lua lua);

/// The Lua function for `Body`, whose errors name the member. `PushBound` gives it that member.
template <int (*Body)(Lua, BoundMember&)>
int EnterBound(lua_State* thread) {
  auto& bound = *static_cast<BoundMember*>(lua_touserdata(thread, lua_upvalueindex(1)));
  const Lua lua{*bound.machine, thread};
  try {
    const Machine::Level level(lua);
    return Body(lua, bound);
  } catch (const std::exception& failure) {
    lua.machine.NoteFailure(failure, &bound);
  }
  return lua.machine.Raise(thread);
}

inline void PushBound(Lua lua, lua_CFunction function, BoundMember& bound) {
  lua_pushlightuserdata(lua, &bound);
  lua_pushcclosure(lua, function, 1);
}

/// Pushes the Lua function that `MethodCall` answers for `bound`, which also holds the table of the boxes of objects,
/// so that an object given back is found without a look into the registry.
void PushMethod(Lua lua, BoundMember& bound);

}  // namespace quorvel::script
