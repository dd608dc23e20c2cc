#pragma once

#include <vector>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

/// Follows the mean of its targets in each late frame.
class MBObjectLinker final : public Component {
 public:
  /// Follows the living ones of `targets`, as they are now; enabling the linker calls it with `targetObjects`.
  void Init(std::vector<Handle<Transform>> targets);
  /// Sets every switch, then calls `Init(targets)`.
  void Init(bool disablePositionX_, bool disablePositionY_, bool disablePositionZ_, bool selfRotation_,
            bool disableRotationX_, bool disableRotationY_, bool disableRotationZ_, bool smooth_, float smoothFactor_,
            std::vector<Handle<Transform>> targets_);

  bool disablePositionX = false, disablePositionY = false, disablePositionZ = false;
  /// Also takes the targets' rotation. Otherwise that only turns `positionOffset`.
  bool selfRotation = false;
  bool disableRotationX = false, disableRotationY = false, disableRotationZ = false;
  bool smooth = false;
  /// The share of the way that is covered in each frame.
  float smoothFactor = 0.1f;
  Vec3 positionOffset, rotationOffset;
  std::vector<Handle<Transform>> targetObjects;

 private:
  void OnEnable() override { Init(targetObjects); }
  void OnLateFrame() override;
  void FollowRotation(Vec3 angles, const Transform* onlyTarget);

  Quat _lastTargetRotation;
  std::vector<Handle<Transform>> _validTargets;
};

/// Faces the game's camera while its renderer is seen.
class MBLookAtCamera final : public Component {
 public:
  static inline Handle<Camera> TargetCamera;

  /// The main camera if it draws that layer, else the first enabled one that does.
  static Handle<Camera> _FindCameraForLayer(int layer);

  /// Looks straight at the camera; otherwise it only yaws.
  bool is2D = false;
  Vec3 forwardAxis = kForward;

 private:
  void OnFirstFrame() override;
  void OnLateFrame() override;

  Handle<Camera> _camera;
  Quat _forwardRotation;
};

/// These, and the other components that place or turn their own object.
void DescribePoseFollowers(reflect::Registry& types);

}  // namespace quorvel
