#pragma once

#include <cstdint>

namespace quorvel {

/// Grants a number of loads in each frame.
class FrameLoadLock {
 public:
  /// A negative budget has no limit.
  explicit FrameLoadLock(int maxLoad) : _maxLoad(maxLoad) {}

  void SetMaxLoad(int maxLoad) { _maxLoad = maxLoad; }
  /// Uses one unit of this frame's budget if there is one. Always true outside play.
  bool CanLoad();

 private:
  int _maxLoad;
  int _frameLoad = -1;
  int64_t _lastFrame = 0;
};

}  // namespace quorvel
