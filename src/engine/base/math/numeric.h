#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include "engine/base/failure.h"

namespace quorvel {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kMaxFloat = std::numeric_limits<float>::max();

/// Truncates towards zero. NaN gives 0, and what does not fit gives the nearest limit.
template <std::integral Int = int32_t, std::floating_point Real>
constexpr Int ToInt(Real value) {
  using Limits = std::numeric_limits<Int>;
  // NaN is the one value unequal to itself; std::isnan is not constexpr.
  if (value != value) return 0;  // NOLINT(misc-redundant-expression)
  if (value >= static_cast<Real>(Limits::max())) return Limits::max();
  if (value <= static_cast<Real>(Limits::min())) return Limits::min();
  return static_cast<Int>(value);
}

inline int32_t FloorToInt(float value) { return ToInt(std::floor(value)); }
inline int32_t CeilToInt(float value) { return ToInt(std::ceil(value)); }
/// Halves go to the even neighbour.
inline float Round(float value) { return std::nearbyint(value); }
inline int32_t RoundToInt(float value) { return ToInt(Round(value)); }

/// Integer division; throws for a zero divisor and for overflow.
template <std::integral Int>
Int Divide(Int value, std::type_identity_t<Int> divisor) {
  if (divisor == 0) Fail<RangeFailure>("division by zero");
  if constexpr (std::is_signed_v<Int>) {
    if (divisor == -1 && value == std::numeric_limits<Int>::min()) Fail<RangeFailure>("division overflows");
  }
  return value / divisor;
}

/// The remainder of `Divide`, with the sign of `value`.
template <std::integral Int>
Int Remainder(Int value, std::type_identity_t<Int> divisor) {
  return value - Divide(value, divisor) * divisor;
}

/// Unlike `std::clamp`, defined when `low` is above `high`: the lower limit is tested first.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  return value < low ? low : value > high ? high : value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float from, float to, float t) { return from + (to - from) * t; }
/// `t` is clamped to 0..1.
constexpr float Lerp(float from, float to, float t) { return LerpUnclamped(from, to, Clamp01(t)); }
/// Where `value` lies between the two, clamped to 0..1; 0 when they are equal.
constexpr float InverseLerp(float from, float to, float value) {
  return from == to ? 0.0f : Clamp01((value - from) / (to - from));
}

/// 1 for zero too.
constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
/// `value` wrapped into 0..`length`.
inline float Wrap(float value, float length) { return Clamp(value - std::floor(value / length) * length, 0, length); }
/// `value` folded back and forth over 0..`length`.
inline float PingPong(float value, float length) { return length - std::abs(Wrap(value, length * 2) - length); }
/// The shortest turn between two angles, in -180..180 degrees.
inline float DeltaAngle(float from, float to) {
  const float turn = Wrap(to - from, 360.0f);
  return turn > 180.0f ? turn - 360.0f : turn;
}
inline float LerpAngle(float from, float to, float t) { return from + DeltaAngle(from, to) * Clamp01(t); }
inline float MoveTowards(float from, float to, float maxStep) {
  return std::abs(to - from) <= maxStep ? to : from + Sign(to - from) * maxStep;
}

/// Equal within a millionth of the larger magnitude.
inline bool Approximately(float a, float b) {
  return std::abs(a - b) <= std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::min());
}

/// One step of a critically damped spring that reaches `target` in about `smoothTime` and never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

}  // namespace quorvel
