#pragma once

#include <exception>
#include <string>

namespace quorvel {

/// A line break and the Lua stack, to end a log line with.
std::string ScriptTrace();

void LogFailureWithScriptTrace(const std::exception& failure);

/// Like `Guarded`, for work whose failure should lead back to the script that asked for it.
template <class Work>
void GuardedWithScriptTrace(Work&& work) {
  try {
    work();
  } catch (const std::exception& failure) {
    LogFailureWithScriptTrace(failure);
  }
}

}  // namespace quorvel
