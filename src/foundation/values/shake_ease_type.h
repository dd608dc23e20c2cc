#pragma once

#include <cstdint>

namespace quorvel {

/// How a timed shake's amplitude runs over its duration. Cutscene files store it as an int32.
enum class ShakeEaseType : int32_t { FadeIn, FadeOut, Constant };

}  // namespace quorvel
