#pragma once

namespace quorvel::bench {

/// From here on, every call of the engine into GL is timed on the processor clock of its thread, through the
/// dispatch's entry points, or no longer. Switch it on once the frame has run, so that each entry point it uses is
/// resolved, and off before the engine ends.
void TimeDriverCalls(bool on);
/// The processor time spent inside those calls since the first, in seconds.
double DriverSeconds();
/// The processor time of the calling thread, in seconds.
double ThreadSeconds();

}  // namespace quorvel::bench
