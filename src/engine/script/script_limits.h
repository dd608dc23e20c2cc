#pragma once

#include <cstddef>

namespace quorvel {

/// What the scripts of one state may take. A zero switches its limit off.
struct ScriptLimits {
  /// Seconds that one call from the engine into Lua may run. A longer one ends with a Lua error at the next step that
  /// it takes in Lua code, or in the matching of a pattern or a search for plain text, which the engine does itself
  /// and counts by what each step reads. The other C functions that it calls (the engine's, and Lua's own, such as a
  /// sort of a long table) count towards the time but are never cut short, so a call that returns straight from one
  /// ends without the error; one still running a second limit after it was due is logged once. While this is on, the
  /// state's Lua is interpreted: a compiled loop never looks at the clock.
  double maxCallSeconds = 10;
  /// The most bytes that the Lua heap may hold. Halfway there from the lowest it has held, the collector runs a whole
  /// cycle, so that garbage that would fit is never refused. An allocation beyond them fails as Lua's own "not enough
  /// memory"; the next call into the engine, and the end of the call from it, then collect in full.
  size_t maxHeapBytes = size_t{2048} << 20;
};

}  // namespace quorvel
