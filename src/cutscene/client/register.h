#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// The cutscene client's classes, as the scripts see them.
void RegisterCinemaClient(reflect::Registry& types);

}  // namespace quorvel
