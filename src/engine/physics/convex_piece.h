#pragma once

#include <optional>
#include <variant>

#include "engine/base/math/geometry.h"

namespace quorvel {

/// Every point within `radius` of the segment from `a` to `b`.
struct Capsule {
  Vec3 a, b;
  float radius = 0;

  Capsule Moved(Vec3 offset) const { return {a + offset, b + offset, radius}; }
  Bounds Box() const { return Bounds::FromMinMax(glm::min(a, b) - radius, glm::max(a, b) + radius); }
};

/// Every point within `radius` of a box. A box has no radius, a sphere no extents and a capsule one extent.
struct RoundedBox {
  Vec3 center;
  Quat rotation;
  /// Half the size; any of them may be 0.
  Vec3 extents;
  float radius = 0;

  Bounds Box() const;
};

/// Its front is the side from which the corners run clockwise.
struct Facet {
  Vec3 a, b, c;

  Vec3 Normal() const;
};

/// What exact queries work on: a whole primitive collider, or one triangle of a mesh, in world space.
using ConvexPiece = std::variant<RoundedBox, Facet>;

/// A place on the surface of a piece, and how far away it is.
struct SurfacePoint {
  float distance = 0;
  Vec3 point;
  /// Away from the piece.
  Vec3 normal;
};

/// The place of `piece` nearest to `capsule`; the distance is negative when they overlap.
SurfacePoint NearestPoint(const ConvexPiece& piece, const Capsule& capsule);

/// Where `capsule` first touches `piece` as it travels along the unit vector `direction`. One that touches or
/// overlaps already is stopped only when it heads further in.
std::optional<SurfacePoint> SweepCapsule(const ConvexPiece& piece, const Capsule& capsule, Vec3 direction,
                                         float maxDistance);

/// Where `ray` enters `box`; none when it starts inside.
std::optional<SurfacePoint> CastRay(const RoundedBox& box, const Ray& ray, float maxDistance);

/// The height of the normal of the most level face that meets at a contact: 1 on the edge of a table.
float LevelnessAt(const ConvexPiece& piece, Vec3 contactNormal);

}  // namespace quorvel
