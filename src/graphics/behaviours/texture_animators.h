#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// The components that step a texture through a sheet of frames, or scroll it. Only templates and scripts make them.
void DescribeTextureAnimators(reflect::Registry& types);

}  // namespace quorvel
