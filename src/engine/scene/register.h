#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes scene objects, components, transforms, the clock and the frame loop.
void RegisterSceneGraph(reflect::Registry& types);

}  // namespace quorvel
