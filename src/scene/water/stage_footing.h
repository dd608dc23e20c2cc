#pragma once

namespace quorvel {

/// Lets footsteps ask the scene's stage about cells, surfaces and water.
void ConnectStageFooting();
void DisconnectStageFooting();

}  // namespace quorvel
