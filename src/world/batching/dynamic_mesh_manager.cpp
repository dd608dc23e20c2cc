/*
 * Finds or starts a shared mesh for each request and returns a handle that leads back to it. A
 * handle carries the instance ID of the mesh's scene object, so later calls search the active
 * lists for that ID and then act on the slot or region inside. A mesh that runs empty is wiped and
 * leaves its active list for a cache, which serves the next request before a new object is made.
 * Instances of a seed mesh and free-form data take the same path through separate lists. The lists
 * can hold handles that have become null, so they are pruned or tested before use.
 */
#include "world/batching/dynamic_mesh_manager.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "world/batching/dynamic_data_mesh.h"
#include "world/batching/dynamic_mesh.h"

namespace quorvel {

// Takes the first batch with the same mesh, the same material and a free slot, or starts one. The
// result is null when the new batch refuses the mesh or material.
Ref<DynamicMeshHandle> DynamicMeshManager::AddMesh(const Ref<Mesh>& mesh, const Ref<Material>& material,
                                                   const Mat4& matrix) {
  // `CanCombine` is called on every entry without a test, so null handles have to go first.
  std::erase(_dynamicMeshes, nullptr);
  const auto found =
      std::ranges::find_if(_dynamicMeshes, [&](const auto& batch) { return batch->CanCombine(mesh, material); });
  const Handle<DynamicMesh> batch = found != _dynamicMeshes.end() ? *found : StartBatch(mesh, material);
  if (!batch) return nullptr;
  // A slot is there in both cases: `CanCombine` has just found one, and a new batch has at least
  // one.
  return MakeRef<DynamicMeshHandle>(batch->GetSceneObject()->InstanceId(), batch->AddMesh(matrix));
}

void DynamicMeshManager::RemoveMesh(const Ref<DynamicMeshHandle>& handle) {
  const Handle<DynamicMesh> batch = GetDynamicMesh(handle);
  if (!batch) return Log::Warning("get DynamicMesh faild");
  batch->RemoveMesh(handle->index);
  // The last instance ends the batch. It leaves the active list before it is retired, so that no
  // lookup or later addition can reach it there.
  if (!batch->IsEmpty()) return;
  std::erase(_dynamicMeshes, batch);
  Retire(batch);
}

// Hiding keeps the slot taken, so the same handle can show the instance again; a handle whose
// batch is not active is ignored.
void DynamicMeshManager::SetEnable(const Ref<DynamicMeshHandle>& handle, bool visible) {
  if (const Handle<DynamicMesh> batch = GetDynamicMesh(handle)) batch->SetVisible(handle->index, visible);
}

void DynamicMeshManager::SetShadow(const Ref<DynamicMeshHandle>& handle, ShadowCasting cast, bool receive) {
  const Handle<DynamicMesh> batch = GetDynamicMesh(handle);
  const Handle<MeshRenderer> renderer = batch ? batch->GetRenderer() : nullptr;
  if (!renderer) return;
  // All instances of a batch share one renderer, so a request can only strengthen its settings. If
  // one instance asks to receive shadows and the next does not, the batch goes on receiving them.
  // For casting, the order of the `ShadowCasting` values decides. The settings fall back only when
  // the batch is set up again.
  renderer->shadowCasting = std::max(renderer->shadowCasting, cast);
  renderer->receivesShadows |= receive;
}

// Only the matrix is passed on; the slot goes on drawing the batch's seed mesh.
void DynamicMeshManager::UpdateDynamicMesh(const Ref<DynamicMeshHandle>& handle, const Ref<Mesh>&, const Mat4& matrix) {
  if (const Handle<DynamicMesh> batch = GetDynamicMesh(handle)) batch->UpdateMesh(handle->index, matrix);
}

// Searches the active batches only, so a handle to a batch in the cache gives null. The search is
// linear in the number of batches.
Handle<DynamicMesh> DynamicMeshManager::GetDynamicMesh(const Ref<DynamicMeshHandle>& handle) const {
  if (!handle) return nullptr;
  for (const Handle<DynamicMesh>& batch : _dynamicMeshes) {
    if (batch && batch->GetSceneObject()->InstanceId() == handle->gameObjGUID) return batch;
  }
  return nullptr;
}

void DynamicMeshManager::Final() {
  // Each list is emptied before its members are ended, and the loop walks the list that was taken
  // out. Ending a batch first cancels its jobs; the destroy calls accept a null handle.
  for (auto* batches : {&_dynamicMeshes, &_dynamicMeshCache}) {
    for (const Handle<DynamicMesh>& batch : std::exchange(*batches, {})) {
      if (batch) batch->Final();
      DynamicMesh::DestoryDynamicMesh(batch);
    }
  }
  for (auto* meshes : {&_dynamicDataMeshes, &_dynamicDataMeshCache}) {
    for (const Handle<DynamicDataMesh>& mesh : std::exchange(*meshes, {})) {
      if (mesh) mesh->Final();
      DynamicDataMesh::DestoryDynamicDataMesh(mesh);
    }
  }
}

// Looks for room in the active meshes first, then reuses the oldest cached mesh, and creates one
// last. As `CanAdd` is strict, a piece of exactly the full size goes to a mesh of its own, where
// `AllocHandle` accepts it.
Handle<DynamicDataMesh> DynamicMeshManager::GetDataMeshSafe(const Ref<Material>& material, int vertexCount,
                                                            int triangleCount) {
  std::erase(_dynamicDataMeshes, nullptr);
  std::erase(_dynamicDataMeshCache, nullptr);
  for (const Handle<DynamicDataMesh>& mesh : _dynamicDataMeshes) {
    if (mesh->CanAdd(material, vertexCount, triangleCount)) return mesh;
  }
  Handle<DynamicDataMesh> mesh;
  if (!_dynamicDataMeshCache.empty()) {
    mesh = _dynamicDataMeshCache.front();
    _dynamicDataMeshCache.erase(_dynamicDataMeshCache.begin());
    // Undoes the switching off in `RemoveDataMesh`.
    mesh->SetEnabled(true);
  } else {
    mesh = DynamicDataMesh::CreateDynamicDataMesh(material);
    mesh->GetTransform()->SetParent(RootNode);
  }
  // Needed for a cached mesh as much as for a new one, because `Final` took its regions and
  // material away.
  mesh->Init(material);
  mesh->GetSceneObject()->SetName("DDM_" + (material ? material->Name() : std::string()));
  return _dynamicDataMeshes.emplace_back(mesh);
}

Handle<DynamicDataMesh> DynamicMeshManager::GetDataMesh(const Ref<DynamicDataMeshHandle>& handle) const {
  if (!handle) return nullptr;
  for (const Handle<DynamicDataMesh>& mesh : _dynamicDataMeshes) {
    if (mesh && mesh->GetSceneObject()->InstanceId() == handle->gameObjGUID) return mesh;
  }
  return nullptr;
}

// The triangle count passed on is the number of indices. Keep the returned handle: the piece is
// later found by that very object, not by equal values.
Ref<DynamicDataMeshHandle> DynamicMeshManager::AddDataMesh(const Ref<Material>& material, Vec3 basePos,
                                                           std::span<const Vec3> vertices, std::span<const Vec2> uvs,
                                                           std::span<const Vec3> normals,
                                                           std::span<const int> triangles) {
  const Handle<DynamicDataMesh> mesh =
      GetDataMeshSafe(material, static_cast<int>(vertices.size()), static_cast<int>(triangles.size()));
  if (!mesh) {
    Log::Warning("GetDataMeshSafe faild");
    return nullptr;
  }
  return mesh->AddData(basePos, vertices, uvs, normals, triangles);
}

void DynamicMeshManager::RemoveDataMesh(const Ref<DynamicDataMeshHandle>& handle) {
  if (!handle) return;
  const Handle<DynamicDataMesh> mesh = GetDataMesh(handle);
  if (!mesh) return Log::Warning("GetDataMesh faild");
  mesh->RemoveData(handle);
  // Other pieces still in use keep the mesh active. Once the last is gone, the mesh is wiped and
  // cached without its material, so any material can take it up next.
  if (!mesh->IsEmpty()) return;
  std::erase(_dynamicDataMeshes, mesh);
  mesh->Final();
  mesh->SetEnabled(false);
  mesh->GetSceneObject()->SetName("DDM_Cached");
  _dynamicDataMeshCache.push_back(mesh);
}

Handle<DynamicMesh> DynamicMeshManager::StartBatch(const Ref<Mesh>& mesh, const Ref<Material>& material) {
  const Handle<DynamicMesh> batch = TakeIdleBatch();
  // The name must be set before `Init`, which copies it to the combined mesh. A null mesh is
  // allowed for here, as it is `Init` that refuses it.
  batch->SetName("DynamicMesh_" + (mesh ? mesh->Name() : std::string()));
  if (batch->Init(mesh, material)) return _dynamicMeshes.emplace_back(batch);
  // Kept in the list it would stay empty for ever, one more with every refused mesh.
  Retire(batch);
  return nullptr;
}

Handle<DynamicMesh> DynamicMeshManager::TakeIdleBatch() {
  std::erase(_dynamicMeshCache, nullptr);
  if (_dynamicMeshCache.empty()) {
    const Handle<DynamicMesh> batch = DynamicMesh::CreateDynamicMesh();
    // The parent is set once; a batch stays under it while cached, so reuse only has to make the
    // object active again.
    batch->GetTransform()->SetParent(RootNode);
    return batch;
  }
  const Handle<DynamicMesh> batch = _dynamicMeshCache.front();
  _dynamicMeshCache.erase(_dynamicMeshCache.begin());
  batch->GetSceneObject()->SetActive(true);
  return batch;
}

// The batch must already be out of the active list. It is wiped first in either case, which
// cancels its jobs and lets go of the seed; then it is cached, or destroyed if the cache holds
// more than `CACHE_COUNT`.
void DynamicMeshManager::Retire(const Handle<DynamicMesh>& batch) {
  batch->Final();
  if (_dynamicMeshCache.size() > CACHE_COUNT) return DynamicMesh::DestoryDynamicMesh(batch);
  batch->GetSceneObject()->SetActive(false);
  batch->SetName(CACHE_NAME);
  _dynamicMeshCache.push_back(batch);
}

// Registers the handles, both mesh components and the manager by name. The strings are separate
// from the C++ names, so renaming a member leaves the registered name as it is until its string is
// changed too.
void DescribeDynamicMeshes(reflect::Registry& types) {
  types.Class<DynamicMeshHandle>("DynamicMeshHandle")
      .Field("gameObjGUID", &DynamicMeshHandle::gameObjGUID)
      .Field("index", &DynamicMeshHandle::index);
  types.Class<DynamicMesh, Component>("DynamicMesh")
      .StaticField("show", &DynamicMesh::show)
      .Property("Renderer", &DynamicMesh::GetRenderer);
  types.Class<DynamicDataMeshHandle>("DynamicDataMeshHandle")
      .Field("gameObjGUID", &DynamicDataMeshHandle::gameObjGUID)
      .Field("vertexStart", &DynamicDataMeshHandle::vertexStart)
      .Field("vertexLength", &DynamicDataMeshHandle::vertexLength)
      .Field("triangleStart", &DynamicDataMeshHandle::triangleStart)
      .Field("triangleLength", &DynamicDataMeshHandle::triangleLength)
      .Field("isUsing", &DynamicDataMeshHandle::isUsing);
  types.Class<DynamicDataMesh, Component>("DynamicDataMesh").Property("Renderer", &DynamicDataMesh::Renderer);
  types.Class<DynamicMeshManager>("DynamicMeshManager")
      .Field("RootNode", &DynamicMeshManager::RootNode)
      .Method("AddMesh", &DynamicMeshManager::AddMesh)
      .Method("RemoveMesh", &DynamicMeshManager::RemoveMesh)
      .Method("SetEnable", &DynamicMeshManager::SetEnable)
      .Method("SetShadow", &DynamicMeshManager::SetShadow)
      .Method("UpdateDynamicMesh", &DynamicMeshManager::UpdateDynamicMesh)
      .Method("GetDynamicMesh", &DynamicMeshManager::GetDynamicMesh);
}

}  // namespace quorvel
