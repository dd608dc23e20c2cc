#pragma once

#include <span>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"

namespace quorvel {

class Material;
class Mesh;
class Renderer;
class SceneObject;

class MeshUtils {
 public:
  static constexpr std::string_view MESH_OBJECT = "MeshObject";

  /// A mesh that is marked unreadable. Without vertices or triangles it warns and gives none.
  static Ref<Mesh> CreateMesh(std::string_view name, std::span<const Vec3> vertices, std::span<const Vec2> uvs,
                              std::span<const Vec3> normals, std::span<const int32_t> triangles);
  static Ref<Mesh> CreateMesh(std::string_view name, std::span<const Vec3> vertices, std::span<const Vec2> uvs,
                              std::span<const Color> colors, std::span<const Vec3> normals,
                              std::span<const int32_t> triangles);
  /// An object that draws the mesh and is named after it.
  static Handle<SceneObject> CreateMeshObject(const Ref<Mesh>& mesh, const Ref<Material>& material);
  /// Neither casts nor receives shadows. Ignores none.
  static void SetDefaultPropirty(const Handle<Renderer>& renderer);
};

}  // namespace quorvel
