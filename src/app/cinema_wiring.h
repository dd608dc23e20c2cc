#pragma once

namespace quorvel {

/// Lets placed cutscenes, actions' key frames and the quality settings reach the cutscene client.
void ConnectCinemas();

}  // namespace quorvel
