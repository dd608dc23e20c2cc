#pragma once

namespace quorvel {

/// Puts the sound packages that play during the launch where an update cannot replace them while they are open.
void PrepareLaunchAudio();

}  // namespace quorvel
