#pragma once

namespace quorvel {

/// Gives the cameras, the world and the ground floor their ways to ask about the loaded stage.
void ConnectStage();

/// Fills the hooks that the scene managers answer, for as long as `Game` keeps them; the second empties them.
void ConnectSceneManagers();
void DisconnectSceneManagers();

}  // namespace quorvel
