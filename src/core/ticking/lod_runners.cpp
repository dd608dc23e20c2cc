/*
 * Advances a runner's clock and then walks its objects in one container pass, setting their levels
 * and, in the full runner, ticking them in up to three tiers. Levels are set before an object is
 * ticked, because its tick level decides how many runner ticks pass until the next one.
 */
#include "core/ticking/lod_runners.h"

#include <utility>

#include "core/ticking/transform_lod.h"

namespace quorvel {
namespace {

// `TickLodMax` starts at 7, so an object without a transform still steps as a near one.
constexpr int kLodWithoutTransform = 7;

template <class Interface>
IFullLodObject& AsFullLodObject(Interface& object) {
  auto* full = dynamic_cast<IFullLodObject*>(&object);
  if (!full) FailCast(typeid(object), typeid(IFullLodObject));
  return *full;
}

}  // namespace

void LodFlexibleWorker::OnTick(IFlexible& object) {
  int renderLod = 0;
  int tickLod = 0;
  if (!object.DisableCalcLod()) {
    const Handle<Transform> transform = object.GetLodTransform();
    renderLod = transform ? TransformLod::GetRenderLod(*transform) : kLodWithoutTransform;
    tickLod = transform ? TransformLod::GetTickLod(*transform) : kLodWithoutTransform;
  }
  object.SetRenderLod(renderLod);
  object.SetTickLod(tickLod);
}

void FlexibleRunner::Tick(float deltaTime) {
  Advance(deltaTime);
  // The clock has already moved on; the objects just keep their last levels.
  if (!TryGetClientHostPosition()) return;
  _objs.ForEach([](IFlexible& object, Container::Wrapper&) { LodFlexibleWorker::OnTick(object); });
}

void FullLodRunner::Tick(float deltaTime) {
  Advance(deltaTime);
  _lodTickableWorker.BeforeTick(_tickCount, Count());
  // Asked once per tick, not per object. When the answer is no, objects are still ticked, by their
  // last levels.
  _objs.ForEach([this, canUpdateLod = TryGetClientHostPosition()](IFullLodObject& object, Container::Wrapper& wrapper) {
    if (canUpdateLod) LodFlexibleWorker::OnTick(object);
    TickObject(object, wrapper);
  });
}

void FullLodRunner::TickObject(IFullLodObject& object, Container::Wrapper& wrapper) {
  using Priority = LodTickableWorker::TickPriority;
  FullLodObjectWrapper& state = wrapper.state;
  const int lod = object.TickLod();

  // A tick may remove its own object, and a newcomer may then take the wrapper at once. Comparing
  // addresses is enough, since the container keeps leavers until the pass ends.
  const auto stillHere = [&] { return wrapper.object.Peek() == &object; };
  const auto since = [this](float& last) { return _elapsedTime - std::exchange(last, _elapsedTime); };
  // With a step of 6, a tick taken at count 10 makes the next one due at 16.
  const auto takeStep = [&](Priority priority, int& dueTick) {
    if (_tickCount < dueTick) return false;
    dueTick = _tickCount + LodTickableWorker::GetTickCountStep(lod, priority);
    return true;
  };
  // The count grows by one, not to the current cycle, so a late-comer is checked on every tick until it has caught up.
  const auto takeCheck = [&](TierQuota tier, int& dueCycle) {
    if (!stillHere() || !tier.Take(dueCycle)) return false;
    ++dueCycle;
    return true;
  };

  if (stillHere() && takeStep(Priority::Tick, state.NextTickCount)) {
    // An object first ticked at runner time 12 gets a delta of 0 here, not 12; the slower tiers
    // count their first delta from time 0.
    if (state.LastTickTime == 0) state.LastTickTime = _elapsedTime;
    object.Tick(since(state.LastTickTime));
  }
  // The check comes first and uses up the cycle even when the step then turns out not to be due.
  if (takeCheck(_lodTickableWorker.Slow(), state.NextCheckTickCountSlow) &&
      takeStep(Priority::TickSlow, state.NextTickCountSlow)) {
    object.TickSlow(since(state.LastTickTimeSlow));
  }
  if (takeCheck(_lodTickableWorker.VerySlow(), state.NextCheckTickCountVerySlow) &&
      takeStep(Priority::TickVerySlow, state.NextTickCountVerySlow)) {
    object.TickVerySlow(since(state.LastTickTimeVerySlow));
  }
}

// The cast picks the `IFullLodObject` overload of the base, so these four do not call themselves.
bool FullLodRunner::AddObject(IFlexible& object) { return AddObject(AsFullLodObject(object)); }
bool FullLodRunner::AddObject(ITickable& object) { return AddObject(AsFullLodObject(object)); }
bool FullLodRunner::RemoveObject(IFlexible& object) { return RemoveObject(AsFullLodObject(object)); }
bool FullLodRunner::RemoveObject(ITickable& object) { return RemoveObject(AsFullLodObject(object)); }

}  // namespace quorvel
