/*
 * Keeps the instances of one seed mesh in numbered slots and turns changes to them into one
 * combined mesh. The setters change the slots in the shared geometry at once and leave a bit in
 * `_needBuild`; the late frame collects the bits, has the build done by a job or on the spot, and
 * hands over what is ready. Without a geometry, before `Init` and after `Final`, the queries
 * answer as for an empty batch and the setters do nothing.
 */
#include "world/batching/dynamic_mesh.h"

#include "engine/base/log.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/instance_creator.h"
#include "foundation/job_manager.h"
#include "world/batching/batch_geometry.h"

namespace quorvel {
namespace {

// Owns a reference to the geometry, so the data outlives the batch if need be, but holds the batch
// only by a handle that is tested before use.
class JobBuildDynamicMesh final : public Job {
 public:
  JobBuildDynamicMesh(Handle<DynamicMesh> batch, Ref<BatchGeometry> geometry)
      : _batch(batch), _geometry(std::move(geometry)) {}

 private:
  void DoExecute() override { DynamicMesh::BuildDynamicMesh(*_geometry); }
  void OnJobDone(Job&) override {
    if (_batch) _batch->RemoveJobID(ID());
  }

  Handle<DynamicMesh> _batch;
  Ref<BatchGeometry> _geometry;
};

}  // namespace

const uint32_t DynamicMesh::MESH_DATA_MASK = BatchGeometry::MESH_DATA_MASK;

Handle<DynamicMesh> DynamicMesh::CreateDynamicMesh() { return InstanceCreator::New()->AddComponent<DynamicMesh>(); }

void DynamicMesh::DestoryDynamicMesh(const Handle<DynamicMesh>& batch) {
  if (batch) InstanceCreator::Destroy(batch->GetSceneObject());
}

// Whole instances only: a seed of 24 vertices gives 3000 / 24 = 125 slots. One of 4000 would give
// 0 and is raised to 1, and a count of zero never reaches the division.
int DynamicMesh::GetMaxMesh(int vertexCount) { return vertexCount > 0 ? std::max(MAX_VERTICES / vertexCount, 1) : 1; }

void DynamicMesh::BuildDynamicMesh(BatchGeometry& geometry) { geometry.Build(); }

bool DynamicMesh::Init(const Ref<Mesh>& mesh, const Ref<Material>& material) {
  if (!mesh || !mesh->IsReadable() || !material) {
    Log::Warning("DynamicMesh::Init faild");
    return false;
  }
  // Comes after the checks, so a refused call leaves the running batch untouched, and before the
  // new geometry, so jobs for the old one are cancelled first.
  Final();
  _seedMesh = mesh;
  _seedMaterial = material;
  _geometry = MakeRef<BatchGeometry>(mesh, GetMaxMesh(mesh->VertexCount()));

  if (!_meshRenderer) _meshRenderer = GetSceneObject()->AddComponent<MeshRenderer>();
  if (!_combinedMesh) _combinedMesh = MakeRef<Mesh>();
  _combinedMesh->SetName(Name());
  _meshRenderer->SetSharedMesh(_combinedMesh);
  // The renderer gets a copy, while `_seedMaterial` keeps the original, because `CanCombine`
  // compares callers' materials with it by identity.
  _meshRenderer->SetSharedMaterial(material->Copy());
  // A reused renderer may still have the shadow settings of its last batch, so they start from off
  // again.
  _meshRenderer->shadowCasting = ShadowCasting::Off;
  _meshRenderer->receivesShadows = false;
  return true;
}

void DynamicMesh::Final() {
  CancelJobs();
  _needBuild = 0;
  _geometry = nullptr;
  _seedMesh = nullptr;
  _seedMaterial = nullptr;
  if (_combinedMesh) _combinedMesh->Clear();
}

bool DynamicMesh::CanCombine(const Ref<Mesh>& mesh, const Ref<Material>& material) const {
  // The geometry needs no null test of its own: a match with a non-null seed means that `Init` has
  // succeeded, and `Final` drops seed and geometry together.
  return mesh && material && mesh == _seedMesh && material == _seedMaterial && mesh->IsReadable() &&
         _geometry->FindFree() >= 0;
}

int DynamicMesh::AddMesh(const Mat4& matrix) {
  const int index = _geometry ? _geometry->FindFree() : -1;
  if (index >= 0) SetMeshInfo(index, matrix);
  return index;
}

void DynamicMesh::SetMeshInfo(int index, const Mat4& matrix) {
  if (IndexSafe(index) && _geometry->SetMeshInfo(index, matrix)) _needBuild |= maskSetMeshInfo;
}

// A slot that holds no instance is left alone, so that a removed or hidden instance does not come back.
void DynamicMesh::UpdateMesh(int index, const Mat4& matrix) {
  if (!IsUsing(index)) return;
  _geometry->UpdateMesh(index, matrix);
  _needBuild |= maskUpdateMesh;
}

void DynamicMesh::RemoveMesh(int index) {
  if (!IndexSafe(index)) return;
  _geometry->RemoveMesh(index);
  _needBuild |= maskRemoveMesh;
}

void DynamicMesh::SetVisible(int index, bool visible) {
  if (!IsUsing(index)) return;
  _geometry->SetVisible(index, visible);
  _needBuild |= maskSetVisible;
}

bool DynamicMesh::IsUsing(int index) const { return _geometry && _geometry->IsUsing(index); }

bool DynamicMesh::IsEmpty() const { return !_geometry || _geometry->IsEmpty(); }

bool DynamicMesh::IndexSafe(int index) const { return _geometry && _geometry->IndexSafe(index); }

const MeshData* DynamicMesh::SeedMeshData() const { return _geometry ? &_geometry->SeedMeshData() : nullptr; }

void DynamicMesh::OnLateFrame() {
  if (!_geometry) return;
  // Takes the bits and clears them in one step, so each change orders one build.
  const uint32_t pending = std::exchange(_needBuild, 0);
  // Additions and moves alone give at most 1 | 2 = 3. Any removal or visibility change adds 4 or
  // 8, so an addition with a removal gives 5 and is built right here, which covers the additions
  // too.
  if (pending != 0 && pending <= (maskSetMeshInfo | maskUpdateMesh) && JOB_ENABLE) {
    // The new job does the work of any that still waits, and batches that move all the time must not flood the queue.
    CancelJobs();
    const Ref<Job> job = MakeRef<JobBuildDynamicMesh>(this, _geometry);
    // The ID is listed before the job is queued; otherwise a job that finished at once would find
    // nothing to remove, and its ID would stay behind.
    _jobIDs.push_back(job->ID());
    JobManager::Instance().AddJob(job);
  } else if (pending != 0) {
    BuildDynamicMesh(*_geometry);
  }
  // Checked even when nothing was pending, since a job from an earlier frame may have finished in
  // the meantime.
  if (_geometry->HasNews()) RebuildMesh();
}

void DynamicMesh::RebuildMesh() {
  if (!_geometry) return;
  Guarded([&] {
    _geometry->ApplyTo(*_combinedMesh);
    // A batch with nothing to show switches its renderer off, and the switch is touched only when
    // the answer changes.
    if (const bool shown = _geometry->AnyVisible(); _meshRenderer->Enabled() != shown) _meshRenderer->SetEnabled(shown);
  });
}

void DynamicMesh::CancelJobs() {
  // Drops the IDs as well; a job that reports its end later finds no entry, and `RemoveJobID` then
  // changes nothing.
  for (const int id : _jobIDs) JobManager::Instance().CancelJob(id);
  _jobIDs.clear();
}

}  // namespace quorvel
