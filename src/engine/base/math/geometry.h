#pragma once

#include <array>
#include <optional>
#include <span>

#include "engine/base/math/math.h"

namespace quorvel {

/// An upright rectangle, from its lowest corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {XMax(), YMax()}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  /// The low edges are inside, the high edges outside.
  bool Contains(Vec2 point) const { return point.x >= x && point.x < XMax() && point.y >= y && point.y < YMax(); }
  /// Touching is not overlapping.
  bool Overlaps(const Rect& o) const { return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax(); }
  bool operator==(const Rect&) const = default;
};

struct Ray {
  Vec3 origin;
  /// Of length 1, or zero.
  Vec3 direction;

  Ray() = default;
  Ray(Vec3 from, Vec3 towards) : origin(from), direction(Normalized(towards)) {}

  Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

/// An axis-aligned box.
struct Bounds {
  Vec3 center;
  /// Half the size.
  Vec3 extents;

  Bounds() = default;
  Bounds(Vec3 middle, Vec3 size) : center(middle), extents(size * 0.5f) {}
  static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, max - min}; }
  /// The smallest box around `points`; a point at the origin when there are none.
  static Bounds Around(std::span<const Vec3> points);

  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }

  void Encapsulate(Vec3 point);
  void Encapsulate(const Bounds& other);
  /// The faces count as inside.
  bool Contains(Vec3 point) const;
  bool Intersects(const Bounds& other) const;
  Vec3 ClosestPoint(Vec3 point) const { return glm::clamp(point, Min(), Max()); }
  float SqrDistance(Vec3 point) const { return SqrLength(point - ClosestPoint(point)); }
  /// The distance at which `ray` enters; negative when it starts inside.
  std::optional<float> IntersectRay(const Ray& ray) const;
  /// The box around this one after `matrix` has moved it.
  Bounds Transformed(const Mat4& matrix) const;
  bool operator==(const Bounds&) const = default;
};

/// The points p with dot(normal, p) + distance = 0.
struct Plane {
  Vec3 normal;
  float distance = 0;

  static Plane Through(Vec3 point, Vec3 normal);
  /// Faces the side from which the three run clockwise.
  static Plane Through(Vec3 a, Vec3 b, Vec3 c) { return Through(a, Cross(b - a, c - a)); }

  /// Positive on the side that the normal points to.
  float SignedDistance(Vec3 point) const { return Dot(normal, point) + distance; }
  /// The distance along `ray`; none when it is parallel or points away.
  std::optional<float> IntersectRay(const Ray& ray) const;
};

/// Left, right, bottom, top, near and far, facing inwards, of a projection times view with clip z in -1..1.
std::array<Plane, 6> FrustumPlanes(const Mat4& viewProjection);

/// False when `box` lies wholly behind one of the planes.
bool IsInsidePlanes(std::span<const Plane> planes, const Bounds& box);

}  // namespace quorvel
