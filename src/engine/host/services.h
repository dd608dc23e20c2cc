#pragma once

#include <string>

#include "engine/render/screen.h"

namespace quorvel {

struct EngineOptions {
  /// The installed game.
  std::string content;
  /// Persistent data.
  std::string home;
  ScreenOptions screen;
  /// The length of every frame; 0 follows the wall clock.
  float drivenFrameSeconds = 0;
};

/// The engine with all its services, from start-up to shut-down. There is one at a time.
class RunningEngine {
 public:
  /// Throws when the folders or the screen cannot be opened.
  explicit RunningEngine(const EngineOptions& options);
  RunningEngine(const RunningEngine&) = delete;
  ~RunningEngine();
};

}  // namespace quorvel
