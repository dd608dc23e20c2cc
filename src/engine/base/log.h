#pragma once

#include <fmt/core.h>

#include <string>
#include <string_view>

#include "engine/base/lifetime/event.h"

namespace quorvel {

enum class LogKind { Error, Assert, Warning, Info, Exception };

struct LogEntry {
  LogKind kind = LogKind::Info;
  std::string message;
  std::string stack;

  bool IsProblem() const { return kind != LogKind::Info && kind != LogKind::Warning; }
};

/// The engine's log: echoes to the terminal and tells its listeners. Any thread may write.
class Log {
 public:
  using Listener = Callback<void(const LogEntry&)>;

  /// Which entries a listener hears. Either way it is called on the thread that wrote the entry.
  enum class Threads { MainOnly, Any };

  /// Anything but an info entry gets the caller's native stack when `stack` is empty.
  static void Write(LogKind kind, std::string_view message, std::string_view stack = {});

  template <class... Args>
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogKind::Info, fmt::vformat(format, fmt::make_format_args(args...)));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogKind::Warning, fmt::vformat(format, fmt::make_format_args(args...)));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogKind::Error, fmt::vformat(format, fmt::make_format_args(args...)));
  }

  /// Entries that a listener writes itself are echoed but reach no listener.
  static void AddListener(const Listener& listener, Threads threads = Threads::MainOnly);
  static void RemoveListener(const Listener& listener);

  /// Whether entries are printed to the terminal; on by default.
  static void SetEcho(bool echo);
};

/// Whether the caller runs on the thread that the process started with.
bool IsMainThread();

/// The calling thread's native frames, one to a line, as far as their names can be found.
std::string NativeStackTrace();

}  // namespace quorvel
