#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the video player.
void RegisterVideo(reflect::Registry& types);

}  // namespace quorvel
