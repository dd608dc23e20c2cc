#pragma once

namespace quorvel {

/// The host's panel of the tools: the test character (start and stop walking the stage) and the cell monsters (their
/// brushes, and filling or trimming the patch under the camera).
void AddToolPanel();

}  // namespace quorvel
