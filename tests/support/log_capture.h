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
  std::vector<LogEntry> Entries() const;

 private:
  mutable std::mutex _mutex;
  std::vector<LogEntry> _entries;
  Log::Listener _listener;
  Log::Echo _echo;
};

}  // namespace quorvel::test
