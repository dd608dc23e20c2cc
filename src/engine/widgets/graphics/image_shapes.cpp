/*
 * Builds the quads and wedges that images are made of, adding them to a mesh that the caller owns.
 * `AddFilled` handles straight fills itself by cutting area and texture alike, and passes turning
 * fills to `AddSwept`, which cuts wedges from a unit square and then stretches them over the area.
 * `AddSliced` and `AddTiled` lay out grids of quads. The functions keep no state and append
 * without clearing.
 */
#include "engine/widgets/graphics/image_shapes.h"

#include "engine/reflect/registry.h"

namespace quorvel::image_shapes {
namespace {

constexpr float kMaxTilesPerSide = 128;

/// A turn in the unit square: about `center`, clockwise through `span` degrees from the direction `start`.
struct Sweep {
  Vec2 center;
  float start;
  float span;
};

Sweep SweepOf(const ImageFill& fill) {
  constexpr Vec2 kCorners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  constexpr Vec2 kEdges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
  // Wraps any origin into the tables' range: 5 becomes 1 and -1 becomes 3.
  const int origin = fill.origin & 3;
  const float turned = 90.0f * static_cast<float>(origin);
  // Origin 0 turns about the lower left from 90 degrees, straight up, clockwise to 0, to the
  // right.
  if (fill.shape == FillShape::QuarterTurn) return {kCorners[origin], 90 - turned, 90};
  if (fill.shape == FillShape::HalfTurn) return {kEdges[origin], 180 - turned, 180};
  return {{0.5f, 0.5f}, turned - 90, 360};
}

/// The normal on the counter-clockwise side of a direction.
Vec2 LeftOf(float degrees) { return {-std::sin(degrees * kDegToRad), std::cos(degrees * kDegToRad)}; }

void AddSwept(WidgetMesh& mesh, const Rect& area, const Rect& uv, const ImageFill& fill, Color32 color) {
  const Sweep sweep = SweepOf(fill);
  const float covered = sweep.span * fill.amount;
  // Angles are counted upwards from here. A quarter turn from 90 degrees, half filled, covers 45
  // to 90 when clockwise and 0 to 45 when not.
  const float lowest = sweep.start - (fill.clockwise ? covered : sweep.span);
  // Two cuts make a wedge only up to a half turn.
  for (float done = 0; done < covered; done += 180) {
    WidgetMesh wedge;
    wedge.AddQuad({0, 0, 1, 1}, uv, color);
    wedge.Cut(sweep.center, LeftOf(lowest + done));
    wedge.Cut(sweep.center, -LeftOf(lowest + std::min(done + 180, covered)));
    // Stretching comes after cutting, so half of a quarter turn ends on the diagonal of the area,
    // whatever its proportions.
    for (WidgetVertex& vertex : wedge.vertices) vertex.position = {area.Min() + Vec2(vertex.position) * area.Size(), 0};
    mesh.Append(wedge);
  }
}

// `from` and `to` are shares of the whole: 0.25 of a span from 10 to 30 is 15.
Rect PartOf(const Rect& whole, Vec2 from, Vec2 to) {
  return Rect::FromMinMax(whole.Min() + whole.Size() * from, whole.Min() + whole.Size() * to);
}

}  // namespace

Rect Inset(const Rect& area, Vec4 border) {
  return Rect::FromMinMax(area.Min() + Vec2(border.x, border.y), area.Max() - Vec2(border.z, border.w));
}

Rect FitAspect(const Rect& area, Vec2 size, Vec2 pivot) {
  if (size.x <= 0 || size.y <= 0) return area;
  const Vec2 fitted = size * std::min(area.width / size.x, area.height / size.y);
  const Vec2 corner = area.Min() + (area.Size() - fitted) * pivot;
  return Rect::FromMinMax(corner, corner + fitted);
}

void AddSliced(WidgetMesh& mesh, const Rect& area, Vec4 border, const Rect& outerUv, const Rect& innerUv,
               bool fillCenter, Color32 color) {
  for (int axis = 0; axis < 2; ++axis) {
    const float both = border[axis] + border[axis + 2];
    if (both <= 0 || both <= area.Size()[axis]) continue;
    // Borders of 20 and 40 on a width of 30 become 10 and 20, leaving no middle. The texture lines
    // stay put, so the corners are squeezed and not cropped.
    border[axis] *= area.Size()[axis] / both;
    border[axis + 2] *= area.Size()[axis] / both;
  }
  const Rect inner = Inset(area, border);
  const Vec2 lines[] = {area.Min(), inner.Min(), inner.Max(), area.Max()};
  const Vec2 uvLines[] = {outerUv.Min(), innerUv.Min(), innerUv.Max(), outerUv.Max()};
  const auto cell = [](const Vec2* at, int x, int y) {
    return Rect::FromMinMax({at[x].x, at[y].y}, {at[x + 1].x, at[y + 1].y});
  };
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      const Rect slice = cell(lines, x, y);
      if (slice.width <= 0 || slice.height <= 0 || (x == 1 && y == 1 && !fillCenter)) continue;
      mesh.AddQuad(slice, cell(uvLines, x, y), color);
    }
  }
}

void AddTiled(WidgetMesh& mesh, const Rect& area, Vec2 tileSize, const Rect& uv, Color32 color) {
  if (!(area.width > 0 && area.height > 0)) return;
  // Also lifts a tile size of zero above zero, so the division below is sound. Tiles of 5 across
  // 1000 grow to 7.8125, which makes 128.
  const Vec2 tile = glm::max(tileSize, area.Size() / kMaxTilesPerSide);
  const Vec2 tiles = area.Size() / tile;
  for (int y = 0; y < CeilToInt(tiles.y); ++y) {
    for (int x = 0; x < CeilToInt(tiles.x); ++x) {
      const Vec2 corner = area.Min() + Vec2(x, y) * tile;
      // The last tile may be partial: a width of 250 with tiles of 100 gives shares of 1, 1 and
      // 0.5, and the texture is cut by the same share.
      const Vec2 share = glm::min(tiles - Vec2(x, y), Vec2(1));
      mesh.AddQuad(Rect::FromMinMax(corner, corner + tile * share), PartOf(uv, {}, share), color);
    }
  }
}

void AddFilled(WidgetMesh& mesh, const Rect& area, const Rect& uv, const ImageFill& fill, Color32 color) {
  // Tiny, negative and NaN amounts add nothing.
  if (!(fill.amount >= 0.001f)) return;
  if (fill.amount >= 1) return mesh.AddQuad(area, uv, color);
  if (fill.shape != FillShape::Horizontal && fill.shape != FillShape::Vertical) {
    return AddSwept(mesh, area, uv, fill, color);
  }
  const int axis = fill.shape == FillShape::Horizontal ? 0 : 1;
  Vec2 from(0), to(1);
  // At 0.25, origin 1 shows the far quarter from 0.75 to 1; any other origin shows 0 to 0.25.
  if (fill.origin == 1) {
    from[axis] = 1 - fill.amount;
  } else {
    to[axis] = fill.amount;
  }
  mesh.AddQuad(PartOf(area, from, to), PartOf(uv, from, to), color);
}

}  // namespace quorvel::image_shapes

namespace quorvel {

// A new shape must be listed here and given a case above, since `AddFilled` takes shapes it does
// not know for turns and `SweepOf` takes them for full turns.
void DescribeFillShape(reflect::Registry& types) {
  types.Enum<FillShape::Horizontal, FillShape::Vertical, FillShape::QuarterTurn, FillShape::HalfTurn,
             FillShape::FullTurn>("FillShape");
}

}  // namespace quorvel
