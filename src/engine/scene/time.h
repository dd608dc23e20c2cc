#pragma once

#include <cstdint>

#include "engine/reflect/forward.h"

namespace quorvel {

/// The frame clock, in seconds. `Frame` and the real time may be read from any thread.
class Time {
 public:
  /// 0 before the first frame.
  static int32_t Frame();
  /// This frame's length, scaled and at most a third of a second; during a fixed step, that step's length.
  static float Delta();
  static float UnscaledDelta();
  /// Scaled game time at the start of this frame.
  static float Now();
  static float UnscaledNow();
  /// Since the engine started; it advances within a frame too.
  static float RealTime() { return static_cast<float>(PreciseRealTime()); }
  static double PreciseRealTime();

  static float Scale();
  /// Below 0 counts as 0.
  static void SetScale(float scale);
  static float FixedDelta();
  static void SetFixedDelta(float seconds);

  /// From now on every frame lasts `frameSeconds`, whatever the wall clock says; within a frame each reading of the
  /// real time is a tenth of a microsecond later than the last. 0 returns to the wall clock.
  static void Drive(float frameSeconds);
  static bool IsDriven();
  /// Lets `seconds` of real time pass at once; the next frame is that much longer.
  static void Skip(float seconds);

 private:
  friend class Engine;

  static void Reset();
  static void BeginFrame();
  /// Enters the next fixed step that is due, or leaves the last one and answers false.
  static bool NextFixedStep();
};

void DescribeTime(reflect::Registry& types);

}  // namespace quorvel
