/*
 * Shares one mesh out among pieces of geometry. `Init` lays a single free region over the whole
 * vertex and index budget, `AddData` carves a piece's share from the front of a free region and
 * writes the piece there, and `RemoveData` turns the share back into free space. The vertex and
 * index lists are never compacted, so the offsets in a handle hold for as long as its piece is in
 * use. Before `Init` and after `Final` there is no region, and nothing can be added.
 */
#include "world/batching/dynamic_data_mesh.h"

#include "engine/base/log.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/instance_creator.h"

namespace quorvel {

Handle<DynamicDataMesh> DynamicDataMesh::CreateDynamicDataMesh(const Ref<Material>& /*material*/) {
  return InstanceCreator::New()->AddComponent<DynamicDataMesh>();
}

void DynamicDataMesh::DestoryDynamicDataMesh(const Handle<DynamicDataMesh>& mesh) {
  if (mesh) InstanceCreator::Destroy(mesh->GetSceneObject());
}

// A missing material leaves everything as it was. Otherwise the renderer and mesh are made once
// and kept, so that a mesh emptied by `Final` can be set up again with another material.
void DynamicDataMesh::Init(const Ref<Material>& material) {
  if (!material) return Log::Warning("DynamicDataMesh::Init faild");
  _material = material;
  if (!_meshRenderer) _meshRenderer = GetSceneObject()->GetOrAddComponent<MeshRenderer>();
  _meshRenderer->SetSharedMaterial(material);
  if (!_mesh) {
    _mesh = MakeRef<Mesh>();
    _mesh->SetName(GetSceneObject()->Name());
  }
  _meshRenderer->SetSharedMesh(_mesh);
  _vertices.reserve(MAX_VERTICES);
  _uvs.reserve(MAX_VERTICES);
  _normals.reserve(MAX_VERTICES);
  _triangles.reserve(MAX_TRIGLES);
  _handles.clear();
  // One free region covers the whole budget. The second limit counts indices, not triangles: 5000
  // indices are at most 1666 whole triangles.
  _handles.push_back(MakeRef<DynamicDataMeshHandle>(GetSceneObject()->InstanceId(), 0, MAX_VERTICES, 0, MAX_TRIGLES));
}

// Handles given out earlier are no longer in the list afterwards, so `RemoveData` refuses them
// with a warning.
void DynamicDataMesh::Final() {
  _handles.clear();
  _vertices.clear();
  _uvs.clear();
  _normals.clear();
  _triangles.clear();
  if (_mesh) _mesh->Clear();
  _material = nullptr;
}

bool DynamicDataMesh::CanAdd(const Ref<Material>& material, int vertexCount, int triangleCount) const {
  if (material != _material) return false;
  return std::ranges::any_of(_handles, [&](const Ref<DynamicDataMeshHandle>& region) {
    // Being strict, this turns down a piece of 3000 vertices even on a fresh mesh, although
    // `AllocHandle` would take it. It also rules out a region that has been used up to length 0.
    return !region->isUsing && vertexCount < region->vertexLength && triangleCount < region->triangleLength;
  });
}

bool DynamicDataMesh::IsEmpty() const {
  return std::ranges::none_of(_handles, [](const Ref<DynamicDataMeshHandle>& region) { return region->isUsing; });
}

// First fit: the new region takes the front of the first free one that has room for both counts,
// and the free one shrinks. From a fresh mesh, 4 vertices and 6 indices give a region at 0 and 0;
// the free space then starts at vertex 4 with 2996 left and at index 6 with 4994 left. The new
// region is not marked as in use here; `AddData` does that.
Ref<DynamicDataMeshHandle> DynamicDataMesh::AllocHandle(int vertexCount, int triangleCount) {
  if (vertexCount > MAX_VERTICES || triangleCount > MAX_TRIGLES) return nullptr;
  for (auto free = _handles.begin(); free != _handles.end(); ++free) {
    DynamicDataMeshHandle& space = **free;
    if (space.isUsing || space.vertexLength < vertexCount || space.triangleLength < triangleCount) continue;
    const auto region = MakeRef<DynamicDataMeshHandle>(space.gameObjGUID, space.vertexStart, vertexCount,
                                                       space.triangleStart, triangleCount);
    space.vertexStart += vertexCount;
    space.vertexLength -= vertexCount;
    space.triangleStart += triangleCount;
    space.triangleLength -= triangleCount;
    // Inserting before the free region keeps the list in buffer order, which the merging in
    // `RemoveData` relies on. It also invalidates `free`, so the loop must not go on.
    _handles.insert(free, region);
    return region;
  }
  return nullptr;
}

Ref<DynamicDataMeshHandle> DynamicDataMesh::AddData(Vec3 basePos, std::span<const Vec3> vertices,
                                                    std::span<const Vec2> uvs, std::span<const Vec3> normals,
                                                    std::span<const int> triangles) {
  const Ref<DynamicDataMeshHandle> region =
      AllocHandle(static_cast<int>(vertices.size()), static_cast<int>(triangles.size()));
  if (!region) return nullptr;
  const bool written = Guarded([&] {
    for (size_t i = 0; i < vertices.size(); ++i) {
      const size_t p = region->vertexStart + i;
      // Space is taken from the front, so a piece either continues the lists at their end or
      // overwrites what a removed piece left. The three vertex lists grow together and keep equal
      // lengths.
      if (p == _vertices.size()) {
        _vertices.push_back(vertices[i] + basePos);
        _uvs.push_back(At(uvs, static_cast<int64_t>(i)));
        _normals.push_back(At(normals, static_cast<int64_t>(i)));
      } else if (p < _vertices.size()) {
        _vertices[p] = vertices[i] + basePos;
        _uvs[p] = At(uvs, static_cast<int64_t>(i));
        _normals[p] = At(normals, static_cast<int64_t>(i));
      } else {
        Log::Warning("index > _vertices.Count");
      }
    }
    for (size_t t = 0; t < triangles.size(); ++t) {
      const size_t q = region->triangleStart + t;
      // Indices arrive relative to the piece: index 2 in a region that starts at vertex 4 is
      // stored as 6.
      const int value = triangles[t] + region->vertexStart;
      if (q == _triangles.size()) {
        _triangles.push_back(value);
      } else if (q < _triangles.size()) {
        _triangles[q] = value;
      } else {
        Log::Warning("index > _triangles.Count");
      }
    }
  });
  if (!written) return region;
  // The whole lists are handed over, so this also brings out index changes made earlier by
  // `RemoveData` and `ChangeTriangle`. A region exists only after `Init`, so the mesh is there.
  _mesh->SetPositions(_vertices);
  _mesh->SetUvs(0, _uvs);
  _mesh->SetNormals(_normals);
  _mesh->SetIndices(std::span<const int32_t>(_triangles));
  _mesh->RecomputeBounds();
  region->isUsing = true;
  return region;
}

void DynamicDataMesh::RemoveData(const Ref<DynamicDataMeshHandle>& handle) {
  const auto found = std::ranges::find(_handles, handle);
  if (found == _handles.end()) return Log::Warning("find handle faild");
  DynamicDataMeshHandle& region = **found;
  const auto end = std::min<size_t>(region.triangleStart + region.triangleLength, _triangles.size());
  // Triangles whose corners are all vertex 0 have no area and draw nothing. The lists keep their
  // length, so later regions need no shifting; the old vertices stay until they are overwritten.
  for (size_t i = region.triangleStart; i < end; ++i) _triangles[i] = 0;
  region.isUsing = false;
  auto next = found + 1;
  // Free regions directly behind are absorbed, which works because list neighbours are also buffer
  // neighbours. Lengths of 4 and 2996 become one region of 3000 that keeps the first one's start.
  while (next != _handles.end() && !(*next)->isUsing) {
    region.vertexLength += (*next)->vertexLength;
    region.triangleLength += (*next)->triangleLength;
    next = _handles.erase(next);
  }
}

void DynamicDataMesh::ChangeTriangle(const Ref<DynamicDataMeshHandle>& handle, std::span<const int> triangles) {
  Guarded([&] {
    const DynamicDataMeshHandle& region = Require(handle);
    // More indices than the region holds would overwrite the next piece's.
    if (static_cast<int>(triangles.size()) > region.triangleLength)
      Fail<RangeFailure>("ChangeTriangle: {} indices for a region of {}", triangles.size(), region.triangleLength);
    for (size_t i = 0; i < triangles.size(); ++i)
      At(_triangles, static_cast<int64_t>(region.triangleStart + i)) = triangles[i] + region.vertexStart;
  });
}

}  // namespace quorvel
