/*
 * Declares the function that describes the render services to a reflection registry.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void DescribeRenderServices(reflect::Registry& types);

}  // namespace quorvel
