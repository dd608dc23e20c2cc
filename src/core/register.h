#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterCore(reflect::Registry& types);

}  // namespace quorvel
