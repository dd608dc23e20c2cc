#pragma once

namespace quorvel {

/// Spreads one slower tier over the runner ticks of its cycle, so that each tick serves an even share of the objects.
/// It works on the counts that its worker keeps for the tier.
class TierQuota {
 public:
  /// `reciprocal` is 1 over the runner ticks of a cycle; `cycle` is the tier's current cycle, `served` the objects
  /// served in it and `quota` how many more this tick may serve.
  TierQuota(float reciprocal, int& cycle, int& served, int& quota)
      : _reciprocal(reciprocal), _cycle(&cycle), _served(&served), _quota(&quota) {}

  /// Sets the quota of runner tick number `tickCount`.
  void BeforeTick(int tickCount, int objectCount);
  /// Uses one unit of the quota for an object that is due from `dueCycle` on; false when it must wait.
  bool Take(int dueCycle) {
    if (*_quota <= 0 || *_cycle < dueCycle) return false;
    --*_quota;
    ++*_served;
    return true;
  }
  int Cycle() const { return *_cycle; }
  /// The served count of the cycle stays.
  void Reset() { *_cycle = 1; }

 private:
  float _reciprocal;
  int* _cycle;
  int* _served;
  int* _quota;
};

/// The tiers that all ticking runners share, and one runner's quotas.
class TickableWorker {
 public:
  /// Runner ticks of the longest cycle, and how many ticks of the slower tiers fall into it.
  static constexpr int FPSBase = 36;
  static constexpr int FPSSlow = 6;
  static constexpr int FPSVerySlow = 1;
  static constexpr int TickSpeedSlow = FPSBase / FPSSlow;
  static constexpr int TickSpeedVerySlow = FPSBase / FPSVerySlow;
  static constexpr float TickSpeedSlowReverse = 1.0f / TickSpeedSlow;
  static constexpr float TickSpeedVerySlowReverse = 1.0f / TickSpeedVerySlow;

  /// Runner ticks between two ticks: a row for near, middle and far objects, a column for each tier.
  static constexpr int LodStepScaleCount = 3;
  static constexpr int TickCountStepScale[LodStepScaleCount][LodStepScaleCount] = {
      {1, TickSpeedSlow, TickSpeedVerySlow},
      {TickSpeedSlow, TickSpeedVerySlow, TickSpeedVerySlow},
      {TickSpeedVerySlow, TickSpeedVerySlow, TickSpeedVerySlow},
  };

  void BeforeTick(int tickCount, int objectCount) {
    Slow().BeforeTick(tickCount, objectCount);
    VerySlow().BeforeTick(tickCount, objectCount);
  }
  void Reset() {
    Slow().Reset();
    VerySlow().Reset();
  }

  TierQuota Slow() { return {TickSpeedSlowReverse, _tickCountSlow, _tickedObjCountSlow, _needTickCountSlow}; }
  TierQuota VerySlow() {
    return {TickSpeedVerySlowReverse, _tickCountVerySlow, _tickedObjCountVerySlow, _needTickCountVerySlow};
  }

 private:
  int _tickCountSlow = 1;
  int _tickCountVerySlow = 1;
  int _tickedObjCountSlow = 0;
  int _tickedObjCountVerySlow = 0;
  int _needTickCountSlow = 0;
  int _needTickCountVerySlow = 0;
};

}  // namespace quorvel
