/*
 * Keeps the frame clock. BeginFrame moves unscaled and scaled time on by one frame; after it,
 * NextFixedStep is to be called until it answers false, so that fixed time catches up. Real time
 * follows the wall clock or, while driven, a counter that moves only through frames, skips and the
 * readings themselves.
 */
#include "engine/scene/time.h"

#include <atomic>
#include <chrono>

#include "engine/base/math/numeric.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

constexpr float kLongestFrame = 1.0f / 3.0f;
constexpr double kDrivenReadingSeconds = 1e-7;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// What only the main thread touches.
struct FrameClock {
  double now = 0;
  double unscaledNow = 0;
  double fixedNow = 0;
  double skipped = 0;
  float delta = 0;
  float unscaledDelta = 0;
  float scale = 1;
  float fixedDelta = 0.02f;
  bool inFixedStep = false;
};

constinit FrameClock frameClock;
constinit std::atomic<int32_t> frame{0};
constinit std::atomic<float> drivenStep{0};
/// The real time itself while driven; otherwise what is added to the wall clock to give it.
std::atomic<double> realTime{-WallSeconds()};

}  // namespace

int32_t Time::Frame() { return frame.load(std::memory_order_relaxed); }
float Time::Delta() { return frameClock.inFixedStep ? frameClock.fixedDelta : frameClock.delta; }
float Time::UnscaledDelta() { return frameClock.unscaledDelta; }
float Time::Now() { return static_cast<float>(frameClock.inFixedStep ? frameClock.fixedNow : frameClock.now); }
float Time::UnscaledNow() { return static_cast<float>(frameClock.unscaledNow); }

double Time::PreciseRealTime() {
  return IsDriven() ? realTime.fetch_add(kDrivenReadingSeconds) : realTime + WallSeconds();
}

float Time::Scale() { return frameClock.scale; }
void Time::SetScale(float scale) { frameClock.scale = scale > 0 ? std::min(scale, 100.0f) : 0; }
float Time::FixedDelta() { return frameClock.fixedDelta; }
// With a step of 0, NextFixedStep would never answer false. A NaN ends up as the minimum too.
void Time::SetFixedDelta(float seconds) { frameClock.fixedDelta = seconds > 1e-3f ? seconds : 1e-3f; }

void Time::Drive(float frameSeconds) {
  // Read before `drivenStep` changes, because the mode decides what `realTime` means. At a wall
  // reading of 500 and a real time of 12, driving stores 12, and going back stores -488.
  const double now = frame == 0 ? frameClock.skipped : PreciseRealTime();
  drivenStep = frameSeconds > 0 ? frameSeconds : 0;
  realTime = IsDriven() ? now : now - WallSeconds();
}

bool Time::IsDriven() { return drivenStep > 0; }

void Time::Skip(float seconds) {
  realTime += seconds;
  frameClock.skipped += seconds;
}

void Time::Reset() {
  frameClock = {};
  // At frame 0, Drive takes the real time from `skipped`, which was just cleared, so it restarts
  // at 0.
  frame = 0;
  Drive(0);
}

void Time::BeginFrame() {
  FrameClock& clock = frameClock;
  const double skipped = std::exchange(clock.skipped, 0);
  // On the wall clock a skip is already part of the real time, so only a driven frame adds it.
  const double length = IsDriven() ? drivenStep + skipped : PreciseRealTime() - clock.unscaledNow;
  clock.unscaledNow += length;
  if (IsDriven()) realTime = std::max(realTime.load(), clock.unscaledNow);

  // A wall-clock frame of 2 s is 2 s here but a third of a second in `delta`, before scaling;
  // driven in steps of 0.5 s, the whole 0.5 s goes through.
  clock.unscaledDelta = static_cast<float>(length);
  // A driven clock is taken at its word; the wall clock's hitches are not passed on to the game.
  clock.delta = std::min(clock.unscaledDelta, std::max(kLongestFrame, drivenStep.load())) * clock.scale;
  clock.now += clock.delta;
  ++frame;
}

// With steps of 0.02 s and 0.05 s of game time, it enters steps at 0.02 and 0.04, then answers
// false; the 0.01 s left over counts towards the next frame. Until it has answered false, Delta
// and Now give the fixed step's values.
bool Time::NextFixedStep() {
  FrameClock& clock = frameClock;
  clock.inFixedStep = clock.fixedNow + clock.fixedDelta <= clock.now;
  if (clock.inFixedStep) clock.fixedNow += clock.fixedDelta;
  return clock.inFixedStep;
}

void DescribeTime(reflect::Registry& types) {
  types.Class<Time>("Time")
      .StaticProperty("Frame", &Time::Frame)
      .StaticProperty("Delta", &Time::Delta)
      .StaticProperty("UnscaledDelta", &Time::UnscaledDelta)
      .StaticProperty("Now", &Time::Now)
      .StaticProperty("UnscaledNow", &Time::UnscaledNow)
      .StaticProperty("RealTime", &Time::PreciseRealTime)
      .StaticProperty("Scale", &Time::Scale, &Time::SetScale)
      .StaticProperty("FixedDelta", &Time::FixedDelta, &Time::SetFixedDelta);
}

}  // namespace quorvel
