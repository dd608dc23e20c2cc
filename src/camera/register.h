/*
 * Declares the single call that describes the camera types to a registry.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterCameras(reflect::Registry& types);

}  // namespace quorvel
