#include "foundation/loom.h"

#include <mutex>
#include <vector>

#include "engine/base/lifetime/global.h"
#include "engine/base/thread_pool.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

// Not a `Global`, since the first use may come from any thread.
std::mutex locker;
std::vector<Loom::Action> receivedActions;
/// The actions that the current `Tick` runs; main thread only. The two lists trade places, so a steady stream of
/// actions allocates nothing.
std::vector<Loom::Action> tempActions;

void Run(const Loom::Action& action) {
  try {
    action();
  } catch (const std::exception& failure) {
    Console::Exception::WriteLine(failure);
  }
}

std::vector<Loom::Action> TakeReceived() {
  const std::scoped_lock lock(locker);
  return std::exchange(receivedActions, {});
}

}  // namespace

void Loom::Prepare() {
  AtShutDown([] {
    TakeReceived();
    tempActions = {};
  });
  ThreadPool::Shared();
}

void Loom::QueueOnMainThread(Action action) {
  if (!action) return;
  const std::scoped_lock lock(locker);
  receivedActions.push_back(std::move(action));
}

void Loom::RunAsync(Action action) {
  if (action) ThreadPool::Shared().Post([action = std::move(action)] { Run(action); });
}

void Loom::Tick() {
  // An action that ticks again finds the list busy and leaves the new actions to the next frame.
  if (!tempActions.empty()) return;
  {
    const std::scoped_lock lock(locker);
    tempActions.swap(receivedActions);
  }
  for (const Action& action : tempActions) Run(action);
  tempActions.clear();
}

}  // namespace quorvel
