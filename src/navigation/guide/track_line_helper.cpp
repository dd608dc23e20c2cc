/*
 * Shapes a path's points into the strip that the guide line draws. Trim thins a path in place; the
 * other functions read curve points that already carry their length along the path. GetCurLine
 * walks those points and asks GetCurvePoint for samples at each bend, while
 * GetNearestCurvePointIndex places a position on the curve. Nothing is stored between calls.
 */
#include "navigation/guide/track_line_helper.h"

#include "engine/base/log.h"

namespace quorvel::nav {
namespace {

bool SameDirection(Vec3 a, Vec3 b) { return Length(a - b) < 1e-5f; }

// Coincident points give the zero vector instead of a division by zero. It differs from a unit
// direction, so a repeated point breaks a straight run.
Vec3 Direction(Vec3 from, Vec3 to) {
  const Vec3 step = to - from;
  const float length = Length(step);
  return length > 0 ? step / length : kZero;
}

Vec3 Bezier(Vec3 a, Vec3 control, Vec3 b, float u) {
  return (1 - u) * (1 - u) * a + 2 * u * (1 - u) * control + u * u * b;
}

}  // namespace

std::vector<Vec3>& TrackLineHelper::Trim(std::vector<Vec3>& points, float trimDis) {
  if (points.size() <= 4) return points;
  Guarded([&] {
    // After an erase `i` stays, so the next point is measured against the same last kept one. On a
    // long run along x with points at 0, 1, 2 and so on and a `trimDis` of 8, 0 and 1 stay, 2 to 8
    // go and 9 stays.
    for (size_t i = 2; i + 2 < points.size();) {
      const Vec3 d1 = Direction(points[i - 2], points[i - 1]);
      const Vec3 d2 = Direction(points[i - 1], points[i]);
      const Vec3 d3 = Direction(points[i], points[i + 1]);
      const Vec3 d4 = Direction(points[i + 1], points[i + 2]);
      const bool isFar =
          std::abs(points[i - 1].x - points[i].x) >= trimDis || std::abs(points[i - 1].z - points[i].z) >= trimDis;
      if (!isFar && SameDirection(d1, d2) && SameDirection(d2, d3) && SameDirection(d3, d4)) {
        points.erase(points.begin() + static_cast<ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  });
  return points;
}

std::vector<Vec3> TrackLineHelper::GetCurLine(const std::vector<TrackCurvePoint>& curve, int startIndex,
                                              float curveLength) {
  std::vector<Vec3> line;
  const int count = static_cast<int>(curve.size());
  if (startIndex < 0 || startIndex >= count) return line;
  Guarded([&] {
    const float start = curve[startIndex].length;
    for (int i = startIndex; i < count; ++i) {
      const bool isStraight =
          i > 0 && i < count - 3 &&
          SameDirection(Direction(curve[i - 1].point, curve[i].point), Direction(curve[i].point, curve[i + 1].point)) &&
          SameDirection(Direction(curve[i].point, curve[i + 1].point),
                        Direction(curve[i + 1].point, curve[i + 2].point));
      if (isStraight || i == count - 1) {
        line.push_back(curve[i].point);
      } else {
        for (int sample = 0; sample < 6; ++sample) {
          // A sixth of the segment per sample; its far end is left out because the next turn
          // begins there.
          const float s = Lerp(curve[i].length, curve[i + 1].length, sample / 6.0f);
          line.push_back(GetCurvePoint(curve, i, s));
        }
      }
      if (curve[i].length - start > curveLength) break;
    }
  });
  return line;
}

Vec3 TrackLineHelper::GetCurvePoint(const std::vector<TrackCurvePoint>& curve, int i, float s) {
  return GuardedOr(kZero, [&] {
    const int count = static_cast<int>(curve.size());
    const TrackCurvePoint& a = At(curve, i);
    const TrackCurvePoint& b = At(curve, std::min(i + 1, count - 1));
    // Also catches the last point, where `b` is `a` and the division below would be by zero.
    if (b.length - a.length < 0.1f) return b.point;
    const float t = (s - a.length) / (b.length - a.length);
    // The first half of a segment belongs to the corner at `a`, the second to the one at `b`. With
    // lengths 0, 10 and 20 at `p`, `a` and `b`, s = 12 gives t = 0.2 and u = (12 - 5) / 10 = 0.7.
    // Both curves pass through the segment's middle, so they join there.
    if (t <= 0.5f) {
      if (i == 0) return Lerp(a.point, b.point, t);
      const TrackCurvePoint& p = At(curve, i - 1);
      const float u = (s - (a.length + p.length) / 2) / ((b.length - p.length) / 2);
      return Bezier((p.point + a.point) / 2.0f, a.point, (a.point + b.point) / 2.0f, u);
    }
    if (count == i + 2) return Lerp(a.point, b.point, t);
    const TrackCurvePoint& c = At(curve, i + 2);
    const float u = (s - (b.length + a.length) / 2) / ((c.length - a.length) / 2);
    return Bezier((a.point + b.point) / 2.0f, b.point, (b.point + c.point) / 2.0f, u);
  });
}

int TrackLineHelper::GetNearestCurvePointIndex(const std::vector<TrackCurvePoint>& curve, Vec3 pos, float dis) {
  int nearest = -1;
  float best = 0;
  for (int i = 0; i < static_cast<int>(curve.size()); ++i) {
    const float dx = std::abs(curve[i].point.x - pos.x), dz = std::abs(curve[i].point.z - pos.z);
    // The window is a square, and dx + dz ranks what lies inside; a tie keeps the lower index.
    if (dx > dis || dz > dis) continue;
    if (nearest < 0 || dx + dz < best) {
      nearest = i;
      best = dx + dz;
    }
  }
  return nearest;
}

}  // namespace quorvel::nav
