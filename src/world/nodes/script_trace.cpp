/*
 * Ends a logged failure with the Lua stack; without a script manager the text it adds is just a
 * line break.
 */
#include "world/nodes/script_trace.h"

#include "core/scripting/script_manager.h"
#include "engine/base/log.h"

namespace quorvel {

std::string ScriptTrace() {
  std::string text = "\n";
  if (const ScriptManager* scripts = ExistingGlobal<ScriptManager>()) scripts->GetLuaStackTrace(text);
  return text;
}

void LogFailureWithScriptTrace(const std::exception& failure) { Log::Error("{}{}", failure.what(), ScriptTrace()); }

}  // namespace quorvel
