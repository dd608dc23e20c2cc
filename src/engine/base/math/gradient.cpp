/*
 * Evaluates a gradient by sampling its opacity and colour stops separately with one template, then
 * putting the sampled alpha into the sampled colour.
 */
#include "engine/base/math/gradient.h"

#include <algorithm>

namespace quorvel {
namespace {

template <class Stop, class Value>
Value Sample(const std::vector<Stop>& stops, Value Stop::*value, Value fallback, float time, bool stepped) {
  if (stops.empty()) return fallback;
  // The last stop is left out of the search, so `next` is a real stop even for a time beyond them
  // all.
  const auto next = std::find_if(stops.begin(), stops.end() - 1, [&](const Stop& stop) { return stop.time >= time; });
  if (stepped || next == stops.begin() || time >= next->time) return *next.*value;
  return Lerp(next[-1].*value, *next.*value, InverseLerp(next[-1].time, next->time, time));
}

}  // namespace

Gradient Gradient::Between(const Color& start, const Color& end) {
  return {{{start, 0}, {end, 1}}, {{start.a, 0}, {end.a, 1}}};
}

Color Gradient::Evaluate(float time) const {
  const float alpha = Sample(alphaKeys, &AlphaStop::alpha, 1.0f, time, stepped);
  return Sample(colorKeys, &ColorStop::color, kWhite, time, stepped).WithAlpha(alpha);
}

}  // namespace quorvel
