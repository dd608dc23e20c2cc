#pragma once

#include <array>
#include <string>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Rig;
class Transform;

enum class Limb { LeftFoot, RightFoot, LeftHand, RightHand };

/// The names of the bones that inverse kinematics turns. A limb bends at the two bones above its end.
struct HumanoidBones {
  std::string spine = "Bip001 Spine";
  std::string head = "Bip001 Head";
  /// In the order of `Limb`.
  std::array<std::string, 4> limbEnds{"Bip001 L Foot", "Bip001 R Foot", "Bip001 L Hand", "Bip001 R Hand"};
};

/// Where the end of a limb should be, in world space. The weights run from 0 to 1.
struct LimbGoal {
  Vec3 position;
  Quat rotation;
  float positionWeight = 0;
  float rotationWeight = 0;
};

struct LookGoal {
  Vec3 position;
  float weight = 0;
  /// The share of the turn that the spine makes, and how much of the rest the head does.
  float bodyWeight = 0;
  float headWeight = 1;
  /// How far from the object's forward direction it will look, in degrees.
  float maxAngle = 90;
};

/// The goals of one humanoid, and the solver that meets them.
class HumanoidIk {
 public:
  /// Turns the bones below `root`, then clears the weights. A missing bone leaves its goal unmet.
  void Solve(Transform& root, const HumanoidBones& names, Rig& rig);

  std::array<LimbGoal, 4> limbs;
  LookGoal look;

 private:
  void SolveLook(Transform& root, const HumanoidBones& names, Rig& rig);

  std::array<Handle<Transform>, 4> _limbEnds;
  Handle<Transform> _spine, _head;
};

/// Turns `upper` and `middle` so that `end` comes as near to `target` as their lengths allow, keeping the side that
/// the joint bends to; a straight limb bends towards `bendHint`.
void ReachWithTwoBones(Transform& upper, Transform& middle, const Transform& end, Vec3 target, Vec3 bendHint);

void DescribeHumanoidBones(reflect::Registry& types);

}  // namespace quorvel
