#pragma once

#include "engine/reflect/forward.h"
#include "engine/render/scene/renderer.h"

namespace quorvel {

/// Draws a mesh where its object is.
class MeshRenderer : public Renderer {
 public:
  const Ref<Mesh>& SharedMesh() const { return _mesh; }
  void SetSharedMesh(Ref<Mesh> mesh);
  /// The first use replaces the shared mesh by a copy, or a new empty one, that only this renderer has.
  Ref<Mesh> OwnMesh();

  Bounds WorldBounds() override;
  RenderGeometry GeometryFor(const Camera& camera) override;

 private:
  Ref<Mesh> _mesh;
  Weak<Mesh> _ownMesh;
  Bounds _bounds;
  uint64_t _meshVersion = 0;
  uint32_t _poseVersion = 0;
};

void DescribeMeshRenderer(reflect::Registry& types);

}  // namespace quorvel
