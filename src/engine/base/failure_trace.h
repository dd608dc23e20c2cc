#pragma once

#include <exception>
#include <string_view>

namespace quorvel {

/// The script's stack where a script raised `failure`, or empty. The scripts' machine teaches `LogFailure` to read it.
using FailureTrace = std::string_view (*)(const std::exception& failure);

void SetFailureTrace(FailureTrace trace);
/// Empty until the machine has set it.
std::string_view ScriptTraceOf(const std::exception& failure);

}  // namespace quorvel
