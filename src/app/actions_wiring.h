#pragma once

namespace quorvel {

/// Gives the models, the world, the cameras, the footsteps and the UI their ways to ask for actions and effects.
void ConnectActions();

}  // namespace quorvel
