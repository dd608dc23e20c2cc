#pragma once

#include "content.h"

namespace quorvel::sample {

void WriteWelcome(Content& content);
void WriteStick(Content& content);

struct Step {
  std::string_view name;
  void (*write)(Content&);
};

/// One for each topic, in the order they run; a step may load what an earlier one has written.
inline constexpr Step kSteps[] = {
    {"welcome", &WriteWelcome},
    {"stick", &WriteStick},
};

}  // namespace quorvel::sample
