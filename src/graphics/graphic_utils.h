#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace quorvel {

class PropertyBlock;
class Transform;

struct TransformUtil {
  /// Faces along `direction` without its vertical part. False, and no rotation, when nothing is left of it.
  static bool ToRotationH(Vec3 direction, Quat& rotation);
  /// False, and no rotation, when either vector is zero.
  static bool ToRotation(Vec3 direction, Vec3 up, Quat& rotation);
  /// The signed angle, in degrees, of a rotation about the vertical axis.
  static float GetAngleH(Quat rotation);
  /// `destination` takes the parent and the pose.
  static void CopyTransform(const Transform& source, Transform& destination);
};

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
