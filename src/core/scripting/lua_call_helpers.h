#pragma once

#include "engine/reflect/forward.h"

// The static classes of "Framework.LuaCallUtil", which only scripts call.

namespace quorvel {

/// InstanceHelper, ComponentHelper and TransformHelper.
void DescribeObjectHelpers(reflect::Registry& types);
/// AnimationHelper and AnimatorHelper.
void DescribeAnimationHelpers(reflect::Registry& types);

}  // namespace quorvel
