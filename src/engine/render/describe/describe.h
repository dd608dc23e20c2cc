#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void DescribeRenderAssets(reflect::Registry& types);
void DescribeRenderScene(reflect::Registry& types);
void DescribeRenderServices(reflect::Registry& types);

}  // namespace quorvel
