#pragma once

#include <string>
#include <string_view>

#include "engine/base/lifetime/event.h"

namespace quorvel {

/// Keeps the engine's log of this run in a file, and the previous run's beside it. After any failure it stays closed.
class LogFile {
 public:
  /// Both lie in the persistent data folder.
  static std::string LOG_PATH();
  static std::string LAST_LOG_PATH();

  /// `savePath` is the log folder below the persistent data folder.
  static void Init(std::string_view savePath);
  /// Writes what has been logged since the last tick.
  static void Tick();
  /// Writes what is pending and closes the file.
  static void Release();

  /// Raise it with a message and a guide type (1 node, 2 action, 3 trigger, 4 error) to put the message in the file.
  static Event<const std::string&, int>& guideLogReceived();
};

}  // namespace quorvel
