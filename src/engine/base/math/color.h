/*
 * Holds colours as floats for arithmetic and as bytes, and converts between the two. The float
 * operators work channel by channel, alpha included, and clamp nothing, so values beyond 0 to 1
 * last until `Color32::From`.
 */
#pragma once

#include "engine/base/math/math.h"

namespace quorvel {

/// Channels run from 0 to 1 and may go beyond. `Color{}` is clear; `Color{r, g, b}` is opaque.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
  constexpr explicit Color(Vec4 v) : Color(v.x, v.y, v.z, v.w) {}

  constexpr Vec4 ToVec4() const { return {r, g, b, a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // Alpha is subtracted too: `kWhite - kGray` has alpha 0. `LerpUnclamped` relies on this, as two
  // opaque ends then stay opaque for every finite `t`.
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha as well; follow it with `WithAlpha` to change the brightness alone.
  constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  bool operator==(const Color&) const = default;
};

inline constexpr Color kClear{};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kGray{0.5f, 0.5f, 0.5f};
inline constexpr Color kWhite{1, 1, 1};
inline constexpr Color kRed{1, 0, 0};
inline constexpr Color kGreen{0, 1, 0};
inline constexpr Color kBlue{0, 0, 1};
inline constexpr Color kCyan{0, 1, 1};
inline constexpr Color kMagenta{1, 0, 1};
// Not `kRed + kGreen`, whose alpha would be 2: as bytes this is 255, 235, 4, 255.
inline constexpr Color kYellow{1, 0.92156863f, 0.015686275f};

// A `t` outside 0 to 1 goes past the ends: black to white at 2 gives 2 in red, green and blue.
constexpr Color LerpUnclamped(Color from, Color to, float t) { return from + (to - from) * t; }
constexpr Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Clamp01(t)); }
inline bool Approximately(Color a, Color b) { return Approximately(a.ToVec4(), b.ToVec4()); }

/// A colour with one byte for each channel.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  /// Clamps, and rounds to the nearest byte.
  static constexpr Color32 From(Color color) {
    // The added half makes the conversion round: 0.5 becomes 127.5 + 0.5 = 128.
    constexpr auto byte = [](float channel) { return ToInt<uint8_t>(channel * 255.0f + 0.5f); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  }
  // Undoes `From` only to the nearest byte: 0.5 is stored as 128 and comes back as about 0.502.
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  bool operator==(const Color32&) const = default;
};

}  // namespace quorvel
