/*
 * Draws many instances of one mesh and material as a single combined mesh. Adding, moving, hiding
 * or removing an instance changes a slot of the shared geometry at once and records how soon the
 * vertices must follow. The late-frame step turns the requests of a frame into one build, on a job
 * or on the spot, and then copies finished results into the rendered mesh. Init has to succeed
 * before slots can be taken, and Final leaves the object ready for another Init.
 */
#include "scene/batching/dynamic_mesh.h"

#include "core/instance_creator.h"
#include "engine/base/log.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/job_manager.h"
#include "scene/batching/batch_geometry.h"

namespace quorvel {
namespace {

using State = BatchGeometry::EMeshState;

class JobBuildDynamicMesh final : public Job {
 public:
  JobBuildDynamicMesh(Handle<DynamicMesh> batch, Ref<BatchGeometry> geometry)
      : _batch(batch), _geometry(std::move(geometry)) {}

 private:
  void DoExecute() override { _geometry->Build(); }
  void OnJobDone(Job&) override {
    if (_batch) _batch->RemoveJobID(ID());
  }

  Handle<DynamicMesh> _batch;
  Ref<BatchGeometry> _geometry;
};

}  // namespace

Handle<DynamicMesh> DynamicMesh::CreateDynamicMesh() { return InstanceCreator::New()->AddComponent<DynamicMesh>(); }

void DynamicMesh::DestoryDynamicMesh(const Handle<DynamicMesh>& batch) {
  if (batch) InstanceCreator::Destroy(batch->GetSceneObject());
}

// The division rounds down, so a mesh with more than half of MAX_VERTICES gets one slot. A mesh
// above the limit, or one without vertices, still gets one.
int DynamicMesh::GetMaxMesh(int vertexCount) { return vertexCount > 0 ? std::max(MAX_VERTICES / vertexCount, 1) : 1; }

bool DynamicMesh::Init(const Ref<Mesh>& mesh, const Ref<Material>& material) {
  if (!mesh || !mesh->IsReadable() || !material) {
    Log::Warning("DynamicMesh::Init faild");
    return false;
  }
  // Comes after the checks, so a refused Init leaves the earlier contents as they were.
  Final();
  _seedMesh = mesh;
  _seedMaterial = material;
  _geometry = MakeRef<BatchGeometry>(*mesh, GetMaxMesh(mesh->VertexCount()));

  if (!_meshRenderer) _meshRenderer = GetSceneObject()->AddComponent<MeshRenderer>();
  if (!_combinedMesh) _combinedMesh = MakeRef<Mesh>();
  _combinedMesh->SetName(Name());
  _meshRenderer->SetSharedMesh(_combinedMesh);
  _meshRenderer->SetSharedMaterial(material->Copy());
  // SetShadow in the manager can only add to these two, so a reused batch loses its former
  // settings here.
  _meshRenderer->shadowCasting = ShadowCasting::Off;
  _meshRenderer->receivesShadows = false;
  return true;
}

void DynamicMesh::Final() {
  CancelJobs();
  // OnLateFrame returns early without geometry, so a request left here would carry over to the
  // next Init.
  _needBuild = Pending::Nothing;
  _geometry = nullptr;
  _seedMesh = nullptr;
  _seedMaterial = nullptr;
  if (_combinedMesh) _combinedMesh->Clear();
}

bool DynamicMesh::CanCombine(const Ref<Mesh>& mesh, const Ref<Material>& material) const {
  return mesh && material && mesh == _seedMesh && material == _seedMaterial && mesh->IsReadable() &&
         _geometry->Find(State::Unuse) >= 0;
}

int DynamicMesh::AddMesh(const Mat4& matrix) {
  const int index = _geometry ? _geometry->Find(State::Unuse) : -1;
  if (index < 0) return -1;
  // The matrix goes in first: a build that reads the slots between the two calls then can't show
  // the instance at an old place.
  _geometry->SetMatrix(index, matrix);
  _geometry->SetState(index, State::Visible);
  Request(Pending::InBackground);
  return index;
}

void DynamicMesh::UpdateMesh(int index, const Mat4& matrix) {
  if (!IsUsing(index)) return;
  _geometry->SetMatrix(index, matrix);
  Request(Pending::InBackground);
}

void DynamicMesh::RemoveMesh(int index) {
  if (!IsUsing(index)) return;
  _geometry->SetState(index, State::Unuse);
  Request(Pending::AtOnce);
}

void DynamicMesh::SetVisible(int index, bool visible) {
  if (!IsUsing(index)) return;
  _geometry->SetState(index, visible ? State::Visible : State::Unvisible);
  Request(Pending::AtOnce);
}

bool DynamicMesh::IsUsing(int index) const { return _geometry && _geometry->IsUsing(index); }

// Hidden instances count, so a batch with nothing on show still keeps their slots.
bool DynamicMesh::IsEmpty() const {
  return !_geometry || (_geometry->Find(State::Visible) < 0 && _geometry->Find(State::Unvisible) < 0);
}

// Keeps the most urgent request of the frame: an add after a removal doesn't push the removal back
// to a background job. This relies on Pending being ordered by urgency.
void DynamicMesh::Request(Pending urgency) { _needBuild = std::max(_needBuild, urgency); }

void DynamicMesh::OnLateFrame() {
  if (!_geometry) return;
  const Pending pending = std::exchange(_needBuild, Pending::Nothing);
  if (pending == Pending::InBackground && JOB_ENABLE) {
    // The new job does the work of any that still waits, and batches that move all the time must not flood the queue.
    CancelJobs();
    const Ref<Job> job = MakeRef<JobBuildDynamicMesh>(this, _geometry);
    _jobIDs.push_back(job->ID());
    JobManager::Instance().AddJob(job);
  } else if (pending != Pending::Nothing) {
    _geometry->Build();
  }
  // Asked in each frame, because a job may finish in a later frame than the one that queued it.
  if (_geometry->HasNews()) RebuildMesh();
}

void DynamicMesh::RebuildMesh() {
  if (!_geometry) return;
  Guarded([&] {
    _geometry->ApplyTo(*_combinedMesh);
    _meshRenderer->SetEnabled(_geometry->Find(State::Visible) >= 0);
  });
}

void DynamicMesh::CancelJobs() {
  for (const int id : _jobIDs) JobManager::Instance().CancelJob(id);
  _jobIDs.clear();
}

}  // namespace quorvel
