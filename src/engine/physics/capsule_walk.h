#pragma once

#include <span>

#include "engine/physics/convex_piece.h"

namespace quorvel {

/// The sides on which a moving character was stopped; several may be set.
enum BlockedSides : int { kBlockedNowhere = 0, kBlockedAtSides = 1, kBlockedAbove = 2, kBlockedBelow = 4 };

struct WalkRules {
  /// The gap kept between the capsule and everything else.
  float skin = 0;
  float stepHeight = 0;
  /// In degrees.
  float slopeLimit = 0;
};

struct WalkResult {
  Vec3 travel;
  /// `BlockedSides` bits.
  int blocked = kBlockedNowhere;
};

/// Moves an upright capsule by `motion` among `pieces`: out of what it overlaps, along walls, up steps and slopes.
WalkResult WalkCapsule(const Capsule& capsule, Vec3 motion, const WalkRules& rules,
                       std::span<const ConvexPiece> pieces);

}  // namespace quorvel
