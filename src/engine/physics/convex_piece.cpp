/*
 * Measures the gap between a capsule and a convex piece, and builds sweeps and ray casts on that
 * measure. A capsule is treated as its axis: the axis point nearest to the piece is found first,
 * and the radii are taken off afterwards, so a negative distance means overlap. Normals point from
 * the piece towards the capsule. Sweeps repeat the measurement while moving forward; a ray against
 * a box without rounding is solved directly instead.
 */
#include "engine/physics/convex_piece.h"

namespace quorvel {
namespace {

// Serves as the gap at which a sweep has arrived, and as the distance below which two points are
// too close to give a direction.
constexpr float kTouching = 1e-4f;
/// A sweep that closes in more slowly than this, for each unit travelled, is sliding past.
constexpr float kSliding = 1e-3f;

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 point) {
  const Vec3 along = b - a;
  const float sqrLength = SqrLength(along);
  // The test keeps a segment of no length, such as a sphere's axis, from dividing by zero.
  return sqrLength > 0 ? a + along * Clamp01(Dot(point - a, along) / sqrLength) : a;
}

Vec3 ClosestOnFacet(const Facet& facet, Vec3 normal, Vec3 point) {
  const Vec3 corners[] = {facet.a, facet.b, facet.c, facet.a};
  Vec3 best = point - normal * Dot(point - facet.a, normal);
  float bestDistance = kInfinity;
  for (int i = 0; i < 3; ++i) {
    // Skips edges that have the point on their inner side; if all three do, the projection onto
    // the plane stands. A facet without area has a zero normal, skips none and so acts as its
    // edges.
    if (Dot(Cross(corners[i + 1] - corners[i], point - corners[i]), normal) > 0) continue;
    const Vec3 onEdge = ClosestOnSegment(corners[i], corners[i + 1], point);
    if (const float distance = SqrLength(point - onEdge); distance < bestDistance) {
      bestDistance = distance;
      best = onEdge;
    }
  }
  return best;
}

/// The point of a segment nearest to a convex shape. The distance is convex along it, so its slope is bisected.
template <class Closest>
Vec3 NearestOnSegment(Vec3 a, Vec3 b, const Closest& closest) {
  const Vec3 along = b - a;
  const auto slope = [&](Vec3 point) { return Dot(point - closest(point), along); };
  // A sphere has `a` equal to `b`, so its slope is 0 and it leaves here.
  if (slope(a) >= 0) return a;
  if (slope(b) <= 0) return b;
  // 18 halvings narrow the bracket to 1/262144 of the segment.
  for (int i = 0; i < 18; ++i) {
    const Vec3 middle = (a + b) * 0.5f;
    (slope(middle) < 0 ? a : b) = middle;
  }
  return (a + b) * 0.5f;
}

/// The shortest way out of a box, along one of its axes, for a segment that reaches into it.
SurfacePoint ShallowestExit(Vec3 extents, Vec3 a, Vec3 b, Vec3 inside) {
  SurfacePoint exit{-kInfinity, inside, {}};
  // The y axis goes first and ties do not replace it, so a point at the centre of a cube leaves by
  // the box's own top.
  for (int axis : {1, 0, 2}) {
    for (float side : {1.0f, -1.0f}) {
      // Distance from the face to the segment's deeper end. With extents of 1 and both ends at y
      // 0.8, the top gives -0.2 and wins over -1 for the sides.
      const float distance = std::min(a[axis] * side, b[axis] * side) - extents[axis];
      if (distance <= exit.distance) continue;
      exit.distance = distance;
      exit.normal = kZero;
      exit.normal[axis] = side;
    }
  }
  return exit;
}

SurfacePoint Nearest(const RoundedBox& box, const Capsule& capsule) {
  const Quat toLocal = Inverse(box.rotation);
  const Vec3 a = toLocal * (capsule.a - box.center), b = toLocal * (capsule.b - box.center);
  const auto closest = [&](Vec3 point) { return glm::clamp(point, -box.extents, box.extents); };
  const Vec3 onAxis = NearestOnSegment(a, b, closest), onCore = closest(onAxis);
  const float distance = Distance(onAxis, onCore);
  const SurfacePoint local = distance > kTouching ? SurfacePoint{distance, onCore, (onAxis - onCore) / distance}
                                                  : ShallowestExit(box.extents, a, b, onCore);
  // A core gap of 1.5 with radii of 0.5 and 0.4 leaves 0.6. The point moves out by the box's own
  // radius, from the core to the surface.
  return {local.distance - box.radius - capsule.radius,
          box.center + box.rotation * (local.point + local.normal * box.radius), box.rotation * local.normal};
}

SurfacePoint Nearest(const Facet& facet, const Capsule& capsule) {
  const Vec3 normal = facet.Normal();
  const auto closest = [&](Vec3 point) { return ClosestOnFacet(facet, normal, point); };
  const Vec3 onAxis = NearestOnSegment(capsule.a, capsule.b, closest), onFacet = closest(onAxis);
  const float distance = Distance(onAxis, onFacet);
  if (distance > kTouching) return {distance - capsule.radius, onFacet, (onAxis - onFacet) / distance};
  // The axis touches or crosses the facet, so the offset gives no direction and the facet's front
  // is taken.
  return {-capsule.radius, onFacet, normal};
}

/// The gap is convex in the distance travelled, so Newton's steps never carry the capsule past the first touch.
std::optional<SurfacePoint> Advance(const ConvexPiece& piece, const Capsule& capsule, Vec3 direction, float maxDistance,
                                    float leastClosing) {
  float travelled = 0;
  for (int i = 0; i < 32; ++i) {
    const SurfacePoint gap = NearestPoint(piece, capsule.Moved(direction * travelled));
    const float closing = -Dot(gap.normal, direction);
    // Comes before the distance test, so a capsule that already overlaps may still move out or
    // along. The negated form also stops on NaN.
    if (!(closing > leastClosing)) return std::nullopt;
    // The tolerance grows past a travel of 100, where floats get coarser: at 1000 it is 0.001.
    if (gap.distance <= std::max(kTouching, travelled * 1e-6f)) return SurfacePoint{travelled, gap.point, gap.normal};
    // A gap of 2 that closes by 0.5 for each unit needs a step of 4.
    travelled += gap.distance / closing;
    if (travelled > maxDistance) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<SurfacePoint> CastAtSlabs(const RoundedBox& box, const Ray& ray, float maxDistance) {
  const Quat toLocal = Inverse(box.rotation);
  const Vec3 origin = toLocal * (ray.origin - box.center), direction = toLocal * ray.direction;
  float enter = -kInfinity, leave = maxDistance;
  Vec3 normal;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(direction[axis]) < 1e-8f) {
      if (std::abs(origin[axis]) > box.extents[axis]) return std::nullopt;
      continue;
    }
    // The face by which the ray leaves this slab. From x -5 along +x with extent 1, it leaves at 6
    // and enters at 4, with normal -x.
    const float face = Sign(direction[axis]) * box.extents[axis];
    leave = std::min(leave, (face - origin[axis]) / direction[axis]);
    if (const float near = (-face - origin[axis]) / direction[axis]; near > enter) {
      enter = near;
      normal = kZero;
      normal[axis] = -Sign(direction[axis]);
    }
  }
  // A negative `enter` means the ray starts inside or the box is behind. On a sheet both distances
  // are equal, which still counts as a hit.
  if (!(enter >= 0 && enter <= leave)) return std::nullopt;
  return SurfacePoint{enter, ray.PointAt(enter), box.rotation * normal};
}

}  // namespace

