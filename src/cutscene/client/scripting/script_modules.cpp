/*
 * Fetches script modules by name from the shared script state and writes script failures to the
 * error console, with an empty table standing for a module that could not be had.
 */
#include "cutscene/client/scripting/script_modules.h"

#include "core/scripting/script_manager.h"
#include "engine/script/script_state.h"

namespace quorvel::cinema {

ScriptTable RequireScriptModule(std::string_view name) {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  if (!lua) return {};
  try {
    const reflect::Value module = lua->Require(name);
    // A module may return a value that is not a table, which counts as none.
    return module.Is<ScriptTable>() ? module.As<ScriptTable>() : ScriptTable();
  } catch (const Failure& failure) {
    // A game need not have every module.
    if (!std::string_view(failure.what()).starts_with("module ")) LogScriptFailure(name, failure);
    return {};
  }
}

void LogScriptFailure(std::string_view call, const std::exception& failure) {
  Console::Error::WriteLine("[Cinema]{0}: {1}", call, failure.what());
}

}  // namespace quorvel::cinema
