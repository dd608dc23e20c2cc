#pragma once

#include "engine/base/math/math.h"
#include "engine/scene/transform.h"

namespace quorvel {

struct TransformUtil {
  /// Compared in double precision.
  static constexpr double kMinSqrLength = 1e-9;

  /// The look rotation. False, with no rotation, when either vector has no length.
  static bool ToRotation(Vec3 dir, Vec3 up, Quat& rotation) {
    const bool hasLength =
        static_cast<double>(SqrLength(dir)) > kMinSqrLength && static_cast<double>(SqrLength(up)) > kMinSqrLength;
    rotation = hasLength ? LookRotation(dir, up) : kNoRotation;
    return hasLength;
  }

  /// The same for `dir` without its height.
  static bool ToRotationH(Vec3 dir, Quat& rotation) { return ToRotation({dir.x, 0, dir.z}, kUp, rotation); }

  /// The rotation's angle times the height of its axis: for a turn about the vertical axis, its signed degrees.
  static float GetAngleH(Quat rotation) {
    const float halfSine = Length(Vec3(rotation.x, rotation.y, rotation.z));
    return halfSine > 0 ? 2 * std::atan2(halfSine, rotation.w) * kRadToDeg * rotation.y / halfSine : 0;
  }

  /// `destination` takes the parent and the pose.
  static void CopyTransform(const Transform& source, Transform& destination) {
    destination.SetParent(source.Parent());
    destination.SetLocalPose(source.LocalPosition(), source.LocalRotation(), source.LocalScale());
  }
};

}  // namespace quorvel
