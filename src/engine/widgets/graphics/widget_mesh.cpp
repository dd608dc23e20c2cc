/*
 * Builds and edits indexed triangle lists, in which each three entries of `indices` name one
 * triangle's corners in `vertices`. Adding and appending shift new indices past the vertices
 * already present. Cutting writes a new index list and only ever adds vertices, while the triangle
 * stream trades sharing for three separate vertices per triangle.
 */
#include "engine/widgets/graphics/widget_mesh.h"

#include <numeric>

namespace quorvel {
namespace {

// Colors are blended in their `Color` form and converted back afterwards. `Cut` passes a `t` from
// 0 to 1, so the unclamped blends stay between both ends.
WidgetVertex Blend(const WidgetVertex& from, const WidgetVertex& to, float t) {
  return {LerpUnclamped(from.position, to.position, t),
          Color32::From(LerpUnclamped(from.color.ToColor(), to.color.ToColor(), t)), LerpUnclamped(from.uv, to.uv, t),
          LerpUnclamped(from.tangent, to.tangent, t)};
}

}  // namespace

void WidgetMesh::Clear() {
  vertices.clear();
  indices.clear();
}

void WidgetMesh::AddQuad(std::span<const WidgetVertex, 4> corners) {
  // Must be read before the insert, as it is the index that the first new corner will get.
  const auto first = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), corners.begin(), corners.end());
  indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
}

void WidgetMesh::AddQuad(const Rect& area, const Rect& uv, Color32 color) {
  const WidgetVertex corners[] = {{{area.x, area.y, 0}, color, uv.Min()},
                                  {{area.x, area.YMax(), 0}, color, {uv.x, uv.YMax()}},
                                  {{area.XMax(), area.YMax(), 0}, color, uv.Max()},
                                  {{area.XMax(), area.y, 0}, color, {uv.XMax(), uv.y}}};
  AddQuad(corners);
}

// Shared corners are repeated, so a quad of four vertices yields six.
std::vector<WidgetVertex> WidgetMesh::TriangleStream() const {
  std::vector<WidgetVertex> stream;
  stream.reserve(indices.size());
  for (const uint32_t index : indices) stream.push_back(At(vertices, index));
  return stream;
}

void WidgetMesh::SetTriangleStream(std::span<const WidgetVertex> stream) {
  vertices.assign(stream.begin(), stream.end());
  // Rounds down to whole triangles: seven vertices give six indices, and the seventh vertex is
  // kept but not drawn.
  indices.resize(stream.size() / 3 * 3);
  std::iota(indices.begin(), indices.end(), 0u);
}

void WidgetMesh::Cut(Vec2 point, Vec2 normal) {
  // Positive on the side that is kept. The normal need not have length 1, since only the sign and
  // a ratio of depths are used.
  const auto depthOf = [&](uint32_t index) { return Dot(Vec2(vertices[index].position) - point, normal); };
  std::vector<uint32_t> kept;
  kept.reserve(indices.size());
  for (size_t first = 0; first + 2 < indices.size(); first += 3) {
    // A line cuts a triangle into a polygon of at most four corners.
    std::array<uint32_t, 4> polygon{};
    size_t corners = 0;
    for (size_t edge = 0; edge < 3; ++edge) {
      const uint32_t from = indices[first + edge], to = indices[first + (edge + 1) % 3];
      const float fromDepth = depthOf(from), toDepth = depthOf(to);
      if (fromDepth >= 0) polygon[corners++] = from;
      // Both ends on the same side means no crossing. A corner exactly on the line counts as kept.
      if ((fromDepth >= 0) == (toDepth >= 0)) continue;
      polygon[corners++] = static_cast<uint32_t>(vertices.size());
      // The crossing divides the edge by depth: from 3 to -1 it lies at 3 / 4 of the way. `Blend`
      // finishes its result before `push_back` can move the vertices it reads.
      vertices.push_back(Blend(vertices[from], vertices[to], fromDepth / (fromDepth - toDepth)));
    }
    // Splits the polygon into a fan that keeps the winding order. Four corners give two triangles;
    // a triangle wholly outside has none and vanishes.
    for (size_t i = 2; i < corners; ++i) kept.insert(kept.end(), {polygon[0], polygon[i - 1], polygon[i]});
  }
  // Vertices that were cut off stay in `vertices` without an index, so `VertexCount` never drops
  // here.
  indices = std::move(kept);
}

// Each cut works on the result of the one before, leaving what lies inside all four edges.
void WidgetMesh::Cut(const Rect& area) {
  Cut(area.Min(), {1, 0});
  Cut(area.Min(), {0, 1});
  Cut(area.Max(), {-1, 0});
  Cut(area.Max(), {0, -1});
}

void WidgetMesh::Append(const WidgetMesh& other) {
  const auto first = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  // With four vertices already present, index 2 of `other` becomes 6.
  for (const uint32_t index : other.indices) indices.push_back(first + index);
}

}  // namespace quorvel
