/*
 * Throws the common failures and logs caught ones along with their script trace. The trace comes
 * from a function held in one shared atomic pointer, and is empty until that is set.
 */
#include "engine/base/failure.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "engine/base/failure_trace.h"
#include "engine/base/log.h"

namespace quorvel {

void FailNull() { throw NullFailure("the reference is empty or its object has been destroyed"); }

void FailIndex(int64_t index, size_t size) { Fail<RangeFailure>("index {} is out of range (size {})", index, size); }

void FailCast(const std::type_info& from, const std::type_info& to) {
  Fail<CastFailure>("cannot use a {} as a {}", DemangledName(from), DemangledName(to));
}

std::string DemangledName(const std::type_info& type) {
  // The demangler allocates with `malloc`, hence `free`; it answers null on failure, and the raw
  // name then stands in.
  const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                    std::free);
  return name ? name.get() : type.name();
}

namespace {

std::atomic<FailureTrace> traceOf = nullptr;

}  // namespace

void SetFailureTrace(FailureTrace trace) { traceOf = trace; }

std::string_view ScriptTraceOf(const std::exception& failure) {
  // Loaded once, so the pointer tested is the one called, even if another thread sets it in
  // between.
  const FailureTrace trace = traceOf;
  return trace ? trace(failure) : std::string_view();
}

void LogFailure(const std::exception& failure) {
  Log::Write(LogKind::Exception, failure.what(), ScriptTraceOf(failure));
}

void LogRepeatedFailure(const std::exception& failure) {
  Log::WriteRepeat(LogKind::Exception, failure.what(), ScriptTraceOf(failure));
}

}  // namespace quorvel
