#pragma once

#include "core/game_hooks.h"
#include "core/ticking/runner_base.h"
#include "core/ticking/tickable_worker.h"

namespace quorvel {

/// Keeps an object's tick and render levels current.
struct LodFlexibleWorker {
  /// The dead band and the width of a level, in metres.
  static constexpr float LodChangeThreshold = 2.5f;
  static constexpr float LodDistanceInterval = 5;
  static constexpr float LodDistanceIntervalInverse = 1 / LodDistanceInterval;

  static void OnTick(IFlexible& object);
};

/// The tick levels up to which an object counts as near, and as in the middle distance.
struct LodTickableWorker : TickableWorker {
  enum class TickPriority { Tick, TickSlow, TickVerySlow };

  static inline int TickLodMax = 7;
  static inline int TickSlowLodMax = 9;

  /// Runner ticks until the next tick of a tier.
  static int GetTickCountStep(int lod, TickPriority priority) {
    const int row = lod <= TickLodMax ? 0 : lod <= TickSlowLodMax ? 1 : 2;
    return TickCountStepScale[row][static_cast<int>(priority)];
  }
};

class IFlexibleRunner {
 public:
  virtual ~IFlexibleRunner() = default;
  /// Whether levels may be updated in this tick.
  virtual bool TryGetClientHostPosition() = 0;
};

struct LodFlexibleWrapper {};

/// Updates its objects' levels and does not tick them.
class FlexibleRunner : public RunnerBase<IFlexible, LodFlexibleWrapper>, public IFlexibleRunner {
 public:
  explicit FlexibleRunner(bool needSafeEnumerator = false) : RunnerBase(needSafeEnumerator) {}
  void Tick(float deltaTime) override;
};

/// For each tier: the runner time of the last tick and the runner tick from which the next is due. The slower tiers
/// are only looked at from the cycle that their check count gives.
struct FullLodObjectWrapper {
  float LastTickTime = 0;
  float LastTickTimeSlow = 0;
  float LastTickTimeVerySlow = 0;
  int NextTickCount = 0;
  int NextTickCountSlow = 0;
  int NextTickCountVerySlow = 0;
  int NextCheckTickCountSlow = 0;
  int NextCheckTickCountVerySlow = 0;
};

/// Updates its objects' levels and ticks them: near ones every tick, farther ones every 6 or 36.
class FullLodRunner : public RunnerBase<IFullLodObject, FullLodObjectWrapper>, public IFlexibleRunner {
 public:
  explicit FullLodRunner(bool needSafeEnumerator = false) : RunnerBase(needSafeEnumerator) {}
  void Tick(float deltaTime) override;

  using RunnerBase::AddObject;
  using RunnerBase::RemoveObject;
  /// These throw for an object that is not an `IFullLodObject`.
  bool AddObject(IFlexible& object);
  bool AddObject(ITickable& object);
  bool RemoveObject(IFlexible& object);
  bool RemoveObject(ITickable& object);

 private:
  void TickObject(IFullLodObject& object, Container::Wrapper& wrapper);

  LodTickableWorker _lodTickableWorker;
};

/// A runner that holds back all level updates until the game has a host player.
template <class Runner>
class ClientRunner final : public Runner {
 public:
  using Runner::Runner;
  bool TryGetClientHostPosition() override { return static_cast<bool>(GameQuery::HostPlayer()); }
};

using ClientFullLodRunner = ClientRunner<FullLodRunner>;
using ClientLodFlexibleRunner = ClientRunner<FlexibleRunner>;

}  // namespace quorvel
