#pragma once

#include <span>
#include <vector>

#include "engine/base/math/math.h"
#include "engine/scene/component.h"

namespace quorvel {

class Material;
class Mesh;
class MeshRenderer;

/// A region of a data mesh's buffers: in use it holds one piece, otherwise it is free space.
struct DynamicDataMeshHandle : Object {
  DynamicDataMeshHandle(int32_t guid, int vertexStart, int vertexLength, int triangleStart, int triangleLength)
      : gameObjGUID(guid),
        vertexStart(vertexStart),
        vertexLength(vertexLength),
        triangleStart(triangleStart),
        triangleLength(triangleLength) {}

  int32_t gameObjGUID;
  int vertexStart, vertexLength;
  int triangleStart, triangleLength;
  bool isUsing = false;
};

/// Packs free-form pieces of mesh that share a material into regions of one mesh, so that they draw as one.
class DynamicDataMesh final : public Component {
 public:
  static inline int MAX_VERTICES = 3000, MAX_TRIGLES = 5000;

  static Handle<DynamicDataMesh> CreateDynamicDataMesh(const Ref<Material>& material);
  static void DestoryDynamicDataMesh(const Handle<DynamicDataMesh>& mesh);

  void Init(const Ref<Material>& material);
  void Final();
  /// Both counts must be strictly below those of a free region.
  bool CanAdd(const Ref<Material>& material, int vertexCount, int triangleCount) const;
  bool IsEmpty() const;
  Ref<DynamicDataMeshHandle> AllocHandle(int vertexCount, int triangleCount);
  Ref<DynamicDataMeshHandle> AddData(Vec3 basePos, std::span<const Vec3> vertices, std::span<const Vec2> uvs,
                                     std::span<const Vec3> normals, std::span<const int> triangles);
  /// The piece's triangles collapse; the mesh shows it with the next `AddData`.
  void RemoveData(const Ref<DynamicDataMeshHandle>& handle);
  void ChangeTriangle(const Ref<DynamicDataMeshHandle>& handle, std::span<const int> triangles);

  Handle<MeshRenderer> Renderer() const { return _meshRenderer; }
  const std::vector<Ref<DynamicDataMeshHandle>>& Handles() const { return _handles; }
  const Ref<Mesh>& GetMesh() const { return _mesh; }

 private:
  Handle<MeshRenderer> _meshRenderer;
  Ref<Material> _material;
  Ref<Mesh> _mesh;
  std::vector<Vec3> _vertices;
  std::vector<Vec2> _uvs;
  std::vector<Vec3> _normals;
  std::vector<int> _triangles;
  std::vector<Ref<DynamicDataMeshHandle>> _handles;
};

}  // namespace quorvel
