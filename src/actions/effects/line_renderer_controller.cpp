/*
 * Registers the line controller for access by name; the widths and the world-space flag can be
 * written, `Render` can only be read.
 */
#include "actions/effects/line_renderer_controller.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeLineRendererController(reflect::Registry& types) {
  // `Tick` is not registered; `GFX::Tick` calls it directly while the effect plays.
  types.Class<LineRendererController>("LineRendererController")
      .Property("Render", &LineRendererController::Render)
      .Property("UseWorldSpace", &LineRendererController::UseWorldSpace, &LineRendererController::SetUseWorldSpace)
      .Property("StartWidth", &LineRendererController::StartWidth, &LineRendererController::SetStartWidth)
      .Property("EndWidth", &LineRendererController::EndWidth, &LineRendererController::SetEndWidth)
      .Method("SetPositions", &LineRendererController::SetPositions)
      .Method("SetPointTransforms", &LineRendererController::SetPointTransforms)
      .Method("Stop", &LineRendererController::Stop);
}

}  // namespace quorvel
