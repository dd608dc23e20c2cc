#pragma once

#include <functional>

#include "steps.h"

namespace quorvel::bench {

/// Writes a sample source in the scratch folder with the sample's shaders, what `write` adds and an empty start
/// script, packs it as the game's content and runs frames until the client has started on it.
void StartPackedClient(const std::function<void(sample::Content&)>& write);

}  // namespace quorvel::bench
