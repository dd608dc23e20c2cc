#pragma once

#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Camera;
class Canvas;
class Graphic;

struct WidgetHit {
  Handle<Graphic> graphic;
  /// None on an overlay canvas.
  Handle<Camera> camera;
};

/// The work done since the engine started.
struct WidgetTotals {
  int64_t meshesRebuilt = 0;
  int64_t canvasesRebatched = 0;
};

/// Runs the canvases.
class WidgetSystem {
 public:
  /// Adds pointer events, layout and batching to the frame loop.
  static void Install();
  /// Brings every canvas up to date now, as happens before each frame is drawn.
  static void Flush();

  /// The graphics that take pointers at a screen point, topmost first.
  static std::vector<WidgetHit> Raycast(Vec2 point);

  static WidgetTotals Totals();

 private:
  friend class Canvas;
  friend class Graphic;

  static void Add(Canvas& canvas);
  static void Remove(Canvas& canvas);
  /// A graphic has appeared that the next ray must find.
  static void NoteNewGraphic();
};

void DescribeWidgetSystem(reflect::Registry& types);

}  // namespace quorvel
