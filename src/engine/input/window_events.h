#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/math.h"

union SDL_Event;

namespace quorvel {

/// Reads the window's events: devices go to `InputInjector`, a new size to `Screen`, focus and closing to `Engine`.
class WindowEvents {
 public:
  WindowEvents();
  WindowEvents(const WindowEvents&) = delete;
  ~WindowEvents();

  void Poll();

  /// When set, closing the window quits only if it answers true; a host with unsaved work asks first.
  static inline bool (*allowClose)() = nullptr;

 private:
  void Dispatch(const SDL_Event& event);
  void HandleFinger(const SDL_Event& event);
  /// Opens the attitude sensor while `Input` wants it, if the machine has one.
  void FollowAttitudeSwitch();
  void Turn(const SDL_Event& event);

  /// The system's id of the finger that holds each of our small ids; -1 for a free one.
  std::vector<int64_t> _fingers;
  bool _hasPads = false;
  bool _hasSensors = false;
  uint32_t _lastTurnTime = 0;
  Quat _attitude = kNoRotation;
};

}  // namespace quorvel
