#pragma once

#include <vector>

#include "engine/base/math/math.h"

namespace quorvel::nav {

/// A point of the guide's curve, and how far along the path it lies.
struct TrackCurvePoint {
  Vec3 point;
  float length = 0;
};

/// The shape of the guide line: fewer points along straight runs, and rounded corners.
struct TrackLineHelper {
  /// Drops the inner points of straight runs that lie closer than `trimDis` along x and z to the last one kept.
  static std::vector<Vec3>& Trim(std::vector<Vec3>& points, float trimDis);
  /// The curve from `startIndex` on for about `curveLength`, six samples to each bend.
  static std::vector<Vec3> GetCurLine(const std::vector<TrackCurvePoint>& curve, int startIndex, float curveLength);
  /// The point at arc length `s` near curve point `i`, whose corners are rounded.
  static Vec3 GetCurvePoint(const std::vector<TrackCurvePoint>& curve, int i, float s);
  /// The nearest along x and z within `dis` of `pos`; -1 for none.
  static int GetNearestCurvePointIndex(const std::vector<TrackCurvePoint>& curve, Vec3 pos, float dis);
};

}  // namespace quorvel::nav
