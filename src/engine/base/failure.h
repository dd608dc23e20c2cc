#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace quorvel {

/// The base of everything that Quorvel throws.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Use of an empty or destroyed reference.
struct NullFailure : Failure {
  using Failure::Failure;
};
/// An index, count or argument outside its range.
struct RangeFailure : Failure {
  using Failure::Failure;
};
/// A missing or duplicate key.
struct KeyFailure : Failure {
  using Failure::Failure;
};
/// An object or value of the wrong class.
struct CastFailure : Failure {
  using Failure::Failure;
};
/// Text or bytes that do not parse.
struct FormatFailure : Failure {
  using Failure::Failure;
};
/// A file or connection that cannot be read or written.
struct IoFailure : Failure {
  using Failure::Failure;
};

/// Throws a `Kind` with a formatted message.
template <class Kind = Failure, class... Args>
[[noreturn]] void Fail(fmt::format_string<Args...> format, Args&&... args) {
  throw Kind(fmt::vformat(format, fmt::make_format_args(args...)));
}

[[noreturn]] void FailNull();
[[noreturn]] void FailIndex(int64_t index, size_t size);
[[noreturn]] void FailCast(const std::type_info& from, const std::type_info& to);

/// The C++ name of a type, with its namespaces.
std::string DemangledName(const std::type_info& type);

/// The element at `index`; throws when it is out of range.
template <class Container>
decltype(auto) At(Container&& items, int64_t index) {
  if (static_cast<uint64_t>(index) >= std::size(items)) FailIndex(index, std::size(items));
  return items[static_cast<size_t>(index)];
}

/// What a pointer or an optional holds; throws when it is empty.
template <class Nullable>
decltype(auto) Require(Nullable&& value) {
  if (!value) FailNull();
  return *value;
}

/// Writes a caught failure to the log as an exception entry.
void LogFailure(const std::exception& failure);
/// Writes a caught failure that repeats one logged a moment before: whole in the log, and left out of the terminal's
/// summary, which counts it.
void LogRepeatedFailure(const std::exception& failure);

/// Runs `work`; a failure is logged and answers false.
template <class Work>
bool Guarded(Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& failure) {
    LogFailure(failure);
    return false;
  }
}

/// The result of `work`, or `fallback` after a failure, which is logged.
template <class Work>
std::invoke_result_t<Work> GuardedOr(std::invoke_result_t<Work> fallback, Work&& work) {
  try {
    return work();
  } catch (const std::exception& failure) {
    LogFailure(failure);
    return fallback;
  }
}

/// Runs an action when the scope ends, however it ends.
template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : _action(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { _action(); }

 private:
  Action _action;
};

}  // namespace quorvel
