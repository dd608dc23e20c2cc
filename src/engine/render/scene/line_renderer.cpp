/*
 * Builds flat strips from rows of points, for lines set by hand and for trails left by motion. The
 * subclasses supply world-space points through CollectPoints; RibbonRenderer turns them into
 * bounds or, for a given camera, into vertices and indices that it uploads to the ribbon's own
 * mesh. All ribbons build in one global RibbonBuilder, so each build clears it first and must be
 * done with it before another begins. Trails age and extend their points in OnLateFrame.
 */
#include "engine/render/scene/line_renderer.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

// At two vertices a point, 1,048,576 points make 2,097,152 strip vertices, well within an int32_t
// index.
constexpr int kMaxPoints = 1 << 20;
constexpr int kMaxCapVertices = 90;
/// A sharp corner is widened by no more than this, to keep the strip's width through it.
constexpr float kMaxMitre = 2;

/// Storage that all ribbons share while they are built.
struct RibbonBuilder {
  // The three arrays grow together, so the returned index is valid in each of them.
  int Add(Vec3 position, Vec2 uv, Color32 color) {
    positions.push_back(position);
    uvs.push_back(uv);
    colors.push_back(color);
    return static_cast<int>(positions.size()) - 1;
  }

  /// A half disc from vertex `from` round to vertex `to`, bulging along `outward`.
  void AddCap(int from, int to, Vec3 outward, int count) {
    const Vec3 center = (positions[from] + positions[to]) * 0.5f, arm = positions[from] - center;
    const int hub = Add(center, (uvs[from] + uvs[to]) * 0.5f, colors[from]);
    int previous = from;
    for (int i = 1; i <= count + 1; ++i) {
      // Sweeps from `from` at 0 to `to` at 180 degrees. With a count of 3 the rim gets new
      // vertices at 45, 90 and 135 degrees, and the fourth and last triangle closes on the
      // existing `to`.
      const float angle = kPi * static_cast<float>(i) / static_cast<float>(count + 1);
      const Vec3 rim = center + arm * std::cos(angle) + outward * Length(arm) * std::sin(angle);
      const int next = i > count ? to : Add(rim, Lerp(uvs[from], uvs[to], 0.5f - 0.5f * std::cos(angle)), colors[from]);
      indices.insert(indices.end(), {hub, previous, next});
      previous = next;
    }
  }

  // The vectors keep their capacity, so later builds can reuse the memory.
  void Clear() {
    points.clear();
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
  }

  std::vector<Vec3> points, positions;
  std::vector<Vec2> uvs;
  std::vector<Color32> colors;
  std::vector<int32_t> indices;
};

}  // namespace

float RibbonRenderer::WidthAt(float along) const {
  return Lerp(startWidth, endWidth, along) * widthMultiplier * (widthCurve ? widthCurve->Evaluate(along) : 1);
}

Color RibbonRenderer::ColorAt(float along) const {
  return Lerp(startColor, endColor, along) * (colorGradient ? colorGradient->Evaluate(along) : kWhite);
}

Bounds RibbonRenderer::WorldBounds() {
  RibbonBuilder& builder = Global<RibbonBuilder>();
  builder.Clear();
  CollectPoints(builder.points);
  // Without points the box shrinks to the object's position.
  Bounds bounds = builder.points.empty() ? Bounds(Pose().Position(), kZero) : Bounds::Around(builder.points);
  // Half the width times the greatest mitre is as far as a corner can reach from its point: a
  // constant width of 1 adds 1 to each extent.
  bounds.extents += std::max({WidthAt(0), WidthAt(0.25f), WidthAt(0.5f), WidthAt(0.75f), WidthAt(1)}) * kMaxMitre / 2;
  return bounds;
}

RenderGeometry RibbonRenderer::GeometryFor(const Camera& camera) {
  RibbonBuilder& builder = Global<RibbonBuilder>();
  std::vector<Vec3>& points = builder.points;
  builder.Clear();
  CollectPoints(points);
  // A repeated neighbour would make a segment without a direction. Only neighbours are merged, so
  // the closing point of a loop, equal to its first, stays.
  points.erase(std::unique(points.begin(), points.end(), Approximately<3>), points.end());
  // Leaving here also keeps the divisions by length below away from a strip of no length.
  if (points.size() < 2) return {};

  const size_t last = points.size() - 1;
  const auto heading = [&](size_t segment) { return Normalized(points[segment + 1] - points[segment]); };
  float length = 0, covered = 0;
  for (size_t i = 0; i < last; ++i) length += Distance(points[i], points[i + 1]);

  const Transform& eye = *camera.GetTransform();
  for (size_t i = 0; i <= last; ++i) {
    if (i > 0) covered += Distance(points[i - 1], points[i]);
    // The tangent halves the angle between the segments that meet at the point. At either end both
    // headings come from the one segment there, so the tangent is simply its direction.
    const Vec3 before = heading(i > 0 ? i - 1 : 0), tangent = Normalized(before + heading(std::min(i, last - 1)));
    // The strip is widened at right angles to this direction. In perspective it differs from point
    // to point; an orthographic camera looks the same way everywhere.
    const Vec3 sight = alignment == RibbonAlignment::Local ? Pose().Forward()
                       : camera.orthographic               ? eye.Forward()
                                                           : points[i] - eye.Position();
    // A turn of 90 degrees gives a dot of cos 45, about 0.71, and so a mitre of about 1.41. At 120
    // degrees it reaches the limit of 2, and sharper turns stay there.
    const float mitre = 1 / std::max(Dot(before, tangent), 1 / kMaxMitre);
    const Vec3 side = Normalized(Cross(sight, tangent)) * (WidthAt(covered / length) * mitre / 2);
    // On a ribbon 3 units long, Tile runs from 0 to 3 and Stretch from 0 to 1.
    const float u = texturing == RibbonTexturing::Tile ? covered : covered / length;
    const Color32 color = Color32::From(ColorAt(covered / length));
    // Point i always gets vertices 2i and 2i + 1, which the indices and the caps below rely on.
    const int low = builder.Add(points[i] - side, {u, 0}, color), high = builder.Add(points[i] + side, {u, 1}, color);
    // Joins this pair to the one before: at i = 1 the triangles are 0, 1, 3 and 0, 3, 2.
    if (i > 0) builder.indices.insert(builder.indices.end(), {low - 2, high - 2, high, low - 2, high, low});
  }
  if (const int count = std::min(capVertices, kMaxCapVertices); count > 0) {
    const int end = static_cast<int>(last) * 2;
    builder.AddCap(0, 1, -heading(0), count);
    // Runs from high to low, the reverse of the first cap, because it bulges the other way and its
    // triangles must still wind alike.
    builder.AddCap(end + 1, end, heading(last - 1), count);
  }

  // The mesh is made once and refilled by every call, so the result holds for this camera only
  // until the next call. Its positions are already in world space, so toWorld is left at its
  // default.
  if (!_mesh) _mesh = MakeRef<Mesh>();
  _mesh->SetPositions(builder.positions);
  _mesh->SetUvs(0, builder.uvs);
  _mesh->SetColors(builder.colors);
  _mesh->SetIndices(builder.indices);
  return {_mesh.Get()};
}