Bounds RoundedBox::Box() const {
  const glm::mat3 axes = glm::mat3_cast(rotation);
  const Vec3 reach = glm::abs(axes[0]) * extents.x + glm::abs(axes[1]) * extents.y + glm::abs(axes[2]) * extents.z;
  // `Bounds` takes full sizes, hence the doubling. A cube with half sizes of 0.5, turned 45
  // degrees about y, becomes about 1.41 wide.
  return {center, (reach + radius) * 2.0f};
}

Vec3 Facet::Normal() const {
  const Vec3 normal = Cross(b - a, c - a);
  const float length = Length(normal);
  return length > 0 ? normal / length : kZero;
}

SurfacePoint NearestPoint(const ConvexPiece& piece, const Capsule& capsule) {
  return std::visit([&](const auto& shape) { return Nearest(shape, capsule); }, piece);
}

std::optional<SurfacePoint> SweepCapsule(const ConvexPiece& piece, const Capsule& capsule, Vec3 direction,
                                         float maxDistance) {
  return Advance(piece, capsule, direction, maxDistance, kSliding);
}

std::optional<SurfacePoint> CastRay(const RoundedBox& box, const Ray& ray, float maxDistance) {
  if (box.radius == 0) return CastAtSlabs(box, ray, maxDistance);
  const Capsule tip{ray.origin, ray.origin, 0};
  if (Nearest(box, tip).distance < 0) return std::nullopt;
  // The least closing is 0 here, so a ray at a very flat angle can still hit where a sweep would
  // slide past.
  return Advance(box, tip, ray.direction, maxDistance, 0);
}

float LevelnessAt(const ConvexPiece& piece, Vec3 contactNormal) {
  if (const auto* facet = std::get_if<Facet>(&piece)) {
    const Vec3 normal = facet->Normal();
    // Uses the facet's own slope, turned to the side of the contact, because the contact normal
    // tilts at an edge.
    return normal.y * Sign(Dot(normal, contactNormal));
  }
  const auto& box = std::get<RoundedBox>(piece);
  if (box.radius > 0) return contactNormal.y;
  const glm::mat3 axes = glm::mat3_cast(box.rotation);
  float levelness = -1;
  for (int axis = 0; axis < 3; ++axis) {
    const float share = Dot(axes[axis], contactNormal);
    // At an edge or corner the most level of the faces that meet there counts: a normal of (0.7,
    // 0.7, 0) on an upright box gives 1. The threshold keeps rounding on a side contact from
    // bringing in the top.
    if (std::abs(share) > 1e-2f) levelness = std::max(levelness, axes[axis].y * Sign(share));
  }
  return levelness;
}

}  // namespace quorvel
