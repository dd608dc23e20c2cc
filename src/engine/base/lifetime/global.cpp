/*
 * Keeps a mutex-guarded stack of release functions and runs them, newest first, until none is
 * left.
 */
#include "engine/base/lifetime/global.h"

#include <mutex>
#include <vector>

namespace quorvel {
namespace {

constinit std::mutex releasesMutex;
constinit std::vector<void (*)()> releases;

auto TakeLastRelease() -> void (*)() {
  const std::lock_guard lock(releasesMutex);
  if (releases.empty()) return nullptr;
  const auto release = releases.back();
  releases.pop_back();
  return release;
}

}  // namespace

void AtShutDown(void (*release)()) {
  const std::lock_guard lock(releasesMutex);
  releases.push_back(release);
}

// The lock is free while a release runs, so one may register another, which then runs next.
void ReleaseGlobals() {
  while (const auto release = TakeLastRelease()) Guarded(release);
}

}  // namespace quorvel
