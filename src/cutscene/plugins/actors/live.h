#pragma once

#include "cutscene/plugins/controllers.h"

namespace quorvel::cinema::plugins {

/// Whether a controller's changes take effect now: in a game always, in an editing tool while it previews them.
inline bool IsPlayingOrPreviewing(bool enablePreview) { return !MBCinemaBehaviour::IsEditor() || enablePreview; }

}  // namespace quorvel::cinema::plugins
