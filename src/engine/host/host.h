#pragma once

#include <functional>
#include <string>

namespace quorvel {

class CommandLine;

/// What every program that runs the engine takes on its command line.
struct HostOptions {
  std::string title = "Quorvel";
  std::string content;
  std::string home;
  std::string size = "1280x720";
  bool headless = false;
  /// Whether the terminal shows every line of the log, rather than a summary.
  bool verbose = false;
  /// 0 runs until something quits. The count starts at the first frame at which `isPlaying` answers true.
  int frames = 0;
  std::string screenshot;
  /// False when the program quits by itself, so that a missing display needs no frame limit.
  bool interactive = true;
  /// Whether the game plays yet, rather than preparing to; none counts every frame as playing.
  std::function<bool()> isPlaying;

  void AddTo(CommandLine& line);
};

/// Starts the engine, calls `start`, runs frames until something quits, and shuts down. Answers the exit code;
/// a wrong option or a failure to start is reported in one line.
int RunHost(HostOptions options, const std::function<void()>& start);

}  // namespace quorvel
