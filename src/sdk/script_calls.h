#pragma once

#include "core/scripting/script_manager.h"
#include "engine/script/script_state.h"

namespace quorvel::sdk {

/// The table of a script module; none without a Lua state, and for a module that fails (which is logged) or is no
/// table.
inline ScriptTable RequireModule(std::string_view name) {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  if (!lua) return {};
  return GuardedOr(ScriptTable(), [&] {
    const reflect::Value module = lua->Require(name);
    return module.Is<ScriptTable>() ? module.As<ScriptTable>() : ScriptTable();
  });
}

/// Calls a function of `module` if both exist. A script's error is logged.
template <class... Args>
void CallModule(const ScriptTable& module, std::string_view name, const Args&... args) {
  if (!module) return;
  Guarded([&] {
    if (const ScriptFunction function = module.Function(name)) function.Call(args...);
  });
}

}  // namespace quorvel::sdk
