/*
 * Collects debug shapes during a frame and draws them over a view. The shape functions append to
 * one list in the shared Overlay, stamped with the pen's current colour and matrix. Collect runs
 * the callbacks that record, Render paints the list, and EndFrame empties it and puts back the
 * lines that have time left. Render leaves the list alone, so it can run for several views in one
 * frame, each with its own eye.
 */
#include "engine/render/gizmos.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/draw.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

using Kind = GizmoShape::Kind;

constexpr int kCircleSegments = 32;
constexpr float kIconSize = 0.25f;

const PropertyId kColor = "_Color";

// The single state behind Gizmos. `color` and `matrix` are the pen. `points`, `colors` and
// `indices` are working memory for Render, which clears them but keeps their capacity from one
// call to the next.
struct Overlay {
  struct LastingLine {
    GizmoShape shape;
    float until;
  };

  Color color = kWhite;
  Mat4 matrix;
  std::vector<GizmoShape> shapes;
  std::vector<LastingLine> lasting;
  // Handles, because a selected object may be gone by the time Collect reaches it.
  std::vector<Handle<SceneObject>> selection;
  Event<> collecting;

  Ref<Material> material;
  Ref<Mesh> lines;
  std::vector<Vec3> points;
  std::vector<Color32> colors;
  std::vector<uint32_t> indices;
};

Overlay& State() { return Global<Overlay>(); }

// For a line, `position` and `extent` are its two ends; for other shapes they are the centre and
// the scale. The returned reference points into a vector and is good only until the next shape is
// recorded.
GizmoShape& Record(Kind kind, Vec3 position, Vec3 extent, Quat rotation = kNoRotation, Ref<Mesh> mesh = nullptr) {
  Overlay& overlay = State();
  return overlay.shapes.emplace_back(
      GizmoShape{kind, overlay.color, overlay.matrix, position, extent, rotation, std::move(mesh)});
}

void ResetPen() {
  State().color = kWhite;
  State().matrix = Mat4();
}

/// Calls `line(a, b)` for the twelve edges between the corners `corner(0..7)`, whose bits pick x, y and z.
template <class Corner, class Line>
void TraceBox(Corner corner, Line line) {
  for (int from = 0; from < 8; ++from) {
    for (const int axis : {1, 2, 4}) {
      // Taking an edge only from the end whose bit is clear visits it once. Corner 5 (binary 101)
      // lacks just bit 2, so it draws a single edge, to corner 7.
      if (!(from & axis)) line(corner(from), corner(from | axis));
    }
  }
}

// Maps the bits to -1 or 1: corner 5 has the bits (1, 0, 1) for x, y and z and gives (1, -1, 1).
Vec3 CornerSigns(int corner) { return Vec3(corner & 1, corner >> 1 & 1, corner >> 2) * 2.0f - 1.0f; }

/// A wire circle whose plane passes this near its centre's viewer, in radii, is seen edge-on.
constexpr float kEdgeOn = 0.01f;

/// The three great circles of the unit sphere, but those whose plane holds the perspective eye `eye` (in the sphere's
/// space): seen edge-on, they would be lines across the whole view, which is all that a sphere around the eye shows.
template <class Line>
void TraceSphere(Vec3 eye, Line line) {
  const auto onCircle = [](int axis, int step) {
    Vec3 point;
    point[axis] = std::cos(2 * kPi * static_cast<float>(step) / kCircleSegments);
    point[(axis + 1) % 3] = std::sin(2 * kPi * static_cast<float>(step) / kCircleSegments);
    return point;
  };
  for (int axis = 0; axis < 3; ++axis) {
    // The circle for `axis` lies in the plane of `axis` and the next one, so the remaining
    // coordinate is the eye's distance from that plane. For axis 0 that is z: an eye at z 0.005
    // skips the circle, one at z 2 draws it.
    if (std::abs(eye[(axis + 2) % 3]) < kEdgeOn) continue;
    for (int step = 0; step < kCircleSegments; ++step) line(onCircle(axis, step), onCircle(axis, step + 1));
  }
}

template <class Line>
void TraceMesh(const Mesh& mesh, Line line) {
  const std::vector<uint32_t> triangles = mesh.Triangles();
  for (size_t i = 0; i < triangles.size(); ++i) {
    // The third corner of a triangle goes back to its first: at i = 5 the line runs to index 3. An
    // edge shared by two triangles is drawn twice.
    line(mesh.Positions()[triangles[i]], mesh.Positions()[triangles[i % 3 == 2 ? i - 2 : i + 1]]);
  }
}

