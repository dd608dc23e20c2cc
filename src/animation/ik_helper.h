#pragma once

#include <optional>
#include <string_view>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class StateAnimator;

/// A value that moves towards its target in real time, each time that it is read.
class TimeLerpValue {
 public:
  /// `speed` is in units per second.
  void SetValue(float target, float speed);
  float Value();

 private:
  float _current = 0;
  float _target = 0;
  /// Signed; 0 at rest.
  float _speed = 0;
  float _lastTime = 0;
};

/// On a humanoid's animator: makes the left hand reach for a target, and may turn the head to it.
class IKHelper : public Component {
 public:
  using BoneLookup = Callback<Handle<Transform>(std::string_view boneName)>;

  static constexpr float IK_WEIGHT_SPEED = 2;
  static constexpr std::string_view HEAD_ROOT_NAME = "Bip001 Head";
  static constexpr std::string_view LEFT_ARM_NAME = "Bip001 L UpperArm";
  /// The half angle of the cone before the body that the hand stays in.
  static constexpr float ARM_IK_DEGREE = 30;
  static constexpr float ARM_LENGTH = 1;

  /// Finds the head and the arm through the model's bone lookup.
  void Init(const BoneLookup& findBone);
  void Final() { _leftHandTarget.Reset(); }

  /// The target at the height of the head. Both are none without a `LeftHandTarget`.
  std::optional<Vec3> GetLookAtPos() const;
  std::optional<Vec3> GetLeftHandPos() const;

  void OnAnimatorIK(int layer) override;

  bool HEAD_IK_ENABLE = false;
  bool LEFT_HAND_IK_ENABE = true;
  bool drawGizmos = false;
  /// Whether the hand should reach now.
  bool leftHandIKEnable = false;
  /// Kept for the scripts; the head looks at `LeftHandTarget`.
  const Handle<Transform>& LookAtTarget() const { return _lookAtTarget; }
  void SetLookAtTarget(const Handle<Transform>& target) { _lookAtTarget = target; }
  /// What the hand reaches for and the head looks at.
  const Handle<Transform>& LeftHandTarget() const { return _leftHandTarget; }
  void SetLeftHandTarget(const Handle<Transform>& target) { _leftHandTarget = target; }

 protected:
  void OnCreate() override;

 private:
  static constexpr float kBodyWeight = 0.25f;
  static constexpr float kHeadWeight = 1;

  void OnDrawGizmos() override;
  void DrawReach(Vec3 hand) const;

  Handle<StateAnimator> _animaor;
  Handle<Transform> _headRoot;
  Handle<Transform> _leftArm;
  TimeLerpValue _lookAtIKWeight;
  Handle<Transform> _lookAtTarget;
  Handle<Transform> _leftHandTarget;
  TimeLerpValue _leftHandIKWeight;
};

void DescribeIKHelper(reflect::Registry& types);

}  // namespace quorvel
