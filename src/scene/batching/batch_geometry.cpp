/*
 * Bakes many placed copies of one seed mesh into a single set of vertex, normal, uv and index
 * arrays. The setters only record a slot's new state or matrix and flag it; Build then rewrites
 * the flagged slots, and ApplyTo hands the arrays to a mesh. Slots lie end to end, each as long as
 * the seed. The setters share one lock with Build's brief snapshot, while the geometry work runs
 * under another, so they need not wait for it.
 */
#include "scene/batching/batch_geometry.h"

#include "engine/render/assets/mesh.h"

namespace quorvel {
namespace {

/// The matrix without its scale; an axis that is scaled to nothing stays as it is.
glm::mat3 NormalMatrix(const Mat4& matrix) {
  glm::mat3 axes(matrix);
  for (int axis = 0; axis < 3; ++axis) {
    // Each column is divided by its own length, so (0, 3, 0) becomes (0, 1, 0); the test avoids a
    // division by zero.
    if (const float length = Length(axes[axis]); length > 0) axes[axis] /= length;
  }
  return axes;
}

template <class T>
void Append(std::vector<T>& list, const std::vector<T>& more) {
  list.insert(list.end(), more.begin(), more.end());
}

}  // namespace

BatchGeometry::BatchGeometry(const Mesh& seed, int slotCount)
    : _seed{seed.Positions(), seed.Normals()}, _meshInfos(slotCount) {
  if (seed.UvWidth(0) > 0) _seed.uvs = seed.Uvs<4>(0);
  if (seed.PartCount() > 0) _seed.triangles = seed.Indices();
  _combined.vertices.reserve(_seed.vertices.size() * slotCount);
  _combined.normals.reserve(_seed.normals.size() * slotCount);
  _combined.uvs.reserve(_seed.uvs.size() * slotCount);
  _combined.triangles.reserve(_seed.triangles.size() * slotCount);
}

int BatchGeometry::Find(EMeshState state) const {
  const auto found = std::ranges::find(_meshInfos, state, &MeshInfo::state);
  return found == _meshInfos.end() ? -1 : static_cast<int>(found - _meshInfos.begin());
}

bool BatchGeometry::IsUsing(int index) const {
  return index >= 0 && index < std::ssize(_meshInfos) && _meshInfos[index].state != EMeshState::Unuse;
}

void BatchGeometry::SetState(int index, EMeshState state) {
  const std::lock_guard lock(_infoLocker);
  MeshInfo& info = At(_meshInfos, index);
  // Or-ing keeps a flag that is still pending, even when a later call sets the same value again.
  info.rebuild |= std::exchange(info.state, state) != state;
}

void BatchGeometry::SetMatrix(int index, const Mat4& matrix) {
  const std::lock_guard lock(_infoLocker);
  MeshInfo& info = At(_meshInfos, index);
  info.rebuild |= std::exchange(info.matrix, matrix) != matrix;
}

void BatchGeometry::Build() {
  const std::lock_guard building(_buildLocker);
  {
    const std::lock_guard lock(_infoLocker);
    // Copying and clearing under one lock means that a change is either in this snapshot or still
    // flagged for the next Build.
    _snapshot = _meshInfos;
    for (MeshInfo& info : _meshInfos) info.rebuild = false;
  }
  for (size_t index = 0; index < _snapshot.size(); ++index) {
    // Missing slots are appended in order first: with one slot built, a change to slot 3 appends
    // 1, 2 and 3, then writes 3.
    if (!_snapshot[index].rebuild) continue;
    while (_builtSlots <= index) AppendSlot();
    WriteSlot(index, _snapshot[index]);
    _hasNews = true;
  }
}

void BatchGeometry::AppendSlot() {
  const auto first = static_cast<uint32_t>(_combined.vertices.size());
  _combined.vertices.resize(first + _seed.vertices.size());
  Append(_combined.normals, _seed.normals);
  Append(_combined.uvs, _seed.uvs);
  // Indices are shifted to the slot's own vertices: with a seed of 4 vertices, index 3 in slot 2
  // becomes 11.
  for (const uint32_t index : _seed.triangles) _combined.triangles.push_back(first + index);
  ++_builtSlots;
}

void BatchGeometry::WriteSlot(size_t index, const MeshInfo& info) {
  const auto vertices = _combined.vertices.begin() + index * _seed.vertices.size();
  // A slot that is not visible collapses to a single point, so its triangles have no area and the
  // index list can stay unchanged.
  if (info.state != EMeshState::Visible) {
    std::fill_n(vertices, _seed.vertices.size(), kZero);
    return;
  }
  std::ranges::transform(_seed.vertices, vertices, [&](Vec3 vertex) { return MultiplyPoint(info.matrix, vertex); });
  std::ranges::transform(_seed.normals, _combined.normals.begin() + index * _seed.normals.size(),
                         [turn = NormalMatrix(info.matrix)](Vec3 normal) { return turn * normal; });
}

void BatchGeometry::ApplyTo(Mesh& mesh) {
  const std::lock_guard lock(_buildLocker);
  _hasNews = false;
  mesh.SetPositions(_combined.vertices);
  mesh.SetNormals(_combined.normals);
  // Uvs and indices change only when slots are appended, so an unchanged count skips them. The
  // count is not kept per mesh, so pass the same mesh each time.
  if (std::exchange(_appliedSlots, _builtSlots) == _builtSlots) return;
  if (!_combined.uvs.empty()) mesh.SetUvs(0, _combined.uvs);
  mesh.SetIndices(_combined.triangles);
}

}  // namespace quorvel
