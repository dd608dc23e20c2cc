#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void DescribeRenderScene(reflect::Registry& types);
void DescribeRenderServices(reflect::Registry& types);

}  // namespace quorvel
