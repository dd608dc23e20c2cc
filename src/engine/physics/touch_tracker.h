#pragma once

#include "engine/physics/collider_proxy.h"

namespace quorvel {

/// Finds what the bodies and characters touch after each step, and tells the components what has changed.
class TouchTracker {
 public:
  void Update();

 private:
  /// Two colliders whose bounds meet; `a` is the older.
  struct Pair {
    std::pair<int32_t, int32_t> ids;
    Handle<Collider> a, b;
    bool isTrigger = false;
    /// The proxies' stamps; while they stay, so does `touch`.
    std::pair<uint64_t, uint64_t> stamps;
    /// On `b`.
    std::optional<SurfacePoint> touch;
  };
  enum class Change { Began, Stayed, Ended };

  void FindPairs();
  void MeasurePairs();
  static const Pair* Find(const std::vector<Pair>& pairs, const Pair& like);
  static void Report(const Pair& pair, Change change);

  /// In order of their ids.
  std::vector<Pair> _pairs, _previous;
  bool _isReporting = false;
};

}  // namespace quorvel
