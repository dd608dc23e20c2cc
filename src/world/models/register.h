#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Nodes, models, skins and their materials.
void RegisterModels(reflect::Registry& types);

}  // namespace quorvel
