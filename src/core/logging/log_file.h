#pragma once

#include <string>
#include <string_view>

#include "engine/base/lifetime/event.h"

namespace quorvel {

/// Keeps the engine's log of this run in a file, and the previous run's beside it. After any failure it stays closed.
class LogFile {
 public:
  /// Both lie in the persistent data folder: "logs/quorvel.log" and "logs/last-quorvel.log" after the program's name.
  static std::string LOG_PATH();
  static std::string LAST_LOG_PATH();
  /// Names the program whose log this is, "quorvel" unless set before `Init`. A program that shares the game's home,
  /// as the editor does, takes a name of its own, so that its starts do not move the game's log away.
  static void SetProgramName(std::string name);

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
