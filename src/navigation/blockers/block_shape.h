#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/math/math.h"

// Footprints on the ground. A shape's second axis, y, is the world's z.

namespace quorvel {
class BoxVolume;
class Collider;
class MeshVolume;
class SphereVolume;
}  // namespace quorvel

namespace quorvel::nav {

/// A span on the upright line at `x`; empty by default.
struct YRange {
  void Or(const YRange& other) {
    y_min = std::min(y_min, other.y_min);
    y_max = std::max(y_max, other.y_max);
  }

  float x = 0;
  float y_min = kMaxFloat;
  float y_max = -kMaxFloat;
};

/// The points (x, y) where a·x + b·y + c = 0.
struct Line {
  Line(Vec2 p, Vec2 q) : a(p.y - q.y), b(q.x - p.x), c(p.x * q.y - p.y * q.x) {}

  /// Exactly: an upright line only with another one.
  bool Parallel(const Line& other) const {
    return b == 0 ? other.b == 0 : a / b == other.a / other.b && c / b == other.c / other.b;
  }
  /// Not for parallel lines.
  static Vec2 CaculateCrossPoint(const Line& line1, const Line& line2) {
    const float d = line1.a * line2.b - line2.a * line1.b;
    return {(line1.b * line2.c - line2.b * line1.c) / d, (line2.a * line1.c - line1.a * line2.c) / d};
  }
  /// Logs two known crossings, to check the formulas by eye.
  static void Test();

  float a;
  float b;
  float c;
};

class LineSegment {
 public:
  LineSegment() : LineSegment({}, {}) {}
  LineSegment(Vec2 source, Vec2 end) : _sourcePoint(source), _endPoint(end), _line(source, end) {}

  const Line& GetLine() const { return _line; }
  Vec2 GetSourcePoint() const { return _sourcePoint; }
  Vec2 GetEndPoint() const { return _endPoint; }

  /// Within the segment's extent, give or take a millionth.
  bool IsXInSegment(float x) const { return IsBetween(x, _sourcePoint.x, _endPoint.x); }
  bool IsYInSegment(float y) const { return IsBetween(y, _sourcePoint.y, _endPoint.y); }

 private:
  static bool IsBetween(float value, float a, float b) {
    constexpr float kOnSegment = 1e-6f;
    return value >= std::min(a, b) - kOnSegment && value <= std::max(a, b) + kOnSegment;
  }

  Vec2 _sourcePoint;
  Vec2 _endPoint;
  Line _line;
};

/// The setters only store; `UpdateData` works the shape out again.
class BlockShape {
 public:
  enum class BlockShapeType { Polygon, Sphere, Mesh };

  /// None for a collider of another kind.
  static std::unique_ptr<BlockShape> GenShape(const Collider* collider);
  /// From a width and a height, or for a circle x, z and the radius; throws when one is missing.
  static std::unique_ptr<BlockShape> GenShape(BlockShapeType type, std::span<const float> data);
  /// The same, but none for no data.
  static std::unique_ptr<BlockShape> GenShape(int type, std::span<const float> data);

  virtual ~BlockShape() = default;

  std::span<const Vec2> GetPoints() const { return _points; }
  /// None where the line at `x` misses the shape.
  virtual std::optional<YRange> GetCrossRange(float x) const = 0;
  virtual void UpdateData() = 0;

  void SetPosition(Vec3 position) { _position = {position.x, position.z}; }
  void SetScale(Vec3 scale) { _scale = {scale.x, scale.z}; }
  void SetYAngle(float degrees) { _yAngle = AngleToRadian(degrees); }

  static float AngleToRadian(float angle) { return angle / 180 * kPi; }

 protected:
  std::array<Vec2, 4> _points;
  Vec2 _position;
  Vec2 _scale{1, 1};
  /// In radians.
  float _yAngle = 0;
};

/// A turned rectangle.
class PolygonBlock : public BlockShape {
 public:
  PolygonBlock(float width, float height);
  /// The box's centre is not used.
  explicit PolygonBlock(const BoxVolume& box);

  std::optional<YRange> GetCrossRange(float x) const override;
  void UpdateData() final;

 protected:
  PolygonBlock(const Collider& placed, Vec3 size);

 private:
  float _width;
  float _height;
  /// From each corner to the next.
  std::array<LineSegment, 4> _segments;
};

/// The rectangle around a mesh, turned as the mesh is.
class MeshBlock : public PolygonBlock {
 public:
  MeshBlock(float width, float height) : PolygonBlock(width, height) {}
  explicit MeshBlock(const MeshVolume& mesh);
};

class SphereBlock : public BlockShape {
 public:
  SphereBlock(Vec2 center, float radius);
  /// The object's scale and the sphere's centre are not used.
  explicit SphereBlock(const SphereVolume& sphere);

  std::optional<YRange> GetCrossRange(float x) const override;
  void UpdateData() final;

 private:
  float _radius;
};

struct Rasterization {
  /// The unit cells that a shape covers or touches, each once. Throws for a shape wider than any stage.
  static std::vector<Vec2i> Rasterize(const BlockShape& shape);
};

}  // namespace quorvel::nav
