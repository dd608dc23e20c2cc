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
  // Counted from 0 in the first frame as in every other, so that it grants no more than its budget either.
  int _frameLoad = 0;
  int64_t _lastFrame = 0;
};

}  // namespace quorvel
