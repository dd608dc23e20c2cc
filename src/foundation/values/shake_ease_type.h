#pragma once

#include <cstdint>

#include "engine/reflect/forward.h"

namespace quorvel {

/// How a timed shake's amplitude runs over its duration. Cutscene files store it as an int32.
enum class ShakeEaseType : int32_t { FadeIn, FadeOut, Constant };

void DescribeShakeEaseType(reflect::Registry& types);

}  // namespace quorvel
