#pragma once

#include <benchmark/benchmark.h>

#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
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
/// What one turn of a side measures, in seconds: the time of a run, or a figure that the side takes itself (the 99th
/// percentile of a lap).
using Measure = std::function<double()>;

/// One side of a comparison. Only `measure` counts; `before` and `after` run around it in every turn, untimed (to
/// switch a context in, to empty a folder).
struct Side {
  /// Times `work`.
  template <std::convertible_to<Work> Timed>
  Side(Timed&& work, Work before = {}, Work after = {})  // NOLINT(google-explicit-constructor): work is a side
      : Side(Timing(Work(std::forward<Timed>(work))), std::move(before), std::move(after), 0) {}
  /// Takes what `measure` answers.
  static Side Measured(Measure measure, Work before = {}, Work after = {}) {
    return {std::move(measure), std::move(before), std::move(after), 0};
  }

  Measure measure;
  Work before, after;

 private:
  Side(Measure measure, Work before, Work after, int)
      : measure(std::move(measure)), before(std::move(before)), after(std::move(after)) {}
  static Measure Timing(Work work);
};

/// The best (least) measure of each side, in seconds.
struct Bests {
  double ours = 0, reference = 0;

  double Ratio() const { return ours / reference; }
};

/// Runs the two sides in turns (ours, reference, ours, reference...), `turns` times each, so that a change of load on
/// the machine falls on both alike; each side's figure is its best turn. Every ratio goes through here.
Bests InTurns(const Side& ours, const Side& reference, int turns = 7);
/// Runs several sides in turns in the same way, each side's figure its best turn, in the order of `sides`.
std::vector<double> InTurns(std::span<const Side> sides, int turns = 7);
/// The best time of `ours` over the best of `reference`, run in turns.
double Ratio(const Side& ours, const Side& reference, int turns = 7);
/// `fraction` 0.99 is the 99th percentile.
double Percentile(std::vector<double> samples, double fraction);

/// How many allocations `work` makes on this thread: every `operator new` (aligned or not), `malloc`, `calloc` and
/// `realloc` (from our code or a C library), and every block that a Lua state's allocator hands out or grows.
int64_t CountAllocations(const Work& work);
/// From here on, the allocations called from the libraries of the graphics driver that are loaded now (its dispatch,
/// the driver and its compiler) are counted apart, and `CountAllocations` leaves them out.
void SeparateDriverAllocations();
/// How many allocations `work` makes on this thread that `CountAllocations` leaves out as the driver's.
int64_t CountDriverAllocations(const Work& work);
/// Bytes that the C heap has handed out and not got back.
size_t HeapInUse();

/// A temporary folder that is removed when the program ends.
const std::string& ScratchFolder();
/// Options for an engine in the scratch folder, with driven frames of 1/30 s; on the null device by default.
EngineOptions ScratchEngine(const ScreenOptions& screen = {});

}  // namespace quorvel::bench
