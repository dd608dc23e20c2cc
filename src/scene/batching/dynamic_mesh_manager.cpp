/*
 * Spreads mesh instances over batches and hands out handles that name a batch by its object's
 * instance id and an instance by its slot. An add goes to the first batch with the same mesh and
 * material and a free slot, or else to a batch taken from the cache or newly made. Later calls
 * look the batch up again from the handle and change nothing when it is not in use. A batch that
 * loses its last instance is emptied, then cached or destroyed depending on how many are cached
 * already.
 */
#include "scene/batching/dynamic_mesh_manager.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "scene/batching/dynamic_mesh.h"

namespace quorvel {

Ref<DynamicMeshHandle> DynamicMeshManager::AddMesh(const Ref<Mesh>& mesh, const Ref<Material>& material,
                                                   const Mat4& matrix) {
  // A destroyed batch leaves a null handle in the list, and the search below dereferences each
  // entry it visits.
  std::erase(_dynamicMeshes, nullptr);
  const auto found =
      std::ranges::find_if(_dynamicMeshes, [&](const auto& batch) { return batch->CanCombine(mesh, material); });
  const Handle<DynamicMesh> batch = found != _dynamicMeshes.end() ? *found : StartBatch(mesh, material);
  if (!batch) return nullptr;
  return MakeRef<DynamicMeshHandle>(batch->GetSceneObject()->InstanceId(), batch->AddMesh(matrix));
}

void DynamicMeshManager::RemoveMesh(const Ref<DynamicMeshHandle>& handle) {
  const Handle<DynamicMesh> batch = GetDynamicMesh(handle);
  if (!batch) return Log::Warning("get DynamicMesh faild");
  // The slot may go to the next AddMesh, so the handle must not be used after this.
  batch->RemoveMesh(handle->index);
  if (!batch->IsEmpty()) return;
  std::erase(_dynamicMeshes, batch);
  Retire(batch);
}

void DynamicMeshManager::SetEnable(const Ref<DynamicMeshHandle>& handle, bool visible) {
  if (const Handle<DynamicMesh> batch = GetDynamicMesh(handle)) batch->SetVisible(handle->index, visible);
}

void DynamicMeshManager::SetShadow(const Ref<DynamicMeshHandle>& handle, ShadowCasting cast, bool receive) {
  const Handle<DynamicMesh> batch = GetDynamicMesh(handle);
  const Handle<MeshRenderer> renderer = batch ? batch->GetRenderer() : nullptr;
  if (!renderer) return;
  // The renderer is shared by the whole batch, so settings are merged: one instance that receives
  // shadows makes all of them do so, and false from another doesn't undo it.
  renderer->shadowCasting = std::max(renderer->shadowCasting, cast);
  renderer->receivesShadows |= receive;
}

void DynamicMeshManager::UpdateDynamicMesh(const Ref<DynamicMeshHandle>& handle, const Ref<Mesh>&, const Mat4& matrix) {
  if (const Handle<DynamicMesh> batch = GetDynamicMesh(handle)) batch->UpdateMesh(handle->index, matrix);
}

Handle<DynamicMesh> DynamicMeshManager::GetDynamicMesh(const Ref<DynamicMeshHandle>& handle) const {
  if (!handle) return nullptr;
  for (const Handle<DynamicMesh>& batch : _dynamicMeshes) {
    if (batch && batch->GetSceneObject()->InstanceId() == handle->gameObjGUID) return batch;
  }
  return nullptr;
}

void DynamicMeshManager::Final() {
  for (auto* batches : {&_dynamicMeshes, &_dynamicMeshCache}) {
    // Each list is emptied before its batches are destroyed, so a lookup made meanwhile finds none
    // of them.
    for (const Handle<DynamicMesh>& batch : std::exchange(*batches, {})) {
      if (batch) batch->Final();
      DynamicMesh::DestoryDynamicMesh(batch);
    }
  }
}

Handle<DynamicMesh> DynamicMeshManager::StartBatch(const Ref<Mesh>& mesh, const Ref<Material>& material) {
  const Handle<DynamicMesh> batch = TakeIdleBatch();
  // The mesh may still be null here, as it is Init that turns it down.
  batch->SetName("DynamicMesh_" + (mesh ? mesh->Name() : std::string()));
  if (batch->Init(mesh, material)) return _dynamicMeshes.emplace_back(batch);
  Retire(batch);
  return nullptr;
}

Handle<DynamicMesh> DynamicMeshManager::TakeIdleBatch() {
  std::erase(_dynamicMeshCache, nullptr);
  if (_dynamicMeshCache.empty()) {
    const Handle<DynamicMesh> batch = DynamicMesh::CreateDynamicMesh();
    batch->GetTransform()->SetParent(RootNode);
    return batch;
  }
  const Handle<DynamicMesh> batch = _dynamicMeshCache.front();
  _dynamicMeshCache.erase(_dynamicMeshCache.begin());
  batch->GetSceneObject()->SetActive(true);
  return batch;
}

void DynamicMeshManager::Retire(const Handle<DynamicMesh>& batch) {
  // Runs on both paths, so a cached batch holds on to neither its seed mesh nor its seed material.
  batch->Final();
  if (_dynamicMeshCache.size() > CACHE_COUNT) return DynamicMesh::DestoryDynamicMesh(batch);
  batch->GetSceneObject()->SetActive(false);
  batch->SetName(CACHE_NAME);
  _dynamicMeshCache.push_back(batch);
}

void DescribeDynamicMeshes(reflect::Registry& types) {
  // The quoted names are what reflection finds, so they have to stay as they are when a C++ member
  // is renamed.
  types.Class<DynamicMeshHandle>("DynamicMeshHandle")
      .Field("gameObjGUID", &DynamicMeshHandle::gameObjGUID)
      .Field("index", &DynamicMeshHandle::index);
  types.Class<DynamicMesh, Component>("DynamicMesh")
      .StaticField("show", &DynamicMesh::show)
      .Property("Renderer", &DynamicMesh::GetRenderer);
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
