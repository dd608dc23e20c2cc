#pragma once

#include <span>
#include <vector>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class Mesh;
class SkinnedRenderer;
class Transform;

struct SkinnedMerge {
  Ref<Mesh> mesh;
  std::vector<Handle<Transform>> bones;
};

/// The triangles of all the renderers' meshes as one part, weighted to their joined bone lists.
/// Throws for a renderer without a mesh.
SkinnedMerge MergeSkinnedMeshes(std::span<const Handle<SkinnedRenderer>> renderers);

}  // namespace quorvel
