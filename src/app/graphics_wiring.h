#pragma once

namespace quorvel {

/// Gives the cameras, the world, the footsteps and the UI their ways to ask the graphics.
void ConnectGraphics();

}  // namespace quorvel
