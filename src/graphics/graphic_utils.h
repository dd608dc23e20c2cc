#pragma once

#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"
#include "foundation/containers/list_cache.h"

namespace quorvel {

class PropertyBlock;

/// Scratch lists for building meshes on the main thread. Clear them first: they hold whatever the last user left.
struct MeshDataCache {
  static MeshDataCache& Get();
  void Clear();

  std::vector<Vec3> VerticeCache;
  std::vector<Vec2> UvCache;
  std::vector<Vec3> NormalCache;
  std::vector<Vec4> TangentCache;
  std::vector<Color> ColorCache;
  std::vector<int32_t> TrianglesCache;
  std::vector<int32_t> TrianglesCache0, TrianglesCache1, TrianglesCache2, TrianglesCache3;
  std::vector<int32_t> IntCache;
  std::vector<Vec4> Vector4Cache0, Vector4Cache1;
  CacheList<Vec3> V3List, V3List1;
  CacheList<Vec4> V4List, V4List1, V4List2;
};

struct GraphicUtils {
  /// The shared working block. It carries nothing from one use to the next.
  static PropertyBlock& MaterialPropertyBlock();
};

}  // namespace quorvel
