/*
 * Draws one mesh at its object's pose and caches the world bounds that follow from the two. The
 * mesh is shared until OwnMesh swaps in a private copy.
 */
#include "engine/render/scene/mesh_renderer.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"

namespace quorvel {

void MeshRenderer::SetSharedMesh(Ref<Mesh> mesh) { _mesh = std::move(mesh); }

Ref<Mesh> MeshRenderer::OwnMesh() {
  // Once another mesh has been set, the two differ and a new copy is made. Without any mesh both
  // may be null, so _mesh is tested first and an empty one is made.
  if (_mesh && _ownMesh == _mesh) return _mesh;
  const Ref<Mesh> own = MakeRef<Mesh>();
  if (_mesh) {
    own->CopyFrom(*_mesh);
    own->SetName(_mesh->Name() + " (Instance)");
  }
  _ownMesh = _mesh = own;
  return own;
}

Bounds MeshRenderer::WorldBounds() {
  const Transform& pose = Pose();
  const Mesh* mesh = _mesh.Get();
  const uint64_t meshVersion = mesh ? mesh->Version() : 0;
  // Recomputed only when a version number moves; having no mesh counts as version 0.
  if (_meshVersion != meshVersion || _poseVersion != pose.PoseVersion()) {
    _meshVersion = meshVersion;
    _poseVersion = pose.PoseVersion();
    _bounds = (mesh ? mesh->LocalBounds() : Bounds()).Transformed(pose.LocalToWorld());
  }
  return _bounds;
}

RenderGeometry MeshRenderer::GeometryFor(const Camera&) { return {_mesh.Get(), Pose().LocalToWorld()}; }

void DescribeMeshRenderer(reflect::Registry& types) {
  types.Class<MeshRenderer, Renderer>("MeshRenderer")
      .Property("SharedMesh", &MeshRenderer::SharedMesh, &MeshRenderer::SetSharedMesh, reflect::kStored)
      .Property("OwnMesh", &MeshRenderer::OwnMesh);
}

}  // namespace quorvel
