#pragma once

#include <string_view>

#include "engine/script/script_reference.h"
#include "foundation/console.h"

namespace quorvel::cinema {

// The scripts' half of the cutscene client. A missing module, object or function makes a call do nothing or answer
// its fallback; a script's error is logged and goes no further.

/// None without a script state or without the module.
ScriptTable RequireScriptModule(std::string_view name);
void LogScriptFailure(std::string_view call, const std::exception& failure);

/// `table.name(args...)`, or `fallback`.
template <class Result, class... Args>
Result AskModule(const ScriptTable& table, std::string_view name, Result fallback, const Args&... args) {
  if (!table) return fallback;
  try {
    if (const ScriptFunction function = table.Function(name)) return function.template Call<Result>(args...);
  } catch (const std::exception& failure) {
    LogScriptFailure(name, failure);
  }
  return fallback;
}

/// `table.name(args...)`.

template <class... Args>
void CallModule(const ScriptTable& table, std::string_view name, const Args&... args) {
  if (!table) return;
  try {
    if (const ScriptFunction function = table.Function(name)) function.Call(args...);
  } catch (const std::exception& failure) {
    LogScriptFailure(name, failure);
  }
}

/// `object:name(args...)`.
template <class... Args>
void CallMethod(const ScriptTable& object, std::string_view name, const Args&... args) {
  CallModule(object, name, object, args...);
}

template <class Result, class... Args>
Result AskMethod(const ScriptTable& object, std::string_view name, Result fallback, const Args&... args) {
  return AskModule<Result>(object, name, std::move(fallback), object, args...);
}

}  // namespace quorvel::cinema
