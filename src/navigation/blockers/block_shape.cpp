/*
 * Turns colliders or plain numbers into footprints on the ground and lists the unit cells they
 * touch. GenShape picks the shape, and its constructor calls UpdateData to work out four outline
 * points. Rasterize asks the shape for its cross range at those points and at the whole x values
 * between them, merges the answers into one range per column, and reads the cells off the columns.
 * After a setter, UpdateData must run again before the shape is rasterized.
 */
#include "navigation/blockers/block_shape.h"

#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/physics/collider.h"
#include "engine/render/assets/mesh.h"
#include "engine/scene/transform.h"

namespace quorvel::nav {
namespace {

// A wider shape could list millions of cells (4096 a side is 16 million, 128 MB of them), so it is refused.
constexpr float kWidestShape = 4096;
// Farther out a float keeps no fraction, the walk over the columns might never end and the cells' integers overflow.
constexpr float kFarthestShape = 1 << 23;

Vec2 OnGround(Vec3 point) { return {point.x, point.z}; }

/// The least and the greatest x.
std::pair<float, float> GetXRange(std::span<const Vec2> points) {
  // Both tests are negated so that a NaN, for which every comparison is false, is refused too.
  // Measuring from the first point is enough: a rectangle's points[2] lies diagonally opposite,
  // and a circle's points[1] lies a full diameter away.
  for (const Vec2& point : points) {
    if (!(Length(point) < kFarthestShape)) {
      Fail<RangeFailure>("a blocker's corner {} lies farther out than {} units", ToString(point), kFarthestShape);
    }
    if (!(Distance(point, points[0]) <= kWidestShape)) {
      Fail<RangeFailure>("a blocker from {} to {} is wider than {} units", ToString(points[0]), ToString(point),
                         kWidestShape);
    }
  }
  const auto [least, greatest] = std::ranges::minmax(points, {}, [](Vec2 point) { return point.x; });
  return {least.x, greatest.x};
}

/// The unit cell that holds a point.
Vec2i ToGridIndex(Vec2 position) { return {FloorToInt(position.x), FloorToInt(position.y)}; }

/// Widens the range of column `key`, which starts empty.
void MergeLineCrossRange(const YRange& range, OrderedMap<int, YRange>& columns, int key) {
  // A new column starts with y_min above y_max, so the first merge simply takes over the given
  // range.
  YRange* column = columns.Find(key);
  (column ? *column : columns.Add(key, YRange{static_cast<float>(key)})).Or(range);
}

}  // namespace

// The expected crossings are the origin and (-1, 1). The second lies outside both pairs of points,
// as the lines have no ends.
void Line::Test() {
  const auto report = [](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Log::Info("line1:{} {} line2:{} {} cross:{}", ToString(a), ToString(b), ToString(c), ToString(d),
              ToString(CaculateCrossPoint(Line(a, b), Line(c, d))));
  };
  report({0, 0}, {1, 1}, {0, 0}, {1, -1});
  report({0, 1}, {1, 1}, {0, 0}, {1, -1});
}

// A null collider gives null as well, since dynamic_cast passes null through.
std::unique_ptr<BlockShape> BlockShape::GenShape(const Collider* collider) {
  if (const auto* box = dynamic_cast<const BoxVolume*>(collider)) return std::make_unique<PolygonBlock>(*box);
  if (const auto* sphere = dynamic_cast<const SphereVolume*>(collider)) return std::make_unique<SphereBlock>(*sphere);
  if (const auto* mesh = dynamic_cast<const MeshVolume*>(collider)) return std::make_unique<MeshBlock>(*mesh);
  return nullptr;
}

// Shapes made from a width and a height lie unturned at the origin until they are placed with the
// setters and UpdateData. A type outside the enum matches no case and gives null.
std::unique_ptr<BlockShape> BlockShape::GenShape(BlockShapeType type, std::span<const float> data) {
  switch (type) {
    case BlockShapeType::Polygon:
      return std::make_unique<PolygonBlock>(At(data, 0), At(data, 1));
    case BlockShapeType::Sphere:
      return std::make_unique<SphereBlock>(Vec2(At(data, 0), At(data, 1)), At(data, 2));
    case BlockShapeType::Mesh:
      return std::make_unique<MeshBlock>(At(data, 0), At(data, 1));
  }
  return nullptr;
}

std::unique_ptr<BlockShape> BlockShape::GenShape(int type, std::span<const float> data) {
  return data.empty() ? nullptr : GenShape(static_cast<BlockShapeType>(type), data);
}

PolygonBlock::PolygonBlock(float width, float height) : _width(width), _height(height) { UpdateData(); }

PolygonBlock::PolygonBlock(const BoxVolume& box) : PolygonBlock(box, box.Size()) {}

// The setters only store, so UpdateData has to come last.
PolygonBlock::PolygonBlock(const Collider& placed, Vec3 size) : _width(size.x), _height(size.z) {
  const Transform& transform = *placed.GetTransform();
  SetPosition(transform.Position());
  SetScale(transform.LocalScale());
  SetYAngle(transform.EulerAngles().y);
  UpdateData();
}

// `across` and `along` are the full sides, turned by the angle. A 4 by 2 rectangle at the origin
// with angle 0 has rightFront (2, 1) and the points (-2, 1), (-2, -1), (2, -1), (2, 1). Neighbours
// in the array must be neighbours on the outline, because the segments join each point to the next
// and the last to the first.
void PolygonBlock::UpdateData() {
  const Vec2 across = Vec2(std::cos(_yAngle), -std::sin(_yAngle)) * (_scale.x * _width);
  const Vec2 along = Vec2(std::sin(_yAngle), std::cos(_yAngle)) * (_scale.y * _height);
  const Vec2 rightFront = _position + across / 2.0f + along / 2.0f;
  _points = {rightFront - across, rightFront - along - across, rightFront - along, rightFront};
  for (size_t i = 0; i < _points.size(); ++i) _segments[i] = {_points[i], _points[(i + 1) % _points.size()]};
}

// Cuts the outline with the upright line at `x` and joins the crossings. The rectangle above cut
// at x = 0 misses both upright sides and crosses the other two at -1 and 1, which gives the range
// -1 to 1.
std::optional<YRange> PolygonBlock::GetCrossRange(float x) const {
  const Line upright({x, 0}, {x, 1});
  YRange range{x};
  for (const LineSegment& segment : _segments) {
    if (!segment.IsXInSegment(x)) continue;
    // An upright edge has no single crossing, and the formula would divide by zero, so its two
    // ends are taken instead.
    if (segment.GetLine().Parallel(upright)) {
      range.y_min = std::min(segment.GetSourcePoint().y, segment.GetEndPoint().y);
      range.y_max = std::max(segment.GetSourcePoint().y, segment.GetEndPoint().y);
    } else if (const float y = Line::CaculateCrossPoint(segment.GetLine(), upright).y; segment.IsYInSegment(y)) {
      range.Or({x, y, y});
    }
  }
  // If nothing was crossed, the range is still empty, with its minimum above its maximum.
  return range.y_min <= range.y_max ? std::optional(range) : std::nullopt;
}

// Only the size of the mesh's bounds counts, so the rectangle is centred on the object's position
// even if the mesh is not.
MeshBlock::MeshBlock(const MeshVolume& mesh) : PolygonBlock(mesh, mesh.SharedMesh()->LocalBounds().Size()) {}

SphereBlock::SphereBlock(Vec2 center, float radius) : _radius(radius) {
  _position = center;
  UpdateData();
}

SphereBlock::SphereBlock(const SphereVolume& sphere)
    : SphereBlock(OnGround(sphere.GetTransform()->Position()), sphere.Radius()) {}

// Only the x scale is applied, which keeps the shape a circle. The points are its outermost ones
// on both axes, so they hold the extremes that Rasterize looks for.
void SphereBlock::UpdateData() {
  const float radius = _radius * _scale.x;
  _points = {_position + Vec2(radius, 0), _position - Vec2(radius, 0), _position + Vec2(0, radius),
             _position - Vec2(0, radius)};
}

// Solves the circle's equation for y: with radius 5 and `x` 3 away from the centre, 25 - 9 = 16,
// so the range reaches 4 to either side. Rounding can push even an outermost point just past the
// radius, so callers must expect none there.
std::optional<YRange> SphereBlock::GetCrossRange(float x) const {
  const float radius = _radius * _scale.x;
  const float squared = radius * radius - (x - _position.x) * (x - _position.x);
  if (squared < 0) return std::nullopt;
  return YRange{x, _position.y - std::sqrt(squared), _position.y + std::sqrt(squared)};
}

// The outline points catch extremes that fall inside a column, the whole x values catch where the
// outline passes between columns. For x from 0.5 to 2.5 and y from 0.25 to 1.25, the corners fill
// columns 0 and 2, and boundaries 1 and 2 fill 0 to 2; rows 0 and 1 then make six cells.
std::vector<Vec2i> Rasterization::Rasterize(const BlockShape& shape) {
  const auto [minX, maxX] = GetXRange(shape.GetPoints());
  OrderedMap<int, YRange> columns;
  for (const Vec2& corner : shape.GetPoints()) {
    if (const std::optional<YRange> range = shape.GetCrossRange(corner.x))
      MergeLineCrossRange(*range, columns, FloorToInt(corner.x));
  }
  // GetXRange has already refused far and wide shapes, so this loop is bounded and its integers
  // cannot overflow.
  for (int boundary = CeilToInt(minX); static_cast<float>(boundary) < maxX; ++boundary) {
    const std::optional<YRange> range = shape.GetCrossRange(static_cast<float>(boundary));
    if (!range) continue;
    MergeLineCrossRange(*range, columns, boundary);
    // The line at a whole x is the left edge of its own column and the right edge of the one
    // before, so both get the range.
    MergeLineCrossRange(*range, columns, boundary - 1);
  }

  std::vector<Vec2i> cells;
  for (const auto& [x, range] : columns) {
    for (int z = FloorToInt(range.y_min); z <= FloorToInt(range.y_max); ++z)
      cells.push_back(ToGridIndex({static_cast<float>(x), static_cast<float>(z)}));
  }
  return cells;
}

}  // namespace quorvel::nav
