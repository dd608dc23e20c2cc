/*
 * Tests world points against a circle, box or polygon and describes the collider to reflection.
 * `Contains` moves the point into local space, less the offset, and then picks the test by
 * `shape`.
 */
#include "engine/widgets/graphics/flat_collider.h"

#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

// Counts the edges crossed by a ray from the point towards +x; an odd count means inside. The last
// corner joins the first, and an empty list holds no point.
bool PolygonContains(std::span<const Vec2> corners, Vec2 point) {
  bool inside = false;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
    // Skips edges that do not span the point's height, level ones included, so the division below
    // is never by zero.
    if ((a.y > point.y) == (b.y > point.y)) continue;
    if (point.x < LerpUnclamped(a.x, b.x, (point.y - a.y) / (b.y - a.y))) inside = !inside;
  }
  return inside;
}

}  // namespace

bool FlatCollider::Contains(Vec2 worldPoint) const {
  const Transform& transform = *GetTransform();
  const Vec2 point = Vec2(transform.PointToLocal({worldPoint, transform.Position().z})) - offset;
  if (shape == Shape::Circle) return Length(point) <= radius;
  if (shape == Shape::Box) return std::abs(point.x) <= size.x / 2 && std::abs(point.y) <= size.y / 2;
  return PolygonContains(corners, point);
}

void DescribeFlatCollider(reflect::Registry& types) {
  types.Enum<FlatCollider::Shape::Circle, FlatCollider::Shape::Box, FlatCollider::Shape::Polygon>("FlatShape");
  types.Class<FlatCollider, Component>("FlatCollider")
      .Field("shape", &FlatCollider::shape)
      .Field("offset", &FlatCollider::offset)
      .Field("radius", &FlatCollider::radius)
      .Field("size", &FlatCollider::size)
      .Field("corners", &FlatCollider::corners)
      .Method("Contains", &FlatCollider::Contains);
}

}  // namespace quorvel
