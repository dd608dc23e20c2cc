#pragma once

#include <vector>

#include "core/ticking/runner_base.h"
#include "core/ticking/tickable_worker.h"

namespace quorvel {

/// The runner time of an object's last tick in each tier, and the cycles from which the slower ones are due.
struct LodTickableWrapper {
  float LastTickTime = 0;
  float LastTickTimeSlow = 0;
  float LastTickTimeVerySlow = 0;
  int NextTickCountSlow = 1;
  int NextTickCountVerySlow = 1;
};

/// Ticks every object on every tick, and spreads their slow and very slow ticks evenly over 6 and 36 ticks.
/// A new object's first deltas are the runner's whole elapsed time.
class TickableRunner final : public RunnerBase<ITickable, LodTickableWrapper> {
 public:
  /// With safe enumeration, objects that come and go during a tick do so when it ends.
  explicit TickableRunner(bool needSafeEnumerator = false) : RunnerBase(needSafeEnumerator) {}

  void Tick(float deltaTime) override;
  /// Also resets the clock.
  void RemoveAllObjects() override;
  /// Starts the clock and the cycles again; the objects stay.
  void Reset();
  /// A snapshot of the objects, valid until the next one is taken.
  const std::vector<Ref<ITickable>>& GetEnumeratorTemperory();

 private:
  TickableWorker _worker;
  std::vector<Ref<ITickable>> _temperoryObjs;
};

}  // namespace quorvel
