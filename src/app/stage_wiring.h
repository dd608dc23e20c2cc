#pragma once

namespace quorvel {

/// Gives the cameras, the world and the ground floor their ways to ask about the loaded stage.
void ConnectStage();

/// Fills the height hooks that the scene answers, for as long as `Game` keeps it; the second empties them.
void ConnectSceneManagers();
void DisconnectSceneManagers();

}  // namespace quorvel
