/*
 * Gives each object its normal tick on every runner tick, and its slower ones when the worker's
 * quota for that tier lets it through. The clock, the cycles and the objects' saved times all
 * count from zero.
 */
#include "core/ticking/tickable_runner.h"

#include <utility>

namespace quorvel {

void TickableRunner::Tick(float deltaTime) {
  Advance(deltaTime);
  _worker.BeforeTick(_tickCount, Count());
  _objs.ForEach([this, now = _elapsedTime](ITickable& object, Container::Wrapper& wrapper) {
    LodTickableWrapper& state = wrapper.state;
    const auto since = [now](float& last) { return now - std::exchange(last, now); };
    const auto takeTurn = [&](TierQuota tier, int& dueCycle) {
      if (wrapper.object.Peek() != &object || !tier.Take(dueCycle)) return false;
      // A turn taken in cycle 4 makes the next due in cycle 5, however many were missed before, so
      // nothing is caught up.
      dueCycle = tier.Cycle() + 1;
      return true;
    };

    object.Tick(since(state.LastTickTime));
    if (takeTurn(_worker.Slow(), state.NextTickCountSlow)) object.TickSlow(since(state.LastTickTimeSlow));
    if (takeTurn(_worker.VerySlow(), state.NextTickCountVerySlow))
      object.TickVerySlow(since(state.LastTickTimeVerySlow));
  });
}

void TickableRunner::RemoveAllObjects() {
  _objs.Clear();
  _temperoryObjs.clear();
  Reset();
}

void TickableRunner::Reset() {
  _elapsedTime = 0;
  _tickCount = 0;
  _worker.Reset();
}

const std::vector<Ref<ITickable>>& TickableRunner::GetEnumeratorTemperory() {
  _temperoryObjs.clear();
  const auto objects = GetEnumerator();
  // Walks by iterator because a range-based loop gives the bare object, while the snapshot needs
  // the wrapper's reference to keep it alive.
  for (auto at = objects.begin(); at != objects.end(); ++at) _temperoryObjs.push_back(at.GetWrapper().object);
  return _temperoryObjs;
}

}  // namespace quorvel
