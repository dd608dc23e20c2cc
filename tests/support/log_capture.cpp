#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace quorvel::test {
namespace {

bool Mentions(const LogEntry& entry, std::string_view text) { return entry.message.find(text) != std::string::npos; }

}  // namespace

LogCapture::LogCapture()
    : _listener([this](const LogEntry& entry) {
        const std::lock_guard lock(_mutex);
        _entries.push_back(entry);
      }) {
  _echo = Log::SetEcho(Log::Echo::None);
  Log::AddListener(_listener, Log::Threads::Any);
}

LogCapture::~LogCapture() {
  Log::RemoveListener(_listener);
  Log::SetEcho(_echo);
  for (const LogEntry& entry : _entries) {
    if (entry.IsProblem()) ADD_FAILURE() << "unexpected error in the log: " << entry.message;
  }
}

int LogCapture::TakeErrors(std::string_view text) {
  const std::lock_guard lock(_mutex);
  return static_cast<int>(
      std::erase_if(_entries, [&](const LogEntry& entry) { return entry.IsProblem() && Mentions(entry, text); }));
}

bool LogCapture::Contains(std::string_view text) const {
  const std::lock_guard lock(_mutex);
  return std::ranges::any_of(_entries, [&](const LogEntry& entry) { return Mentions(entry, text); });
}

bool LogCapture::Contains(LogKind kind, std::string_view text) const {
  const std::lock_guard lock(_mutex);
  return std::ranges::any_of(_entries,
                             [&](const LogEntry& entry) { return entry.kind == kind && Mentions(entry, text); });
}

std::vector<LogEntry> LogCapture::Entries() const {
  const std::lock_guard lock(_mutex);
  return _entries;
}

TerminalCapture::TerminalCapture() : _echo(Log::SetEcho(Log::Echo::Summary)) { testing::internal::CaptureStderr(); }

TerminalCapture::~TerminalCapture() { Take(); }

std::string TerminalCapture::Take() {
  if (!std::exchange(_capturing, false)) return {};
  Log::SetEcho(_echo);
  return testing::internal::GetCapturedStderr();
}

}  // namespace quorvel::test
