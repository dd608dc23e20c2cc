// runner_ratio: a runner ticking 10,000 objects, against a plain loop that makes the same virtual calls.
// runner_allocs: heap allocations while it ticks and while objects leave and come back.

#include "core/ticking/tickable_runner.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kObjects = 10'000;
constexpr int kTicks = 10 * TickableWorker::FPSBase;
constexpr float kDelta = 1.0f / 30.0f;

/// There are two kinds, so that the compiler cannot resolve the calls.
template <int kSpeed>
struct Mover final : Object, ITickable {
  void Tick(float deltaTime) override { travelled += kSpeed * deltaTime; }
  void TickSlow(float deltaTime) override { rested += deltaTime; }
  void TickVerySlow(float deltaTime) override { aged += deltaTime; }

  float travelled = 0, rested = 0, aged = 0;
};

/// The share of the objects that a tier of `cycle` ticks serves in tick number `tick`.
std::span<ITickable* const> Share(std::span<ITickable* const> objects, int tick, size_t cycle) {
  const size_t quota = (objects.size() + cycle - 1) / cycle;
  const size_t first = std::min(objects.size(), tick % cycle * quota);
  return objects.subspan(first, std::min(quota, objects.size() - first));
}

void TickPlainly(std::span<ITickable* const> objects) {
  for (int tick = 0; tick < kTicks; ++tick) {
    for (ITickable* object : objects) object->Tick(kDelta);
    for (ITickable* object : Share(objects, tick, TickableWorker::TickSpeedSlow)) object->TickSlow(kDelta);
    for (ITickable* object : Share(objects, tick, TickableWorker::TickSpeedVerySlow)) object->TickVerySlow(kDelta);
  }
}

void Measure() {
  TickableRunner runner(true);
  std::vector<Ref<ITickable>> owners;
  std::vector<ITickable*> objects;
  for (int i = 0; i < kObjects; ++i) {
    owners.push_back(i < kObjects / 2 ? Ref<ITickable>(MakeRef<Mover<1>>()) : Ref<ITickable>(MakeRef<Mover<2>>()));
    objects.push_back(owners.back().Get());
    runner.AddObject(*objects.back());
  }

  const auto tickRunner = [&] {
    for (int tick = 0; tick < kTicks; ++tick) runner.Tick(kDelta);
  };
  bench::Figure("runner_ratio", bench::Ratio(tickRunner, [&] { TickPlainly(objects); }));

  const auto churn = [&] {
    for (int i = 0; i < kObjects; i += 10) runner.RemoveObject(*objects[i]);
    for (int i = 0; i < kObjects; i += 10) runner.AddObject(*objects[i]);
    tickRunner();
  };
  churn();
  bench::Figure("runner_allocs", static_cast<double>(bench::CountAllocations(churn)));
}

}  // namespace
}  // namespace quorvel

int main() { quorvel::Measure(); }
