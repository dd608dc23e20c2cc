#pragma once

namespace quorvel {

class Camera;
class Light;

/// Gives shaders the clock.
void SendTime();

/// Gives shaders the atmosphere and the lights that matter to `camera`, and answers its main light, or null.
const Light* SendLighting(const Camera& camera);

}  // namespace quorvel