void LineRenderer::SetPointCount(int count) {
  // Checked before the resize, where a negative count would turn into a huge unsigned size.
  if (count < 0 || count > kMaxPoints) Fail<RangeFailure>("A line cannot have {} points", count);
  points.resize(count);
}

void LineRenderer::FillPoints(std::span<const Vec3> values) {
  for (size_t i = 0; i < std::min(values.size(), points.size()); ++i) points[i] = values[i];
}

void LineRenderer::CollectPoints(std::vector<Vec3>& into) {
  for (const Vec3& point : points) into.push_back(inWorldSpace ? point : Pose().PointToWorld(point));
  // Reads `into` as this line's points alone, which holds because both callers clear the builder
  // first. Two points are not closed, as the strip would only fold back over itself.
  if (loops && into.size() > 2) into.push_back(into.front());
}

void TrailRenderer::OnLateFrame() {
  for (Mark& mark : _marks) mark.age += Time::Delta();
  std::erase_if(_marks, [this](const Mark& mark) { return mark.age > lifetime; });
  const Vec3 position = Pose().Position();
  // Runs after ageing and removal, so a new mark starts at age 0. When the last mark has expired,
  // an emitting trail gets a new one at once, even if it stands still.
  if (emitting && (_marks.empty() || Distance(_marks.back().position, position) > minPointDistance)) {
    _marks.push_back({position});
  }
}

void TrailRenderer::CollectPoints(std::vector<Vec3>& into) {
  // The live position leads, so the strip reaches the object between marks. If it coincides with
  // the newest mark, GeometryFor merges the two.
  if (emitting && !_marks.empty()) into.push_back(Pose().Position());
  for (auto mark = _marks.rbegin(); mark != _marks.rend(); ++mark) into.push_back(mark->position);
}

void DescribeRibbonRenderers(reflect::Registry& types) {
  types.Enum<RibbonAlignment::View, RibbonAlignment::Local>("RibbonAlignment");
  types.Enum<RibbonTexturing::Stretch, RibbonTexturing::Tile>("RibbonTexturing");
  types.Class<RibbonRenderer, Renderer>("RibbonRenderer")
      .Field("startWidth", &RibbonRenderer::startWidth)
      .Field("endWidth", &RibbonRenderer::endWidth)
      .Field("widthMultiplier", &RibbonRenderer::widthMultiplier)
      .Field("widthCurve", &RibbonRenderer::widthCurve)
      .Field("startColor", &RibbonRenderer::startColor)
      .Field("endColor", &RibbonRenderer::endColor)
      .Field("colorGradient", &RibbonRenderer::colorGradient)
      .Field("capVertices", &RibbonRenderer::capVertices)
      .Field("alignment", &RibbonRenderer::alignment)
      .Field("texturing", &RibbonRenderer::texturing);
  types.Class<LineRenderer, RibbonRenderer>("LineRenderer")
      .Field("points", &LineRenderer::points)
      .Field("inWorldSpace", &LineRenderer::inWorldSpace)
      .Field("loops", &LineRenderer::loops)
      .Property("PointCount", &LineRenderer::PointCount, &LineRenderer::SetPointCount)
      .Method("PointAt", &LineRenderer::PointAt)
      .Method("SetPointAt", &LineRenderer::SetPointAt);
  // PointCount has no setter here and counts the marks, without the live point that CollectPoints
  // puts in front.
  types.Class<TrailRenderer, RibbonRenderer>("TrailRenderer")
      .Field("lifetime", &TrailRenderer::lifetime)
      .Field("minPointDistance", &TrailRenderer::minPointDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Property("PointCount", &TrailRenderer::PointCount)
      .Method("Clear", &TrailRenderer::Clear);
}

}  // namespace quorvel
