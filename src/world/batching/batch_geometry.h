#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/base/lifetime/object.h"
#include "engine/base/math/math.h"
#include "foundation/helpers/mesh_data.h"

namespace quorvel {

class Mesh;

/// The slots of a batch and the vertices made from them. The batch shares it with its build jobs, so a job that is
/// still running when the batch ends does no harm. All but `Build` is for the main thread.
///
/// Slot i owns the i-th run of vertices and indices of the combined data. The vertices of a hidden or free slot
/// collapse into the origin; a later instance takes the run over.
class BatchGeometry final : public Object {
 public:
  /// The seed's data that a batch reads: positions, normals, the first texture coordinates and the indices.
  static constexpr uint32_t MESH_DATA_MASK =
      1 << MeshData::Vertices | 1 << MeshData::Normals | 1 << MeshData::UV0 | 1 << MeshData::Triangles;

  enum class EMeshState { None, Visible, Unvisible, Unuse };
  /// What the next build does for a slot.
  enum class EMeshRebuild { None, Visible, Unvisible, Reuse };
  /// The combined lists that the drawn mesh still lacks.
  enum EApplyMask : uint32_t { Vertices = 1, Normals = 2, UV0 = 4, Triangles = 8, Visible = 16 };

  BatchGeometry(const Ref<Mesh>& seed, int slotCount);

  int SlotCount() const { return static_cast<int>(_meshInfos.size()); }
  bool IndexSafe(int index) const { return index >= 0 && index < SlotCount(); }
  /// The lowest slot that holds no instance, or -1.
  int FindFree() const;
  /// Whether the slot holds an instance, shown or hidden.
  bool IsUsing(int index) const;
  bool AnyVisible() const;
  /// No slot holds an instance.
  bool IsEmpty() const;

  /// These answer whether a build is needed.
  bool SetMeshInfo(int index, const Mat4& matrix);
  void UpdateMesh(int index, const Mat4& matrix);
  void RemoveMesh(int index);
  void SetVisible(int index, bool visible);

  /// Works out the slots that have changed. Builds of one batch wait for each other.
  void Build();
  bool HasNews() const { return _rebuildMask != 0; }
  /// Hands the combined lists that changed to the drawn mesh.
  void ApplyTo(Mesh& mesh);

  const MeshData& SeedMeshData() const { return _seedMeshData; }

 private:
  struct MeshInfo {
    Mat4 matrix{1};
    EMeshState state = EMeshState::None;
    /// Whether the slot's run exists in the combined data.
    bool create = false;
    EMeshRebuild rebuild = EMeshRebuild::None;
  };

  uint32_t MeshAdd(size_t index);
  uint32_t MeshRuse(size_t index, const Mat4& matrix);
  uint32_t MeshUnVisible(size_t index);

  /// Read once; the builds only read it.
  MeshData _seedMeshData;
  int _seedVertexCount = 0;

  /// Taken to change the slots, and by a build to read them.
  mutable std::mutex _infoLocker;
  std::vector<MeshInfo> _meshInfos;

  /// Taken for a whole build and for handing its lists over; guards all that follows.
  std::mutex _buildLocker;
  std::vector<MeshInfo> _snapshot;
  MeshData _dynamicData;
  /// The runs in the combined data.
  size_t _createdSlots = 0;
  std::atomic<uint32_t> _rebuildMask = 0;
};

}  // namespace quorvel
