#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"

namespace quorvel::test {

/// Collects the log while it lives. An error that the test has not taken fails the test.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();

  /// Removes the errors that contain `text` and answers how many there were.
  int TakeErrors(std::string_view text = {});
  /// Whether an entry of any kind contains `text`.
  bool Contains(std::string_view text) const;
  /// Whether an entry of `kind` contains `text`.
  bool Contains(LogKind kind, std::string_view text) const;
  std::vector<LogEntry> Entries() const;

 private:
  mutable std::mutex _mutex;
  std::vector<LogEntry> _entries;
  Log::Listener _listener;
  Log::Echo _echo;
};

/// What the terminal's summary shows of the log on standard error while it lives.
class TerminalCapture {
 public:
  TerminalCapture();
  ~TerminalCapture();
  TerminalCapture(const TerminalCapture&) = delete;
  TerminalCapture& operator=(const TerminalCapture&) = delete;

  /// Ends the capture and answers what was shown.
  std::string Take();

 private:
  Log::Echo _echo;
  bool _capturing = true;
};

}  // namespace quorvel::test
