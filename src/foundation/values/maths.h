#pragma once

#include <concepts>

#include "engine/base/math/numeric.h"

namespace quorvel {

/// Double-precision constants, to the fifteen digits that results depend on.
struct Maths {
  static constexpr double E = 2.71828182845905;
  static constexpr double PI = 3.14159265358979;
  static constexpr double QuarterPI = PI / 4;
  static constexpr double HalfPI = PI / 2;
  static constexpr double DoublePI = PI * 2;
  static constexpr double InvertedPI = 0.318309886183791;
  static constexpr double Degree2Radian = PI / 180;
  static constexpr double Radian2Degree = 180 / PI;
  static constexpr float FloatEpsilon = 1e-5f;
  static constexpr double DoubleEpsilon = 1e-9;

  /// `t` is not clamped.
  template <std::floating_point T>
  static constexpr T Lerp(T a, T b, T t) {
    return a + (b - a) * t;
  }
  /// The lower bound wins when the bounds are crossed.
  template <std::floating_point T>
  static constexpr T Clamp(T value, T min, T max) {
    return quorvel::Clamp(value, min, max);
  }
  static constexpr double Radian(double degrees) { return degrees * Degree2Radian; }
  static constexpr double Degree(double radians) { return radians * Radian2Degree; }
};

}  // namespace quorvel
