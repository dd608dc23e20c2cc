#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/services.h"

// A benchmark is a plain program that prints its figures; `benchmark::DoNotOptimize` keeps results alive.

namespace quorvel::bench {

using Work = std::function<void()>;

/// Prints "figure NAME VALUE".
void Figure(std::string_view name, double value);

/// The wall-clock time of one run.
double Seconds(const Work& work);
/// The shortest of several runs, which is the one least disturbed by the rest of the machine.
double BestSeconds(const Work& work, int runs = 7);
/// The best time of `ours` over the best of `reference`; the two take turns.
double Ratio(const Work& ours, const Work& reference, int runs = 7);
/// `fraction` 0.99 is the 99th percentile.
double Percentile(std::vector<double> samples, double fraction);

/// How often `work` calls `operator new` on this thread.
int64_t CountAllocations(const Work& work);
/// Bytes that the C heap has handed out and not got back.
size_t HeapInUse();

/// A temporary folder that is removed when the program ends.
const std::string& ScratchFolder();
/// Options for an engine in the scratch folder, with driven frames of 1/30 s; on the null device by default.
EngineOptions ScratchEngine(const ScreenOptions& screen = {});

}  // namespace quorvel::bench
