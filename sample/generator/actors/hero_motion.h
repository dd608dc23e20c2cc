#pragma once

#include "content.h"

namespace quorvel {
class StateGraph;
}

namespace quorvel::sample {

inline constexpr float kHipHeight = 0.56f;

/// Saves the hero's clips and answers the graph that plays them, which is saved too.
Ref<StateGraph> WriteHeroMotion(Content& content);

}  // namespace quorvel::sample
