#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace quorvel {

class PropertyBlock;

/// Scratch lists for building meshes on the main thread. Clear them first: they hold whatever the last user left.
struct MeshDataCache {
  static MeshDataCache& Get();
  void Clear();

  std::vector<Vec3> VerticeCache;
  std::vector<Vec2> UvCache;
  std::vector<int32_t> TrianglesCache;
};

struct GraphicUtils {
  /// The shared working block. It carries nothing from one use to the next.
  static PropertyBlock& MaterialPropertyBlock();
};

}  // namespace quorvel
