#pragma once

#include <vector>

#include "engine/base/math/math.h"
#include "engine/scene/component.h"

namespace quorvel {

class BatchGeometry;
class Material;
class MeshData;
class Mesh;
class MeshRenderer;

/// One batch: instances of a seed mesh, drawn as one mesh. Removing, hiding and showing an instance count in the same
/// frame; additions and moves are worked out on the job thread and show a frame or two later.
class DynamicMesh final : public Component {
 public:
  static inline bool JOB_ENABLE = true;
  static inline int MAX_VERTICES = 3000;
  static const uint32_t MESH_DATA_MASK;
  /// The bits of the builds that wait for the late frame.
  static constexpr uint32_t maskSetMeshInfo = 1, maskUpdateMesh = 2, maskRemoveMesh = 4, maskSetVisible = 8;
  /// The debug panel's switch; a batch does not read it.
  static inline bool show = true;

  static Handle<DynamicMesh> CreateDynamicMesh();
  static void DestoryDynamicMesh(const Handle<DynamicMesh>& batch);
  /// How many instances of a mesh fit; at least one.
  static int GetMaxMesh(int vertexCount);
  /// Works out the batch's changed slots into its combined data; the job thread does it for additions and moves.
  static void BuildDynamicMesh(BatchGeometry& geometry);

  /// False, after a warning, for a missing or unreadable mesh and for a missing material.
  bool Init(const Ref<Mesh>& mesh, const Ref<Material>& material);
  /// Drops the seed and the instances; the renderer and its mesh stay for the next `Init`.
  void Final();
  bool CanCombine(const Ref<Mesh>& mesh, const Ref<Material>& material) const;

  /// The lowest free slot, or -1.
  int AddMesh(const Mat4& matrix);
  /// Shows the slot at that matrix.
  void SetMeshInfo(int index, const Mat4& matrix);
  /// These ignore a slot that holds no instance.
  void UpdateMesh(int index, const Mat4& matrix);
  void RemoveMesh(int index);
  void SetVisible(int index, bool visible);
  bool IsUsing(int index) const;
  bool IsEmpty() const;
  bool IndexSafe(int index) const;

  /// Hands what has been built to the drawn mesh.
  void RebuildMesh();
  void RemoveJobID(int jobID) { std::erase(_jobIDs, jobID); }
  Handle<MeshRenderer> GetRenderer() const { return _meshRenderer; }
  /// The seed as the batch read it; null between batches.
  const MeshData* SeedMeshData() const;

 private:
  void OnLateFrame() override;
  void CancelJobs();

  Handle<MeshRenderer> _meshRenderer;
  Ref<Mesh> _seedMesh;
  Ref<Material> _seedMaterial;
  Ref<Mesh> _combinedMesh;
  Ref<BatchGeometry> _geometry;
  uint32_t _needBuild = 0;
  std::vector<int> _jobIDs;
};

}  // namespace quorvel
