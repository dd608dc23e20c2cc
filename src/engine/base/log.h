#pragma once

#include <fmt/core.h>

#include <string>
#include <string_view>

#include "engine/base/lifetime/event.h"

namespace quorvel {

/// `Notice` tells whoever started the run what it is doing (a tour's legs, a download's progress); `Debug` is a trace
/// that only a developer reads.
enum class LogKind { Error, Assert, Warning, Info, Exception, Notice, Debug };

struct LogEntry {
  LogKind kind = LogKind::Info;
  std::string message;
  std::string stack;
  /// The trace of the entry before it, whose first line the terminal's summary has shown already.
  bool trace = false;
  /// A repeat of an entry written a moment before, which the terminal's summary counts instead of showing.
  bool repeat = false;
  /// A failure's own text, whose trace is written apart, which the terminal's summary shows whole.
  bool whole = false;

  bool IsProblem() const { return kind == LogKind::Error || kind == LogKind::Assert || kind == LogKind::Exception; }
};

/// The engine's log: echoes to the terminal and tells its listeners. Any thread may write.
class Log {
 public:
  using Listener = Callback<void(const LogEntry&)>;

  /// How much of the log the terminal shows. The listeners, and so the log file, hear every entry whatever it is.
  enum class Echo {
    None,
    /// Notices, and the first line of each warning and problem that is not a trace.
    Summary,
    /// Every entry, whole.
    All,
  };

  /// Which entries a listener hears. Either way it is called on the thread that wrote the entry.
  enum class Threads { MainOnly, Any };

  /// A warning or a problem gets the caller's native stack when `stack` is empty.
  static void Write(LogKind kind, std::string_view message, std::string_view stack = {});
  /// Writes the Lua or native trace of the entry just written as an entry of its own, which the terminal shows only
  /// when it echoes all.
  static void WriteTrace(LogKind kind, std::string_view trace);
  /// Writes an entry that repeats one written a moment before: the listeners, and so the log file, hear it whole,
  /// while the terminal's summary leaves it out and says with `Tell` how many came.
  static void WriteRepeat(LogKind kind, std::string_view message, std::string_view stack = {});
  /// Writes a failure's own text, whose trace is written apart: the terminal's summary shows it whole, not only its
  /// first line.
  static void WriteFailure(LogKind kind, std::string_view message);
  /// Shows `message` on the terminal alone, as its echo allows; no listener hears it.
  static void Tell(LogKind kind, std::string_view message);

  template <class... Args>
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogKind::Info, fmt::vformat(format, fmt::make_format_args(args...)));
  }
  template <class... Args>
  static void Notice(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogKind::Notice, fmt::vformat(format, fmt::make_format_args(args...)));
  }
  template <class... Args>
  static void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogKind::Debug, fmt::vformat(format, fmt::make_format_args(args...)));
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

  /// `Summary` by default. Answers what it was.
  static Echo SetEcho(Echo echo);
};

/// Whether the caller runs on the thread that the process started with.
bool IsMainThread();

/// The calling thread's native frames, one to a line, as far as their names can be found.
std::string NativeStackTrace();

}  // namespace quorvel
