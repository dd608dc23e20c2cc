#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

class DynamicDataMesh;
class DynamicMesh;
struct DynamicDataMeshHandle;
class Material;
class Mesh;
class Transform;
enum class ShadowCasting;

/// One instance in a batch.
struct DynamicMeshHandle : Object {
  DynamicMeshHandle(int32_t batch, int slot) : gameObjGUID(batch), index(slot) {}

  /// The instance id of the batch's scene object.
  int32_t gameObjGUID;
  int index;
};

/// Draws small meshes that share a mesh and a material as instances of a few combined meshes. A batch has positions,
/// normals and one set of texture coordinates. Main thread only.
class DynamicMeshManager final : public Singleton<DynamicMeshManager> {
 public:
  static constexpr std::string_view CACHE_NAME = "DynamicMeshCached";
  /// An emptied batch is kept while no more than this many are.
  static constexpr size_t CACHE_COUNT = 5;

  /// None, after a warning, for a missing or unreadable mesh and for a missing material.
  Ref<DynamicMeshHandle> AddMesh(const Ref<Mesh>& mesh, const Ref<Material>& material, const Mat4& matrix);
  /// A batch left empty is kept for reuse (see `CACHE_COUNT`); a handle without a batch is only warned of.
  void RemoveMesh(const Ref<DynamicMeshHandle>& handle);
  /// Shows or hides the one instance; nothing for a handle without a batch.
  void SetEnable(const Ref<DynamicMeshHandle>& handle, bool visible);
  /// Raises the settings of the whole batch, and never lowers them.
  void SetShadow(const Ref<DynamicMeshHandle>& handle, ShadowCasting cast, bool receive);
  /// Moves the instance; it keeps its batch's mesh.
  void UpdateDynamicMesh(const Ref<DynamicMeshHandle>& handle, const Ref<Mesh>& mesh, const Mat4& matrix);
  /// The handle's batch, or none.
  Handle<DynamicMesh> GetDynamicMesh(const Ref<DynamicMeshHandle>& handle) const;
  /// Adds a free-form piece to a data mesh of its material.
  Ref<DynamicDataMeshHandle> AddDataMesh(const Ref<Material>& material, Vec3 basePos, std::span<const Vec3> vertices,
                                         std::span<const Vec2> uvs, std::span<const Vec3> normals,
                                         std::span<const int> triangles);
  /// A data mesh left empty is switched off and kept for reuse; a handle without a mesh is only warned of.
  void RemoveDataMesh(const Ref<DynamicDataMeshHandle>& handle);
  /// A data mesh of the material with room for that many more, taken from the kept ones or made.
  Handle<DynamicDataMesh> GetDataMeshSafe(const Ref<Material>& material, int vertexCount, int triangleCount);
  /// The handle's data mesh, or none.
  Handle<DynamicDataMesh> GetDataMesh(const Ref<DynamicDataMeshHandle>& handle) const;
  const std::vector<Handle<DynamicDataMesh>>& DataMeshes() const { return _dynamicDataMeshes; }
  const std::vector<Handle<DynamicDataMesh>>& DataMeshCache() const { return _dynamicDataMeshCache; }
  /// Destroys every batch and data mesh.
  void Final();

  /// The parent of new batches.
  Handle<Transform> RootNode;

 private:
  Handle<DynamicMesh> StartBatch(const Ref<Mesh>& mesh, const Ref<Material>& material);
  Handle<DynamicMesh> TakeIdleBatch();
  void Retire(const Handle<DynamicMesh>& batch);

  std::vector<Handle<DynamicMesh>> _dynamicMeshes;
  std::vector<Handle<DynamicMesh>> _dynamicMeshCache;
  std::vector<Handle<DynamicDataMesh>> _dynamicDataMeshes;
  std::vector<Handle<DynamicDataMesh>> _dynamicDataMeshCache;
};

void DescribeDynamicMeshes(reflect::Registry& types);

}  // namespace quorvel
