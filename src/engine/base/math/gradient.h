#pragma once

#include <vector>

#include "engine/base/math/color.h"

namespace quorvel {

struct ColorStop {
  Color color;
  float time = 0;
};

struct AlphaStop {
  float alpha = 1;
  float time = 0;
};

/// A colour over the times 0 to 1. Colour and opacity have stops of their own, each in order of time.
struct Gradient {
  std::vector<ColorStop> colorKeys;
  std::vector<AlphaStop> alphaKeys;
  /// Takes the next stop's value in place of blending towards it.
  bool stepped = false;

  static Gradient Between(const Color& start, const Color& end);

  /// White without colour stops, and opaque without alpha stops.
  Color Evaluate(float time) const;
};

}  // namespace quorvel
