#pragma once

#include <vector>

namespace quorvel {

/// A point of a `Curve`. Tangents are slopes, in value per time; an infinite one makes its segment a step.
struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  bool operator==(const CurveKey&) const = default;
};

/// What a curve does outside its keys.
enum class CurveWrap { Clamp, Loop, PingPong };

/// A value over time: cubic Hermite segments between keys.
struct Curve {
  /// In order of time.
  std::vector<CurveKey> keys;
  CurveWrap preWrap = CurveWrap::Clamp;
  CurveWrap postWrap = CurveWrap::Clamp;

  static Curve Flat(float value);
  static Curve Line(float startTime, float startValue, float endTime, float endValue);
  /// Level at both ends.
  static Curve Eased(float startTime, float startValue, float endTime, float endValue);

  /// 0 for a curve without keys.
  float Evaluate(float time) const;
  /// The time of the last key, or 0.
  float EndTime() const { return keys.empty() ? 0 : keys.back().time; }
  /// Answers the key's index, or -1 when there is a key at that time already.
  int AddKey(const CurveKey& key);
  /// Adds a key and smooths the tangents of it and its neighbours.
  int AddSmoothKey(float time, float value);
  /// Gives a key the mean slope towards its neighbours.
  void Smooth(int index);

  bool operator==(const Curve&) const = default;
};

/// The value at `time` on the segment between two keys.
float EvaluateSegment(const CurveKey& from, const CurveKey& to, float time);

}  // namespace quorvel