/// Draws a solid shape, or adds a wire shape's lines.
void Paint(Overlay& overlay, const GizmoShape& shape, std::optional<Vec3> eye) {
  // A line's `extent` is an end point, not a scale, so it must not enter the matrix.
  const Mat4 toWorld = shape.kind == Kind::Line
                           ? shape.matrix
                           : shape.matrix * ComposeMatrix(shape.position, shape.rotation, shape.extent);
  const auto line = [&](Vec3 from, Vec3 to) {
    for (const Vec3& end : {from, to}) {
      // The index is taken before the point is added, so it names that very point. Ends are not
      // shared between lines: the third line uses indices 4 and 5. Points are stored in world
      // space, which lets lines with different matrices go into one mesh.
      overlay.indices.push_back(static_cast<uint32_t>(overlay.points.size()));
      overlay.points.push_back(MultiplyPoint(toWorld, end));
      overlay.colors.push_back(Color32::From(shape.color));
    }
  };
  const auto solid = [&](const Ref<Mesh>& mesh, float scale) {
    // The material is shared by the solids, so its colour has to be set right before each draw.
    overlay.material->SetColor(kColor, shape.color);
    if (mesh) Draw::Now(*mesh, *overlay.material, toWorld * ComposeMatrix(kZero, kNoRotation, Vec3(scale)));
  };
  switch (shape.kind) {
    case Kind::Line:
      return line(shape.position, shape.extent);
    case Kind::WireCube:
      // Half of the signs gives corners at -0.5 and 0.5, so `extent` is the full size: 4 reaches
      // from -2 to 2.
      return TraceBox([](int corner) { return CornerSigns(corner) * 0.5f; }, line);
    case Kind::WireSphere:
      // The eye is brought into the unit sphere's space. Without an eye, infinity stands in, which
      // is never near a plane, so the three circles are drawn.
      return eye ? TraceSphere(MultiplyPoint(Inverse(toWorld), *eye), line) : TraceSphere(Vec3(kInfinity), line);
    case Kind::WireMesh:
      return shape.mesh ? TraceMesh(*shape.mesh, line) : void();
    case Kind::Cube:
    case Kind::Icon:
      return solid(PrimitiveMesh(Primitive::Cube), 1);
    case Kind::Sphere:
      // `extent` holds a radius, and the factor 2 makes it a diameter.
      return solid(PrimitiveMesh(Primitive::Sphere), 2);
    case Kind::Mesh:
      return solid(shape.mesh, 1);
  }
}

// Ordinary alpha blending: at alpha 0.25 the shape gives a quarter of the result and the
// background the rest. Depth is not written, so a translucent shape does not hide what is drawn
// after it.
Ref<Material> MakeBlendedMaterial() {
  const Ref<Material> material = Material::WithShader("Quorvel/Unlit");
  material->SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
  material->SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
  material->SetInt("_ZWrite", 0);
  return material;
}

}  // namespace

Color Gizmos::CurrentColor() { return State().color; }
void Gizmos::SetCurrentColor(Color color) { State().color = color; }
Mat4 Gizmos::CurrentMatrix() { return State().matrix; }
void Gizmos::SetCurrentMatrix(const Mat4& matrix) { State().matrix = matrix; }

void Gizmos::Line(Vec3 from, Vec3 to) { Record(Kind::Line, from, to); }
void Gizmos::WireCube(Vec3 center, Vec3 size) { Record(Kind::WireCube, center, size); }
void Gizmos::Cube(Vec3 center, Vec3 size) { Record(Kind::Cube, center, size); }
void Gizmos::WireSphere(Vec3 center, float radius) { Record(Kind::WireSphere, center, Vec3(radius)); }
void Gizmos::Sphere(Vec3 center, float radius) { Record(Kind::Sphere, center, Vec3(radius)); }
void Gizmos::Icon(Vec3 position, std::string_view name) { Record(Kind::Icon, position, Vec3(kIconSize)).icon = name; }

void Gizmos::WireMesh(Ref<Mesh> mesh, Vec3 position, Quat rotation, Vec3 scale) {
  Record(Kind::WireMesh, position, scale, rotation, std::move(mesh));
}

void Gizmos::SolidMesh(Ref<Mesh> mesh, Vec3 position, Quat rotation, Vec3 scale) {
  Record(Kind::Mesh, position, scale, rotation, std::move(mesh));
}

