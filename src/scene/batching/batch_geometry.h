#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/object.h"

namespace quorvel {

class Mesh;

/// The slots of a batch and the vertices made from them. The batch shares it with its build jobs, so a job that is
/// still running when the batch ends does no harm. All but `Build` is for the main thread.
///
/// Slot i owns the i-th run of vertices and indices. The vertices of a hidden or free slot collapse into the origin.
class BatchGeometry final : public Object {
 public:
  enum class EMeshState { Unuse, Visible, Unvisible };

  BatchGeometry(const Mesh& seed, int slotCount);

  /// The lowest slot in that state, or -1.
  int Find(EMeshState state) const;
  /// Whether there is such a slot and it holds an instance.
  bool IsUsing(int index) const;
  void SetState(int index, EMeshState state);
  void SetMatrix(int index, const Mat4& matrix);

  /// Works out the slots that have changed. Builds wait for each other.
  void Build();
  bool HasNews() const { return _hasNews; }
  void ApplyTo(Mesh& mesh);

 private:
  struct MeshInfo {
    Mat4 matrix;
    EMeshState state = EMeshState::Unuse;
    bool rebuild = false;
  };
  struct Lists {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec4> uvs;
    std::vector<uint32_t> triangles;
  };

  void AppendSlot();
  void WriteSlot(size_t index, const MeshInfo& info);

  Lists _seed;

  /// Taken to change the slots, and by a build to read them.
  std::mutex _infoLocker;
  std::vector<MeshInfo> _meshInfos;

  /// Guards all that follows.
  std::mutex _buildLocker;
  std::vector<MeshInfo> _snapshot;
  Lists _combined;
  size_t _builtSlots = 0;
  size_t _appliedSlots = 0;
  std::atomic<bool> _hasNews = false;
};

}  // namespace quorvel
