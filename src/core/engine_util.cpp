/*
 * Gives the real time since startup; with `EnableRealtimeSinceStartup` set, it is read once a
 * frame, so callers within a frame agree.
 */
#include "core/engine_util.h"

#include "engine/scene/time.h"

namespace quorvel {

float EngineUtil::realtimeSinceStartup() {
  if (!EnableRealtimeSinceStartup) return Time::RealTime();
  if (_realtimeSinceStartupFrame != Time::Frame()) {
    _realtimeSinceStartupFrame = Time::Frame();
    _realtimeSinceStartup = Time::RealTime();
  }
  return _realtimeSinceStartup;
}

}  // namespace quorvel
