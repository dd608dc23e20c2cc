#pragma once

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class Camera;
class DrawQueue;
class Light;
class RenderTexture;

/// Draws what `light` sees of the camera's view, up to the shadow distance, and gives the map to shaders. The map is
/// borrowed; it is none when no shadow falls. `queue` is working storage. Changes the target and the view.
Ref<RenderTexture> DrawShadowMap(const Camera& camera, const Light& light, DrawQueue& queue);

}  // namespace quorvel
