#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterPackageFiles(reflect::Registry& types);

}  // namespace quorvel
