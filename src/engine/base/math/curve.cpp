/*
 * Builds curves and reads values from them. `Evaluate` brings the time into the range of the keys,
 * finds the two keys around it by binary search and lets `EvaluateSegment` blend them. The search
 * needs keys in order of time, which `AddKey` keeps, so code that fills `keys` directly must keep
 * that order itself.
 */
#include "engine/base/math/curve.h"

#include <algorithm>

#include "engine/base/math/numeric.h"

namespace quorvel {
namespace {

float Slope(const CurveKey& from, const CurveKey& to) {
  // Keys at the same time count as level, which avoids a division by zero.
  return to.time == from.time ? 0 : (to.value - from.value) / (to.time - from.time);
}

}  // namespace

float EvaluateSegment(const CurveKey& from, const CurveKey& to, float time) {
  const float span = to.time - from.time;
  // A step holds the first key's value for the whole segment. The negated test catches a NaN span
  // too.
  if (!(span > 0) || std::isinf(from.outTangent) || std::isinf(to.inTangent)) return from.value;
  const float t = (time - from.time) / span;
  const float rise = to.value - from.value;
  // Tangents are per unit of time, while `t` runs from 0 to 1, hence the scaling by `span`. From
  // (0, 0) to (2, 4) with level tangents, time 0.5 gives `t` 0.25 and the value 0.625.
  const float leaving = from.outTangent * span;
  const float arriving = to.inTangent * span;
  return from.value + t * (leaving + t * (3 * rise - 2 * leaving - arriving + t * (leaving + arriving - 2 * rise)));
}

Curve Curve::Flat(float value) { return Eased(0, value, 1, value); }

Curve Curve::Line(float startTime, float startValue, float endTime, float endValue) {
  Curve curve = Eased(startTime, startValue, endTime, endValue);
  // With both tangents equal to the slope, the square and cubic terms cancel and a straight line
  // remains.
  curve.keys.front().outTangent = curve.keys.back().inTangent = Slope(curve.keys.front(), curve.keys.back());
  return curve;
}

Curve Curve::Eased(float startTime, float startValue, float endTime, float endValue) {
  Curve curve;
  curve.AddKey({startTime, startValue});
  // Refused when both times are equal, which leaves one key with `startValue`.
  curve.AddKey({endTime, endValue});
  return curve;
}

float Curve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  const float start = keys.front().time, end = keys.back().time;
  const CurveWrap wrap = time < start ? preWrap : time > end ? postWrap : CurveWrap::Clamp;
  if (wrap == CurveWrap::Loop) time = start + Wrap(time - start, end - start);
  if (wrap == CurveWrap::PingPong) time = start + PingPong(time - start, end - start);
  // Clamped times end here or on the next line, as does every time on a curve with one key. The
  // search below therefore has at least two keys.
  if (!(time > start)) return keys.front().value;
  if (!(time < end)) return keys.back().value;
  // Leaving out the first and last key keeps both `next[-1]` and `*next` valid. A time equal to a
  // key's picks the segment that starts there: with keys at 0, 1 and 3, time 1 reads from 1 to 3.
  const auto next = std::ranges::upper_bound(keys.begin() + 1, keys.end() - 1, time, {}, &CurveKey::time);
  return EvaluateSegment(next[-1], *next, time);
}

int Curve::AddKey(const CurveKey& key) {
  auto place = std::ranges::lower_bound(keys, key.time, {}, &CurveKey::time);
  if (place != keys.end() && place->time == key.time) return -1;
  place = keys.insert(place, key);
  return static_cast<int>(place - keys.begin());
}

int Curve::AddSmoothKey(float time, float value) {
  const int index = AddKey({time, value});
  if (index < 0) return index;
  // The neighbours' slopes changed with the new key, so they are smoothed too, which overwrites
  // their tangents.
  for (int i = std::max(index - 1, 0); i <= index + 1 && i < std::ssize(keys); ++i) Smooth(i);
  return index;
}

void Curve::Smooth(int index) {
  CurveKey& key = At(keys, index);
  const bool hasBefore = index > 0, hasAfter = index + 1 < std::ssize(keys);
  const float sum = (hasBefore ? Slope(keys[index - 1], key) : 0) + (hasAfter ? Slope(key, keys[index + 1]) : 0);
  // An end key takes its one slope whole, a lone key gets 0, and slopes of 2 and 4 give 3.
  key.inTangent = key.outTangent = hasBefore && hasAfter ? sum / 2 : sum;
}

}  // namespace quorvel
