/*
 * Counts the loads granted in the current frame: with a budget of 2, the third CanLoad in a frame
 * answers false.
 */
#include "resources/frame_load_lock.h"

#include <utility>

#include "engine/scene/engine.h"
#include "engine/scene/time.h"

namespace quorvel {

bool FrameLoadLock::CanLoad() {
  if (!Engine::IsPlaying()) return true;
  if (std::exchange(_lastFrame, Time::Frame()) != Time::Frame()) _frameLoad = 0;
  if (_maxLoad < 0) return true;
  if (_frameLoad >= _maxLoad) return false;
  ++_frameLoad;
  return true;
}

}  // namespace quorvel