// `fieldOfView` is the full vertical angle in degrees, and the view looks along z. At 90 degrees
// the slope is 1, so with aspect 2 and a far distance of 10 the far corners lie at x ±20, y ±10, z
// 10 from the apex. The twelve edges are recorded as lines with the current pen.
void Gizmos::Frustum(Vec3 apex, float fieldOfView, float farDistance, float nearDistance, float aspect) {
  const float slope = std::tan(fieldOfView * kDegToRad / 2);
  const auto corner = [&](int index) {
    const Vec3 signs = CornerSigns(index);
    return apex + Vec3(signs.x * slope * aspect, signs.y * slope, 1) * (signs.z > 0 ? farDistance : nearDistance);
  };
  TraceBox(corner, Line);
}

void Gizmos::DebugLine(Vec3 from, Vec3 to, Color color, float seconds) {
  // Uses its own colour and a fresh matrix instead of the pen's, so the ends are in world space.
  // The shape is shown in this frame either way; the copy in `lasting` brings it back in later
  // ones.
  const GizmoShape& shape = State().shapes.emplace_back(GizmoShape{Kind::Line, color, Mat4(), from, to});
  if (seconds > 0) State().lasting.push_back({shape, Time::Now() + seconds});
}

// The span looks into the live list, so recording or clearing invalidates it.
std::span<const GizmoShape> Gizmos::Recorded() { return State().shapes; }
void Gizmos::Clear() { State().shapes.clear(); }
Event<>& Gizmos::Collecting() { return State().collecting; }
void Gizmos::SetSelection(std::vector<Handle<SceneObject>> objects) { State().selection = std::move(objects); }

// The pen is reset before the scene's pass, before each selected component and before the
// listeners, so a colour or matrix set by one does not reach the next.
void Gizmos::Collect() {
  ResetPen();
  Scene::RunPass(ComponentPass::Gizmos);
  // Walks a copy, since a callback may call SetSelection and replace the list.
  for (const Handle<SceneObject>& selected : std::vector(State().selection)) {
    if (!selected) continue;
    for (const Handle<Component>& component : selected->GetComponentsInChildren<Component>()) {
      ResetPen();
      // Checked at this point because an earlier callback may have destroyed the component.
      if (component && component->IsLive()) Guarded([&] { component->OnDrawGizmosSelected(); });
    }
  }
  ResetPen();
  Guarded([] { State().collecting.Raise(); });
}

void Gizmos::Render(std::optional<Vec3> eye) {
  Overlay& overlay = State();
  if (overlay.shapes.empty()) return;
  if (!overlay.material) overlay.material = MakeBlendedMaterial();
  if (!overlay.lines) overlay.lines = MakeRef<Mesh>();
  overlay.points.clear();
  overlay.colors.clear();
  overlay.indices.clear();
  // Solid shapes are drawn during this loop, while wire shapes only add to the arrays and are
  // drawn together below.
  for (const GizmoShape& shape : overlay.shapes) Paint(overlay, shape, eye);

  overlay.lines->SetPositions(overlay.points);
  overlay.lines->SetColors(overlay.colors);
  overlay.lines->SetIndices(overlay.indices, 0, Topology::Lines);
  // The last solid shape left its colour in the material, which would tint the lines; their own
  // colours are in the vertices.
  overlay.material->SetColor(kColor, kWhite);
  Draw::Now(*overlay.lines, *overlay.material, Mat4());
}

void Gizmos::EndFrame() {
  Overlay& overlay = State();
  Clear();
  // A line recorded at time 10 for 2 seconds has `until` 12: it is put back while the time is
  // below 12 and dropped from 12 on. The list was cleared first, so a line is not doubled.
  std::erase_if(overlay.lasting, [](const Overlay::LastingLine& line) { return line.until <= Time::Now(); });
  for (const Overlay::LastingLine& line : overlay.lasting) overlay.shapes.push_back(line.shape);
}

// Icon, WireMesh, SolidMesh and Frustum are not registered here, so this description does not
// offer them to callers that go through the registry.
void DescribeGizmos(reflect::Registry& types) {
  types.Class<Gizmos>("Gizmos")
      .StaticProperty("CurrentColor", &Gizmos::CurrentColor, &Gizmos::SetCurrentColor)
      .StaticProperty("CurrentMatrix", &Gizmos::CurrentMatrix, &Gizmos::SetCurrentMatrix)
      .StaticProperty("Collecting", &Gizmos::Collecting)
      .StaticMethod("Line", &Gizmos::Line)
      .StaticMethod("WireCube", &Gizmos::WireCube)
      .StaticMethod("Cube", &Gizmos::Cube)
      .StaticMethod("WireSphere", &Gizmos::WireSphere)
      .StaticMethod("Sphere", &Gizmos::Sphere)
      .StaticMethod("DebugLine", &Gizmos::DebugLine, Defaults(kWhite, 0.0f));
}

}  // namespace quorvel
