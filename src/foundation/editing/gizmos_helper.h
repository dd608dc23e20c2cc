#pragma once

#include "engine/render/gizmos.h"

namespace quorvel {

class SkinnedRenderer;

/// Puts the overlay's colour back when it ends.
class [[nodiscard]] GizmosColor {
 public:
  GizmosColor() = default;
  explicit GizmosColor(Color col) { Gizmos::SetCurrentColor(col); }
  GizmosColor(const GizmosColor&) = delete;
  ~GizmosColor() { Gizmos::SetCurrentColor(_oldColor); }

 private:
  const Color _oldColor = Gizmos::CurrentColor();
};

/// Puts the overlay's matrix back when it ends.
class [[nodiscard]] GizmosMatrix4x4 {
 public:
  explicit GizmosMatrix4x4(const Mat4& mat4x4) { Gizmos::SetCurrentMatrix(mat4x4); }
  GizmosMatrix4x4(const GizmosMatrix4x4&) = delete;
  ~GizmosMatrix4x4() { Gizmos::SetCurrentMatrix(_oldMatrix); }

 private:
  const Mat4 _oldMatrix = Gizmos::CurrentMatrix();
};

/// Composite shapes for the editor's overlay. Each leaves the overlay's colour and matrix as they were.
class GizmosHelper {
 public:
  /// The sides of every circle.
  static inline int SECTOR_COUNT = 10;

  static Ref<Mesh> MeshCube();
  static Ref<Mesh> MeshCylinder();
  static Ref<Mesh> MeshSphere();

  static void DrawLine(Vec3 from, Vec3 to, Color color);
  /// A horizontal circle with spokes.
  static void DrawRoundRange(Vec3 center, float range, Color color);
  /// `cubeSize` is the full edge lengths. With one colour, the faces are a third as opaque as the edges.
  static void DrawCube(Vec3 center, Vec3 cubeSize, Color color);
  static void DrawCube(Vec3 center, Vec3 cubeSize, Quat rot, Color color);
  static void DrawCube(Vec3 center, Vec3 cubeSize, Color faceColor, Color lineColor);
  /// A wire sphere around a solid one of half the radius.
  static void DrawSphere(Vec3 center, float radius, Color color);
  static void DrawCylinder(Vec3 center, float radius, float height, Color color);
  /// The bottom face of the box with the half extents `size`; `drawX` adds its diagonals, and comes last so that it
  /// can default to none.
  static void DrawRectange(Vec3 center, Vec3 size, Color color, bool drawX = false);
  /// Every mesh on and below the object. `mat4x4` acts in the local space of each mesh that is not skinned.
  static void DrawWireInstance(const Handle<SceneObject>& gameObj, Color col, const Mat4& mat4x4 = Mat4(1));

  /// A new mesh of the current pose, in world space; none when the mesh lacks bind poses or weights.
  static Ref<Mesh> ConvertSkinnedMeshRenderer(const SkinnedRenderer& skin);
};

}  // namespace quorvel
