#pragma once

#include <functional>

namespace quorvel {

/// Moves work between the main thread and the others. A failing action is logged and harms no other.
class Loom {
 public:
  using Action = std::function<void()>;

  /// Main thread: makes the pool before another thread can ask for it, and drops at shut-down what is still queued.
  static void Prepare();

  /// Any thread: `action` runs in a later `Tick`, in the order of queueing.
  static void QueueOnMainThread(Action action);
  /// Any thread: `action` runs once on the thread pool.
  static void RunAsync(Action action);
  /// Main thread: runs what has been queued; what those actions queue waits for the next tick.
  static void Tick();
};

}  // namespace quorvel
