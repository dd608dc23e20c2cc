/*
 * Lets ObjectCache::Update go on to the next expired object when destroying one throws a
 * std::exception.
 */
#include "resources/loading/object_cache.h"

#include "engine/scene/engine.h"

namespace quorvel {

void GuardedQuietly(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& failure) {
    if (Engine::IsEditor()) LogFailure(failure);
  }
}

}  // namespace quorvel
