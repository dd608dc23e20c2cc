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
  /// 0 runs until something quits.
  int frames = 0;
  std::string screenshot;
  /// False when the program quits by itself, so that a missing display needs no frame limit.
  bool interactive = true;

  void AddTo(CommandLine& line);
};

/// Starts the engine, calls `start`, runs frames until something quits, and shuts down. Answers the exit code;
/// a wrong option or a failure to start is reported in one line.
int RunHost(HostOptions options, const std::function<void()>& start);

}  // namespace quorvel
