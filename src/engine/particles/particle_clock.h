#pragma once

#include <chrono>

namespace quorvel {

/// Adds up the time of the particles' own steps on the main thread: their simulation, their bounds, what the drawers
/// hand a camera and the quads they write. Off until asked for, so that a frame that nobody measures pays one test a
/// step.
class ParticleClock {
 public:
  static void Watch(bool on) { _watching = on; }
  /// Since the last `Reset`, in seconds.
  static double Seconds() { return std::chrono::duration<double>(_spent).count(); }
  static void Reset() { _spent = {}; }

  /// Counts its own lifetime, unless it runs inside another.
  class Scope {
   public:
    Scope() : _outermost(_watching && _depth == 0) {
      ++_depth;
      if (_outermost) _start = std::chrono::steady_clock::now();
    }
    Scope(const Scope&) = delete;
    ~Scope() {
      --_depth;
      if (_outermost) _spent += std::chrono::steady_clock::now() - _start;
    }

   private:
    bool _outermost;
    std::chrono::steady_clock::time_point _start;
  };

 private:
  static inline bool _watching = false;
  static inline int _depth = 0;
  static inline std::chrono::steady_clock::duration _spent{};
};

}  // namespace quorvel
