#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/graphics/widget_mesh.h"

namespace quorvel {

/// How a partly filled image grows.
enum class FillShape {
  /// From origin 0 left or 1 right.
  Horizontal,
  /// From origin 0 bottom or 1 top.
  Vertical,
  /// A quarter turn about corner 0 lower left, 1 upper left, 2 upper right or 3 lower right.
  QuarterTurn,
  /// A half turn about the middle of edge 0 bottom, 1 left, 2 top or 3 right.
  HalfTurn,
  /// A whole turn about the centre, starting at 0 bottom, 1 right, 2 top or 3 left.
  FullTurn
};

struct ImageFill {
  FillShape shape = FillShape::FullTurn;
  int origin = 0;
  bool clockwise = true;
  /// 0..1.
  float amount = 1;
};

/// The meshes that images are made of. Borders are (left, bottom, right, top).
namespace image_shapes {

/// `area` without a border.
Rect Inset(const Rect& area, Vec4 border);

/// The largest part of `area` with the proportions of `size`, placed by `pivot`.
Rect FitAspect(const Rect& area, Vec2 size, Vec2 pivot);

/// Nine slices; `border` is in the units of `area` and shrinks where it does not fit.
void AddSliced(WidgetMesh& mesh, const Rect& area, Vec4 border, const Rect& outerUv, const Rect& innerUv,
               bool fillCenter, Color32 color);

/// Repeats `uv` in tiles of `tileSize` from the lower left; the tiles grow rather than number more than 128 a side.
void AddTiled(WidgetMesh& mesh, const Rect& area, Vec2 tileSize, const Rect& uv, Color32 color);

void AddFilled(WidgetMesh& mesh, const Rect& area, const Rect& uv, const ImageFill& fill, Color32 color);

}  // namespace image_shapes
void DescribeFillShape(reflect::Registry& types);

}  // namespace quorvel
