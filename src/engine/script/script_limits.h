#pragma once

#include <cstddef>

namespace quorvel {

/// What the scripts of one state may take. A zero switches its limit off.
struct ScriptLimits {
  /// Seconds that one call from the engine into Lua may run, the engine's own functions that it calls included. A
  /// longer one ends with a Lua error at the line it has reached. While this is on, the state's Lua is interpreted:
  /// a compiled loop never looks at the clock.
  double maxCallSeconds = 10;
  /// The most bytes that the Lua heap may hold. An allocation beyond them fails as Lua's own "not enough memory".
  size_t maxHeapBytes = size_t{2048} << 20;
};

}  // namespace quorvel
