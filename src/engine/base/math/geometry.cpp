/*
 * Tests boxes, planes and rays against each other. A box is kept as a centre and extents, so
 * growing one goes through its corners and back. `FrustumPlanes` makes planes that face inwards,
 * which is the side that `IsInsidePlanes` counts as inside.
 */
#include "engine/base/math/geometry.h"

namespace quorvel {

Bounds Bounds::Around(std::span<const Vec3> points) {
  if (points.empty()) return {};
  Vec3 min = points.front();
  Vec3 max = min;
  for (const Vec3& point : points) {
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
  }
  return FromMinMax(min, max);
}

void Bounds::Encapsulate(Vec3 point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

// The point is taken as a box of no size, so one on the surface counts as contained.
bool Bounds::Contains(Vec3 point) const { return Intersects({point, kZero}); }

bool Bounds::Intersects(const Bounds& other) const {
  return glm::all(glm::lessThanEqual(Min(), other.Max())) && glm::all(glm::lessThanEqual(other.Min(), Max()));
}

// Narrows the stretch of the ray that lies between the box's faces, axis by axis. Distances are in
// multiples of `direction`: from the origin along (1, 0, 0), a box at (5, 0, 0) with extents of 1
// is entered at 4 and left at 6.
std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
  float enter = -kInfinity;
  float leave = kInfinity;
  for (int axis = 0; axis < 3; ++axis) {
    const float offset = center[axis] - ray.origin[axis];
    if (ray.direction[axis] == 0) {
      // A ray parallel to these faces misses when it starts outside them; otherwise this axis sets
      // no limit.
      if (std::abs(offset) > extents[axis]) return std::nullopt;
      continue;
    }
    const float a = (offset - extents[axis]) / ray.direction[axis];
    const float b = (offset + extents[axis]) / ray.direction[axis];
    // A negative direction swaps the near and far face, so the two are sorted here.
    enter = std::max(enter, std::min(a, b));
    leave = std::min(leave, std::max(a, b));
  }
  if (enter > leave || leave < 0) return std::nullopt;
  // Negative when the ray starts inside the box.
  return enter;
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
  const Vec4 &x = matrix[0], &y = matrix[1], &z = matrix[2];
  // Absolute values add up the furthest that the turned box extends on one axis. A cube with
  // extents of 1, turned 45 degrees about z, gets about 1.414 in x and y.
  const auto reach = [&](float a, float b, float c) {
    return std::abs(a) * extents.x + std::abs(b) * extents.y + std::abs(c) * extents.z;
  };
  Bounds moved;
  moved.center = MultiplyPoint(matrix, center);
  moved.extents = {reach(x.x, y.x, z.x), reach(x.y, y.y, z.y), reach(x.z, y.z, z.z)};
  return moved;
}

Plane Plane::Through(Vec3 point, Vec3 normal) {
  const Vec3 unit = Normalized(normal);
  // Point (0, 3, 0) with normal (0, 2, 0) gives the unit normal (0, 1, 0) and -3.
  return {unit, -Dot(unit, point)};
}

std::optional<float> Plane::IntersectRay(const Ray& ray) const {
  const float approach = Dot(normal, ray.direction);
  if (approach == 0) return std::nullopt;
  const float along = -SignedDistance(ray.origin) / approach;
  // A plane behind the origin, or one that the origin lies on, is no hit.
  return along > 0 ? std::optional(along) : std::nullopt;
}

std::array<Plane, 6> FrustumPlanes(const Mat4& viewProjection) {
  std::array<Plane, 6> planes;
  for (int i = 0; i < 6; ++i) {
    // Inside, each of x, y and z lies between -w and w. Even planes test the lower limit and odd
    // ones the upper: plane 3 is row 3 minus row 1, for y <= w.
    const Vec4 row = MatrixRow(viewProjection, 3) + MatrixRow(viewProjection, i / 2) * (i % 2 == 0 ? 1.0f : -1.0f);
    const float length = Length(Vec3(row));
    // Dividing `w` as well keeps the plane in place while its normal becomes a unit vector.
    planes[i] = {Vec3(row) / length, row.w / length};
  }
  return planes;
}

bool IsInsidePlanes(std::span<const Plane> planes, const Bounds& box) {
  for (const Plane& plane : planes) {
    const Vec3& n = plane.normal;
    const float reach = std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y + std::abs(n.z) * box.extents.z;
    // `reach` is how far the box extends along the normal, so only a box wholly behind the plane
    // fails: a centre 2 behind with a reach of 3 passes.
    if (plane.SignedDistance(box.center) + reach < 0) return false;
  }
  // Planes are tested one at a time, so a box outside near a corner, yet behind no single plane,
  // still passes.
  return true;
}

}  // namespace quorvel
