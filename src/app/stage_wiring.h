#pragma once

namespace quorvel {

/// Gives the cameras, the world and the ground floor their ways to ask about the loaded stage.
void ConnectStage();

/// Fills `GameFunction`, for as long as the game runs.
void InstallHeightFunctions();

}  // namespace quorvel
