/*
 * Fades the weights of a head goal and a left hand goal, and gives the animator their positions in
 * its IK pass. `Init` supplies the bones, and both positions are worked out from `LeftHandTarget`.
 * Each weight is given its target first and read afterwards, because it is the reading that
 * advances it.
 */
#include "animation/ik_helper.h"

#include "engine/animation/state_animator.h"
#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace quorvel {

void TimeLerpValue::SetValue(float target, float speed) {
  _target = target;
  // The sign comes from the value as last read. Setting the same target in every pass therefore
  // keeps a fade going, and a target already reached gives 0.
  _speed = target == _current ? 0 : std::copysign(speed, target - _current);
}

float TimeLerpValue::Value() {
  const float now = Time::RealTime();
  // A read moves the value by the time since the previous read: at speed 2, a gap of 0.1 seconds
  // takes it from 0 to 0.2. Speed 0 goes straight to the target.
  _current = _speed == 0 ? _target : MoveTowards(_current, _target, std::abs(_speed) * (now - _lastTime));
  if (_current == _target) _speed = 0;
  _lastTime = now;
  return _current;
}

void IKHelper::OnCreate() { _animaor = GetComponent<StateAnimator>(); }

void IKHelper::Init(const BoneLookup& findBone) {
  _headRoot = findBone(HEAD_ROOT_NAME);
  _leftArm = findBone(LEFT_ARM_NAME);
}

std::optional<Vec3> IKHelper::GetLookAtPos() const {
  if (!_leftHandTarget) return std::nullopt;
  Vec3 point = _leftHandTarget->Position();
  if (_headRoot) point.y = _headRoot->Position().y;
  return point;
}

std::optional<Vec3> IKHelper::GetLeftHandPos() const {
  if (!_leftHandTarget) return std::nullopt;
  return GuardedOr(std::nullopt, [&]() -> std::optional<Vec3> {
    const Vec3 shoulder = _leftArm->Position();
    const Vec3 forward = GetTransform()->Forward();
    Vec3 direction = _leftHandTarget->Position() - shoulder;
    if (Angle(forward, direction) > ARM_IK_DEGREE) {
      // A target 50 degrees off is brought to the edge of the cone, 30 degrees from forward on the
      // target's side.
      direction = AngleAxis(ARM_IK_DEGREE, Cross(forward, direction)) * forward;
    }
    // Only the direction of the target counts: one that is 3 units away still gives a point 1 unit
    // from the shoulder.
    return shoulder + Normalized(direction) * ARM_LENGTH;
  });
}

void IKHelper::OnAnimatorIK(int layer) {
  if (layer != 0 || !_animaor) return;
  if (HEAD_IK_ENABLE) {
    const std::optional<Vec3> point = GetLookAtPos();
    _lookAtIKWeight.SetValue(point ? 1 : 0, IK_WEIGHT_SPEED);
    LookGoal& look = _animaor->Look();
    look.weight = _lookAtIKWeight.Value();
    look.bodyWeight = kBodyWeight;
    look.headWeight = kHeadWeight;
    // Without a point the goal's last position is left alone, so that the head eases back while
    // the weight falls to 0.
    if (point) look.position = *point;
  }
  if (LEFT_HAND_IK_ENABE) {
    // This weight follows the switch and not the target, so the hand keeps tracking the target
    // while it fades out.
    _leftHandIKWeight.SetValue(leftHandIKEnable ? 1 : 0, IK_WEIGHT_SPEED);
    LimbGoal& hand = _animaor->Goal(Limb::LeftHand);
    hand.positionWeight = _leftHandIKWeight.Value();
    hand.rotationWeight = 0;
    if (const std::optional<Vec3> point = GetLeftHandPos()) hand.position = *point;
  }
}

void IKHelper::OnDrawGizmos() {
  if (!drawGizmos) return;
  const ScopeExit restore([color = Gizmos::CurrentColor()] { Gizmos::SetCurrentColor(color); });
  if (const std::optional<Vec3> point = GetLookAtPos()) {
    Gizmos::SetCurrentColor(kGreen);
    Gizmos::Sphere(*point, 0.1f);
    Gizmos::Line((_headRoot ? _headRoot : GetTransform())->Position(), *point);
  }
  if (const std::optional<Vec3> hand = GetLeftHandPos()) DrawReach(*hand);
}

void IKHelper::DrawReach(Vec3 hand) const {
  constexpr float kRimStep = 20;
  const Vec3 shoulder = _leftArm->Position();
  const Vec3 forward = GetTransform()->Forward();
  // At distance 1 the rim's radius is tan(30 degrees), about 0.58, which draws the same cone that
  // `GetLeftHandPos` clamps to.
  const Vec3 spoke = GetTransform()->Up() * (ARM_LENGTH * std::tan(ARM_IK_DEGREE * kDegToRad));
  const auto rim = [&](float angle) { return shoulder + forward * ARM_LENGTH + AngleAxis(angle, forward) * spoke; };

  Gizmos::SetCurrentColor(kYellow);
  Gizmos::Line(shoulder, hand);
  Gizmos::Line(shoulder, shoulder + forward * (2 * ARM_LENGTH));
  // Makes 18 steps; the last one joins 340 to 360 degrees and closes the rim.
  for (float angle = 0; angle < 360; angle += kRimStep) {
    Gizmos::Line(shoulder, rim(angle));
    Gizmos::Line(rim(angle), rim(angle + kRimStep));
  }
}

void DescribeIKHelper(reflect::Registry& types) {
  types.Class<IKHelper, Component>("IKHelper")
      .Field("HEAD_IK_ENABLE", &IKHelper::HEAD_IK_ENABLE)
      .Field("LEFT_HAND_IK_ENABE", &IKHelper::LEFT_HAND_IK_ENABE)
      .Field("drawGizmos", &IKHelper::drawGizmos)
      .Field("leftHandIKEnable", &IKHelper::leftHandIKEnable)
      .Property("LookAtTarget", &IKHelper::LookAtTarget, &IKHelper::SetLookAtTarget)
      .Property("LeftHandTarget", &IKHelper::LeftHandTarget, &IKHelper::SetLeftHandTarget);
}

}  // namespace quorvel
