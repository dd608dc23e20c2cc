#include "core/ticking/tickable_worker.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

void TierQuota::BeforeTick(int tickCount, int objectCount) {
  // The product must be rounded to single precision: in double, 6 times the reciprocal of 6 lies above 1.
  const auto share = [this](int count) { return static_cast<int>(std::ceil(static_cast<float>(count) * _reciprocal)); };
  if (const int cycle = share(tickCount); *_cycle < cycle) {
    *_cycle = cycle;
    *_served = 0;
  }
  *_quota = std::clamp(objectCount - *_served, 0, share(objectCount));
}

}  // namespace quorvel
