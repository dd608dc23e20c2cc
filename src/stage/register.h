#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// The packer calls it too; a second call changes nothing.
void RegisterStage(reflect::Registry& types);

}  // namespace quorvel
