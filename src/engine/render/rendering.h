#pragma once

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Camera;

/// What a frame drew. The null device counts the same.
struct RenderStats {
  int cameras = 0;
  int visibleRenderers = 0;
  int drawCalls = 0;
  int64_t triangles = 0;
};

/// The drawing of a frame: cameras in depth order, overlay draw lists, the overlay hook, and showing the result.
class Rendering {
 public:
  static void DrawFrame();

  /// For every camera, after the listeners on its own object.
  static Event<Camera&>& CameraCulling();
  static Event<Camera&>& CameraDrawn();
  /// Last in the frame, with the screen as the target and a pixel view: immediate-mode panels `Draw` here.
  static Event<>& DrawingOverlay();

  static const RenderStats& LastFrame();
};

void DescribeRendering(reflect::Registry& types);

}  // namespace quorvel
