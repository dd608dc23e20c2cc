#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <exception>
#include <string_view>
#include <type_traits>

#include "engine/base/log.h"

namespace quorvel {

enum class ConsoleFlags : uint16_t {
  None = 0,
  /// Every line gets the frame and time prefix.
  DetailedMessage = 1,
  /// Every line also goes to standard output, errors to standard error.
  OpenStandardOutput = 2,
  /// Info lines reach the engine's log at once; without it they are collected.
  FlushOnWrite = 4,
  /// `Console::Tick` passes the collected lines on every three seconds.
  FlushAtIntervals = 8,
};

constexpr ConsoleFlags operator|(ConsoleFlags a, ConsoleFlags b) {
  return static_cast<ConsoleFlags>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}

namespace detail {

/// A line of its own, the trace of the line before it, or a repeat of a recent line (see `Log`).
enum class ConsoleLine { Plain, Trace, Repeat, Failure };

void WriteConsoleLine(LogKind level, std::string_view message, ConsoleLine line = ConsoleLine::Plain);

template <class T>
decltype(auto) ConsoleArgument(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return std::string_view(value ? "True" : "False");
  } else {
    return value;
  }
}

}  // namespace detail

/// The lines of one level. Any thread may write.
template <LogKind kLevel>
struct ConsoleLevel {
  /// The message is taken as it is: braces mean nothing.
  static void WriteLine(std::string_view message) { detail::WriteConsoleLine(kLevel, message); }
  static void WriteLine(const char* message) { WriteLine(std::string_view(message ? message : "(no message)")); }
  /// The Lua or native trace of the line just written: logged as a line of its own, and left out of the terminal's
  /// summary, which has shown what failed.
  static void WriteTrace(std::string_view trace) {
    detail::WriteConsoleLine(kLevel, trace, detail::ConsoleLine::Trace);
  }
  /// A line that repeats one written a moment before: logged whole, and counted rather than shown by the terminal's
  /// summary.
  static void WriteRepeat(std::string_view message) {
    detail::WriteConsoleLine(kLevel, message, detail::ConsoleLine::Repeat);
  }
  /// A failure's own text, whose trace follows with `WriteTrace`: the terminal's summary shows it whole.
  static void WriteFailure(std::string_view message) {
    detail::WriteConsoleLine(kLevel, message, detail::ConsoleLine::Failure);
  }

  /// Takes a fmt format ("{0}", "{1:.2f}"); booleans print as "True" and "False".
  template <class First, class... Rest>
  static void WriteLine(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    WriteLine(
        fmt::vformat(format, fmt::make_format_args(detail::ConsoleArgument(first), detail::ConsoleArgument(rest)...)));
  }
};

/// The game's logger. It writes into the engine's log, on the main thread, and drops every line before `Init`.
///
///     Console::WriteLine("stage {0} loaded", id);
///     Console::Error::WriteLine("no such bone: {0}", name);
class Console : public ConsoleLevel<LogKind::Info> {
 public:
  using Warning = ConsoleLevel<LogKind::Warning>;
  using Error = ConsoleLevel<LogKind::Error>;

  struct Exception {
    /// Two error lines and an exception entry; the entry is written even before `Init`.
    static void WriteLine(const std::exception& failure);
  };

  struct Editor : ConsoleLevel<LogKind::Info> {
    using Warning = Console::Warning;
    using Error = Console::Error;
  };

  /// Makes the caller the main thread and switches to prefixed lines that are written at once.
  static void Init();
  /// Once a frame: samples the prefix that other threads use, and flushes at the interval.
  static void Tick();

  static ConsoleFlags Flags();
  static void SetFlags(ConsoleFlags flags);
};

}  // namespace quorvel
