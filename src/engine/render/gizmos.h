#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Mesh;
class SceneObject;

/// One recorded call of `Gizmos`.
struct GizmoShape {
  enum class Kind { Line, WireCube, Cube, WireSphere, Sphere, WireMesh, Mesh, Icon };

  Kind kind = Kind::Line;
  Color color;
  /// The current matrix at the call.
  Mat4 matrix;
  /// The start of a line; else the centre.
  Vec3 position;
  /// The end of a line, a cube's size, a sphere's radius in every component, or a mesh's scale.
  Vec3 extent;
  Quat rotation;
  Ref<Mesh> mesh;
  std::string icon;
};

/// The debug overlay. Shapes take the current colour and matrix, and last until the end of the frame.
class Gizmos {
 public:
  static Color CurrentColor();
  static void SetCurrentColor(Color color);
  static Mat4 CurrentMatrix();
  static void SetCurrentMatrix(const Mat4& matrix);

  static void Line(Vec3 from, Vec3 to);
  static void WireCube(Vec3 center, Vec3 size);
  static void Cube(Vec3 center, Vec3 size);
  static void WireSphere(Vec3 center, float radius);
  static void Sphere(Vec3 center, float radius);
  static void WireMesh(Ref<Mesh> mesh, Vec3 position = kZero, Quat rotation = kNoRotation, Vec3 scale = kOne);
  static void SolidMesh(Ref<Mesh> mesh, Vec3 position = kZero, Quat rotation = kNoRotation, Vec3 scale = kOne);
  /// Drawn as a small marker; the name is recorded.
  static void Icon(Vec3 position, std::string_view name);
  /// Twelve lines, looking along +z from `apex`.
  static void Frustum(Vec3 apex, float fieldOfView, float farDistance, float nearDistance, float aspect);

  /// A line in world space that may be drawn from anywhere, and stays for `seconds` (0: one frame).
  static void DebugLine(Vec3 from, Vec3 to, Color color = kWhite, float seconds = 0);

  /// What was drawn since the last `Clear`.
  static std::span<const GizmoShape> Recorded();
  static void Clear();
  /// Runs the components' `OnDrawGizmos`, `OnDrawGizmosSelected` on and below the selection, and then `Collecting`.
  static void Collect();
  static Event<>& Collecting();
  static void SetSelection(std::vector<Handle<SceneObject>> objects);

  /// For the renderer: draws the recorded shapes in the current view, whose eye is `eye` in a perspective view.
  static void Render(std::optional<Vec3> eye);
  static void EndFrame();
};

void DescribeGizmos(reflect::Registry& types);

}  // namespace quorvel
