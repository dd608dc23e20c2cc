/*
 * Merges copies of one seed mesh into shared arrays of vertices, normals, UVs and indices, with
 * one slot for each copy. Callers edit slots, which only marks them; Build turns the marks into
 * array data, and ApplyTo hands the changed arrays to the mesh. _infoLocker guards the slots and
 * _buildLocker the arrays, so slots can be edited while a build is writing. Build needs both and
 * takes _buildLocker first.
 */
#include "world/batching/batch_geometry.h"

#include "engine/base/log.h"
#include "engine/render/assets/mesh.h"

namespace quorvel {
namespace {

/// The matrix without its scale; an axis that is scaled to nothing stays as it is.
glm::mat3 NormalMatrix(const Mat4& matrix) {
  glm::mat3 axes(matrix);
  for (int axis = 0; axis < 3; ++axis) {
    // An axis of (0, 0, 2) becomes (0, 0, 1), which keeps normals at unit length under a scaled
    // matrix.
    if (const float length = Length(axes[axis]); length > 0) axes[axis] /= length;
  }
  return axes;
}

template <class T>
const std::vector<T>& ListOf(const MeshData& data, MeshData::EMeshData slot) {
  // Static, so that the reference returned for a missing list stays valid after the call.
  static const std::vector<T> kNone;
  const std::vector<T>* list = data.GetData<T>(slot);
  return list ? *list : kNone;
}

/// Runs a step of the build, which logs a failure and goes on.
uint32_t Step(auto&& step) {
  // Stays 0 when the step fails, so a failed step reports no changed arrays.
  uint32_t applied = 0;
  Guarded([&] { applied = step(); });
  return applied;
}

}  // namespace

BatchGeometry::BatchGeometry(const Ref<Mesh>& seed, int slotCount) : _meshInfos(slotCount) {
  _seedMeshData.FromMesh(seed, MESH_DATA_MASK);
  _seedVertexCount = _seedMeshData.VertexCount();
  // Borrowed at their full size at once, so that the builds never grow them.
  const int vertices = _seedVertexCount * slotCount;
  _dynamicData.GetDataSafeNew<Vec3>(MeshData::Vertices, vertices);
  _dynamicData.GetDataSafeNew<Vec3>(MeshData::Normals, vertices);
  _dynamicData.GetDataSafeNew<Vec4>(MeshData::UV0, vertices);
  _dynamicData.GetDataSafeNew<int>(MeshData::Triangles, _seedMeshData.TriangleCount() * slotCount);
}

// Finds a slot without reserving it: a second call returns the same index until SetMeshInfo takes
// the slot. The result is -1 when all are in use.
int BatchGeometry::FindFree() const {
  const std::lock_guard lock(_infoLocker);
  for (size_t index = 0; index < _meshInfos.size(); ++index) {
    const EMeshState state = _meshInfos[index].state;
    if (state != EMeshState::Visible && state != EMeshState::Unvisible) return static_cast<int>(index);
  }
  return -1;
}

bool BatchGeometry::IsUsing(int index) const {
  if (!IndexSafe(index)) return false;
  const std::lock_guard lock(_infoLocker);
  const EMeshState state = _meshInfos[index].state;
  return state == EMeshState::Visible || state == EMeshState::Unvisible;
}

bool BatchGeometry::AnyVisible() const {
  const std::lock_guard lock(_infoLocker);
  return std::ranges::any_of(_meshInfos, [](const MeshInfo& info) { return info.state == EMeshState::Visible; });
}

bool BatchGeometry::IsEmpty() const {
  const std::lock_guard lock(_infoLocker);
  return std::ranges::none_of(_meshInfos, [](const MeshInfo& info) {
    return info.state == EMeshState::Visible || info.state == EMeshState::Unvisible;
  });
}

// Returns whether anything changed; a visible slot given the matrix it already has causes no
// rebuild.
bool BatchGeometry::SetMeshInfo(int index, const Mat4& matrix) {
  const std::lock_guard lock(_infoLocker);
  MeshInfo& info = At(_meshInfos, index);
  if (info.matrix == matrix && info.state == EMeshState::Visible) return false;
  info.matrix = matrix;
  info.state = EMeshState::Visible;
  info.rebuild = EMeshRebuild::Reuse;
  return true;
}

// Leaves the state alone, so a hidden instance stays hidden and shows up at the new place later.
void BatchGeometry::UpdateMesh(int index, const Mat4& matrix) {
  const std::lock_guard lock(_infoLocker);
  MeshInfo& info = At(_meshInfos, index);
  if (info.matrix == matrix) return;
  info.matrix = matrix;
  info.rebuild = EMeshRebuild::Reuse;
}

void BatchGeometry::RemoveMesh(int index) {
  const std::lock_guard lock(_infoLocker);
  MeshInfo& info = At(_meshInfos, index);
  // Tested before the state is overwritten, as only a slot in use has geometry to clear.
  if (info.state == EMeshState::Visible || info.state == EMeshState::Unvisible) info.rebuild = EMeshRebuild::Unvisible;
  info.state = EMeshState::Unuse;
}

void BatchGeometry::SetVisible(int index, bool visible) {
  const std::lock_guard lock(_infoLocker);
  MeshInfo& info = At(_meshInfos, index);
  const EMeshState wanted = visible ? EMeshState::Visible : EMeshState::Unvisible;
  if (info.state == wanted) return;
  info.state = wanted;
  info.rebuild = visible ? EMeshRebuild::Visible : EMeshRebuild::Unvisible;
}

void BatchGeometry::Build() {
  const std::lock_guard building(_buildLocker);
  {
    const std::lock_guard lock(_infoLocker);
    // Copying the slots and clearing their marks under one lock means that an edit made during the
    // build sets a new mark and waits for the next build.
    _snapshot = _meshInfos;
    for (MeshInfo& info : _meshInfos) info.rebuild = EMeshRebuild::None;
  }
  uint32_t apply = 0;
  for (size_t index = 0; index < _snapshot.size(); ++index) {
    const MeshInfo& info = _snapshot[index];
    if (info.rebuild == EMeshRebuild::None) continue;
    const bool isNew = index >= _createdSlots;
    // MeshAdd already writes the snapshot's matrix, so a new visible slot skips MeshRuse. With 2
    // runs made and slot 4 marked first, it makes runs 2, 3 and 4.
    if (isNew) apply |= Step([&] { return MeshAdd(index); });
    // A slot is written as it stands now, so that moving a hidden instance does not show it.
    if (info.state == EMeshState::Visible) {
      if (!isNew) apply |= Step([&] { return MeshRuse(index, info.matrix); });
    } else {
      apply |= Step([&] { return MeshUnVisible(index); });
    }
    apply |= info.rebuild == EMeshRebuild::Reuse ? Vertices | Normals | Triangles | Visible : Triangles;
  }
  // Bits add up over several builds until ApplyTo collects them.
  _rebuildMask |= apply;
}

uint32_t BatchGeometry::MeshAdd(size_t index) {
  const auto& seedVertices = ListOf<Vec3>(_seedMeshData, MeshData::Vertices);
  const auto& seedNormals = ListOf<Vec3>(_seedMeshData, MeshData::Normals);
  const auto& seedUvs = ListOf<Vec4>(_seedMeshData, MeshData::UV0);
  const auto& seedTriangles = ListOf<int>(_seedMeshData, MeshData::Triangles);
  auto& vertices = Require(_dynamicData.GetData<Vec3>(MeshData::Vertices));
  auto& normals = Require(_dynamicData.GetData<Vec3>(MeshData::Normals));
  auto& uvs = Require(_dynamicData.GetData<Vec4>(MeshData::UV0));
  auto& triangles = Require(_dynamicData.GetData<int>(MeshData::Triangles));
  // A run is made for every slot up to this one, as the runs lie in the order of their slots.
  while (_createdSlots <= index) {
    const MeshInfo& info = _snapshot[_createdSlots];
    const Mat4& matrix = info.matrix;
    const bool isShown = info.state == EMeshState::Visible;
    const int first = static_cast<int>(vertices.size());
    // A slot that is not shown still gets a full run, with its vertices at zero, because later
    // offsets count on runs of equal length.
    for (const Vec3& vertex : seedVertices) vertices.push_back(isShown ? MultiplyPoint(matrix, vertex) : kZero);
    uvs.insert(uvs.end(), seedUvs.begin(), seedUvs.end());
    const glm::mat3 turn = NormalMatrix(matrix);
    for (const Vec3& normal : seedNormals) normals.push_back(turn * normal);
    // Seed indices count from 0, so they are shifted to the run: with 24 seed vertices, slot 2
    // starts at 48 and index 5 becomes 53.
    for (const int vertex : seedTriangles) triangles.push_back(first + vertex);
    ++_createdSlots;
  }
  return Vertices | Normals | UV0 | Triangles | Visible;
}

uint32_t BatchGeometry::MeshRuse(size_t index, const Mat4& matrix) {
  const auto& seedVertices = ListOf<Vec3>(_seedMeshData, MeshData::Vertices);
  const auto& seedNormals = ListOf<Vec3>(_seedMeshData, MeshData::Normals);
  auto& vertices = Require(_dynamicData.GetData<Vec3>(MeshData::Vertices));
  // Overwrites the run in place: with 24 seed vertices, slot 3 starts at 72. The run must already
  // have been made by MeshAdd.
  std::ranges::transform(seedVertices, vertices.begin() + index * seedVertices.size(),
                         [&](Vec3 vertex) { return MultiplyPoint(matrix, vertex); });
  if (!seedNormals.empty()) {
    auto& normals = Require(_dynamicData.GetData<Vec3>(MeshData::Normals));
    std::ranges::transform(seedNormals, normals.begin() + index * seedNormals.size(),
                           [turn = NormalMatrix(matrix)](Vec3 normal) { return turn * normal; });
  }
  return Vertices | Normals | Visible;
}

uint32_t BatchGeometry::MeshUnVisible(size_t index) {
  auto& vertices = Require(_dynamicData.GetData<Vec3>(MeshData::Vertices));
  // With its corners all in one point a triangle covers no area, so the instance disappears while
  // its indices stay ready for reuse.
  std::fill_n(vertices.begin() + index * _seedVertexCount, _seedVertexCount, kZero);
  return Vertices;
}

void BatchGeometry::ApplyTo(Mesh& mesh) {
  const std::lock_guard lock(_buildLocker);
  // Takes the bits and clears them in one step; Visible is masked out, as it stands for no array.
  const uint32_t apply = _rebuildMask.exchange(0) & (Vertices | Normals | UV0 | Triangles);
  if (apply & Vertices && _dynamicData.HasData(MeshData::Vertices)) {
    // Positions go in before the indices that refer to them.
    mesh.SetPositions(*_dynamicData.GetData<Vec3>(MeshData::Vertices));
  }
  if (apply & Normals && _dynamicData.HasData(MeshData::Normals)) {
    mesh.SetNormals(*_dynamicData.GetData<Vec3>(MeshData::Normals));
  }
  if (apply & UV0 && _dynamicData.HasData(MeshData::UV0)) mesh.SetUvs(0, *_dynamicData.GetData<Vec4>(MeshData::UV0));
  if (apply & Triangles && _dynamicData.HasData(MeshData::Triangles)) {
    mesh.SetIndices(*_dynamicData.GetData<int>(MeshData::Triangles));
  }
}

}  // namespace quorvel
