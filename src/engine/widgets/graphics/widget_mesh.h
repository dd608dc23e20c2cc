#pragma once

#include <span>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"

namespace quorvel {

struct WidgetVertex {
  Vec3 position;
  Color32 color{255, 255, 255, 255};
  Vec2 uv;
  /// Free for mesh effects; reaches the shader on a canvas with extra channels.
  Vec4 tangent;
};

/// The triangles of one graphic, in its local space.
struct WidgetMesh {
  std::vector<WidgetVertex> vertices;
  std::vector<uint32_t> indices;

  void Clear();
  int VertexCount() const { return static_cast<int>(vertices.size()); }
  void AddVertex(Vec3 position, Color32 color, Vec2 uv) { vertices.push_back({position, color, uv}); }
  /// Adds the triangles 0-1-2 and 2-3-0.
  void AddQuad(std::span<const WidgetVertex, 4> corners);
  /// Its corners run lower left, upper left, upper right, lower right.
  void AddQuad(const Rect& area, const Rect& uv, Color32 color);

  /// Three vertices for each triangle.
  std::vector<WidgetVertex> TriangleStream() const;
  void SetTriangleStream(std::span<const WidgetVertex> stream);

  /// Cuts every triangle down to the side of the line through `point` that `normal` points to, in x and y.
  void Cut(Vec2 point, Vec2 normal);
  /// Cuts every triangle down to `area`.
  void Cut(const Rect& area);
  /// Adds the triangles of `other`.
  void Append(const WidgetMesh& other);
};

}  // namespace quorvel
