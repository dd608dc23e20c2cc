/*
 * Adjusts an animated humanoid towards goals: the head and spine turn to a point, and hands and
 * feet reach for positions and rotations. Solve handles the look first, because turning the spine
 * moves the limbs that hang from it, and then bends each limb with ReachWithTwoBones. Weights are
 * cleared as they are used, so goals must be set again before each call. Bones are found by name
 * and remembered.
 */
#include "engine/animation/humanoid.h"

#include "engine/animation/rig.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

// Searches again only if the remembered bone is gone or has another name. The result is null if
// there is none.
Transform* FindBone(Handle<Transform>& known, const Transform& root, const std::string& name) {
  if (!known || known->Name() != name) known = root.FindDescendant(name);
  return known.Get();
}

void TurnInWorld(Transform& bone, Quat turn) { bone.SetRotation(turn * bone.Rotation()); }

}  // namespace

// Expects `middle` below `upper` and `end` below `middle`. The joint is placed by the law of
// cosines, then each bone is turned to meet its new end.
void ReachWithTwoBones(Transform& upper, Transform& middle, const Transform& end, Vec3 target, Vec3 bendHint) {
  const Vec3 base = upper.Position(), joint = middle.Position(), tip = end.Position();
  const float first = Distance(base, joint), second = Distance(joint, tip);
  const Vec3 heading = Normalized(target - base);
  if (first < 1e-5f || second < 1e-5f || heading == kZero) return;

  // The limb is swung round as it is, which carries the side of its bend along, and is then opened or closed.
  Vec3 side = ProjectOnPlane(FromToRotation(tip - base, heading) * (joint - base), heading);
  // An almost straight limb has no clear bend, so the hint decides; if that lies along the
  // heading, a direction across it is used.
  if (Length(side) < first * 1e-3f) side = ProjectOnPlane(bendHint, heading);
  if (Length(side) < 1e-5f) side = LookRotation(heading) * -kUp;

  // Keeps the triangle possible: with bones of 3 and 2, a target 10 away is treated as 5 away.
  const float span = Clamp(Distance(base, target), std::abs(first - second) + 1e-5f, first + second);
  // With bones of 3 and 4 and a span of 5, the joint lies 1.8 along the heading and 2.4 to the
  // side.
  const float along = (first * first - second * second + span * span) / (2 * span);
  const Vec3 newJoint =
      base + heading * along + Normalized(side) * std::sqrt(std::max(first * first - along * along, 0.0f));
  TurnInWorld(upper, FromToRotation(joint - base, newJoint - base));
  // Positions are read anew, as the first turn has moved both.
  TurnInWorld(middle, FromToRotation(end.Position() - middle.Position(), base + heading * span - middle.Position()));
}

void HumanoidIk::Solve(Transform& root, const HumanoidBones& names, Rig& rig) {
  if (look.weight > 0) SolveLook(root, names, rig);
  look.weight = 0;

  for (size_t limb = 0; limb < limbs.size(); ++limb) {
    const LimbGoal goal = limbs[limb];
    limbs[limb].positionWeight = limbs[limb].rotationWeight = 0;
    if (!(goal.positionWeight > 0 || goal.rotationWeight > 0)) continue;
    Transform* end = FindBone(_limbEnds[limb], root, names.limbEnds[limb]);
    if (!end) continue;
    Transform& middle = *end->Parent();
    // Reaching needs two bones between the root and the end. A shorter chain still gets its
    // rotation below.
    if (goal.positionWeight > 0 && &middle != &root && middle.Parent() != &root) {
      Transform& upper = *middle.Parent();
      rig.Disturb(upper);
      rig.Disturb(middle);
      // Knees bend forwards and elbows backwards.
      const Vec3 bend = limb <= static_cast<size_t>(Limb::RightFoot) ? root.Forward() : -root.Forward();
      ReachWithTwoBones(upper, middle, *end, Lerp(end->Position(), goal.position, goal.positionWeight), bend);
    }
    if (goal.rotationWeight > 0) {
      rig.Disturb(*end);
      end->SetRotation(Slerp(end->Rotation(), goal.rotation, goal.rotationWeight));
    }
  }
}

// The head is taken to face where the object does, so the clip's own head motion stays on top of the turn.
void HumanoidIk::SolveLook(Transform& root, const HumanoidBones& names, Rig& rig) {
  Transform* head = FindBone(_head, root, names.head);
  if (!head || Approximately(look.position, head->Position())) return;
  const Quat facing = root.Rotation();
  // If the target is 90 degrees aside, the limit 60 and the weight a half, the turn is 30.
  const Quat wanted = RotateTowards(facing, LookRotation(look.position - head->Position(), root.Up()), look.maxAngle);
  const Quat turn = Slerp(kNoRotation, wanted * Inverse(facing), look.weight);

  Quat bodyTurn = kNoRotation;
  if (Transform* spine = look.bodyWeight > 0 ? FindBone(_spine, root, names.spine) : nullptr) {
    bodyTurn = Slerp(kNoRotation, turn, look.bodyWeight);
    rig.Disturb(*spine);
    TurnInWorld(*spine, bodyTurn);
  }
  rig.Disturb(*head);
  // The head already follows the spine, so only the rest of the turn is left for it: with a body
  // weight of a half, 15 of those 30 degrees.
  TurnInWorld(*head, Slerp(kNoRotation, turn * Inverse(bodyTurn), look.headWeight));
}

void DescribeHumanoidBones(reflect::Registry& types) {
  types.Struct<HumanoidBones>("HumanoidBones")
      .Field("spine", &HumanoidBones::spine)
      .Field("head", &HumanoidBones::head)
      .Field("limbEnds", &HumanoidBones::limbEnds);
}

}  // namespace quorvel
