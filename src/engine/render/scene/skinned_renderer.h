#pragma once

#include <optional>

#include "engine/reflect/forward.h"
#include "engine/render/scene/renderer.h"

namespace quorvel {

class Transform;

/// Draws a mesh bent by bones: bone n carries bind pose n. The vertices of a missing bone follow the object.
class SkinnedRenderer : public Renderer {
 public:
  /// More bones than this are bent on the processor.
  static constexpr size_t kMaxDeviceBones = 256;

  const Ref<Mesh>& SharedMesh() const { return _mesh; }
  void SetSharedMesh(Ref<Mesh> mesh) { _mesh = std::move(mesh); }

  /// In the root bone's space, or the object's without one. Until it is set, it is the mesh's bounds with room to move.
  Bounds LocalBounds() const;
  void SetLocalBounds(const Bounds& bounds) { fixedBounds = bounds; }

  /// Writes the current pose to `into`, in the object's space.
  void Bake(Mesh& into);

  Bounds WorldBounds() override;
  RenderGeometry GeometryFor(const Camera& camera) override;

  std::vector<Handle<Transform>> bones;
  Handle<Transform> rootBone;
  /// What `SetLocalBounds` was given.
  std::optional<Bounds> fixedBounds;
  /// Takes the bounds from the bones in every frame, so that no pose is culled wrongly.
  bool boundsFollowBones = false;

 private:
  bool IsSkinned() const;
  void UpdatePalette();

  Ref<Mesh> _mesh;
  Ref<Mesh> _baked;
  std::vector<Mat4> _palette;
};

void DescribeSkinnedRenderer(reflect::Registry& types);

}  // namespace quorvel
