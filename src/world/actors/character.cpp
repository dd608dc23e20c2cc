/*
 * Moves an actor through the world in one of two modes: a capsule controller driven by velocity
 * and gravity, or a rigid body that takes over while it is enabled. A tick spends the timed move
 * first and gravity second, and both go through PhysicsMove, whose collision flags decide whether
 * gravity has to run again. Placing the node directly, with SetPosition or TranslateTo, clears
 * this motion state so that an earlier move or fall does not carry on from the new place.
 */
#include "world/actors/character.h"

#include "core/game_hooks.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/scene_object.h"
#include "foundation/helpers/physics.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

// The move timer counts whole milliseconds, so 0.25 seconds becomes 250.
int WholeMilliseconds(float seconds) { return ToInt(seconds * 1000.0f); }

}  // namespace

// A pooled node may already carry a controller, so its enabled flag and its shape are set again
// here.
Character::Character() : _controller(ProtectedInstance()->GetOrAddComponent<CharacterMover>()) {
  _controller->SetEnabled(true);
  _controller->blocksOthers = true;
  SetPhysics(2, 0.5f, 0, 0, 0, 0.5f, 45, _controller->skinWidth);
}

void Character::_DoDispose() {
  // The pooled node goes on to other entities, which must find neither a rigid body nor a disabled controller.
  SetRigidbodyEnable(false);
  _controller = nullptr;
  Actor::_DoDispose();
}

void Character::Tick(float deltaTime) {
  Actor::Tick(deltaTime);
  if (!_controller) return;
  if (_physicsMoveTimer.IsNotExceed()) {
    _physicsMoveTimer.Increase(WholeMilliseconds(deltaTime));
    // The timer is tested before it is increased, so the tick that uses it up still moves for its
    // whole deltaTime.
    PhysicsMove(_physicsMoveVelocity * deltaTime);
  }
  // The second condition lets a jump start from the ground, where the last move has left
  // _needCalculateGravity false.
  if (HasGravity && (_needCalculateGravity || VerticalSpeed > 0)) Fall(deltaTime);
}

void Character::Fall(float deltaTime) {
  // No time is no move, and the ground under the last one would cancel a jump that has not begun.
  if (deltaTime <= 0) return;
  // Speed changes before the move uses it: 5 with a gravity of -9.81 over 0.1 seconds becomes
  // 4.019, a rise of 0.4019.
  VerticalSpeed += Gravity * deltaTime;
  PhysicsMove({0, VerticalSpeed * deltaTime, 0});
  if (!IsGrounded()) return;
  VerticalSpeed = 0;
  _needCalculateGravity = false;
}

bool Character::IsGrounded() const { return _controller && _controller->IsGrounded(); }

float Character::HeightFromGround() const {
  const auto& groundHeight = GameFunction::Instance().funGetTerrainHeightSmooth;
  if (!groundHeight || GameQuery::StageID() < 0) return 0;
  const Vec3 position = GetPosition();
  return position.y - groundHeight(position.x, position.z);
}

void Character::SetPosition(float x, float y, float z, Space space) {
  _node->SetPosition(Vec3{x, y, z}, space);
  ResetPhysicsMoveTimer();
}

void Character::TranslateTo(float x, float y, float z, float time) {
  _node->TranslateTo(Vec3{x, y, z}, time);
  ResetPhysicsMoveTimer();
}

void Character::ResetPhysicsMoveTimer() {
  _needCalculateGravity = false;
  VerticalSpeed = 0;
  _physicsMoveVelocity = kZero;
  _physicsMoveTimer.Exceed();
}

void Character::PhysicsMove(Vec3 motion) {
  // Written as a negation so that a NaN motion is turned away along with a zero one; both keep the
  // last flags.
  if (!(SqrLength(motion) > 0)) return;
  _lastCollisionFlags = _controller->Move(motion);
  // Walking off a ledge starts a fall here: flags 1 turn gravity on, flags 5 contain 4 and turn it
  // off.
  _needCalculateGravity = !(_lastCollisionFlags & kBlockedBelow);
}

void Character::PhysicsMove(float x, float y, float z, float time) {
  if (time > 0) {
    _physicsMoveVelocity = {x, y, z};
    _physicsMoveTimer.Redefine(WholeMilliseconds(time));
  } else {
    PhysicsMove({x, y, z});
  }
  _node->StopPositionLerp();
}

Vec3 Character::PhysicsCenter() const { return _controller->Center(); }

void Character::SetPhysicsCenter(Vec3 center) { _controller->SetCenter(center); }

void Character::SetPhysics(float height, float radius, float centerX, float centerY, float centerZ, float stepOffset,
                           float slopeLimit, float skinWidth) {
  _controller->SetHeight(height);
  _controller->SetRadius(radius);
  _controller->SetCenter({centerX, centerY, centerZ});
  _controller->stepHeight = stepOffset;
  _controller->slopeLimit = slopeLimit;
  _controller->skinWidth = skinWidth;
}

void Character::SetRigidbodyEnable(bool enable) {
  if (!_controller) return;
  if (!enable) {
    // At once, as the node may serve another entity within this frame.
    DestroyNow(std::exchange(_rigidbody, nullptr));
  } else {
    if (!_rigidbody) {
      _rigidbody = ProtectedInstance()->AddComponent<PhysicsBody>();
      _rigidbody->usesGravity = false;
      _rigidbody->angularDrag = 0;
      _rigidbody->frozenAxes = kFreezeMoveY | kFreezeTurnX | kFreezeTurnZ;
    }
    _node->StopPositionLerp();
  }
  _controller->SetEnabled(!enable);
}

void Character::RigidbodyMove(float x, float y, float z) {
  if (_rigidbody) _rigidbody->MoveTo({x, y, z});
}

void Character::RigidbodyRotate(float x, float y, float z, float w) {
  if (_rigidbody) _rigidbody->TurnTo(MakeQuat(x, y, z, w));
}

Vec3 Character::GetShadowCasterPosition() const {
  const Vec3 position = GetPosition();
  const Vec3 center = _controller ? _controller->Center() : kZero;
  Vec3 ground;
  // The ray runs from the capsule's centre down to the node's own height, so a centre at or below
  // the node leaves nothing to search.
  const bool isHit = center.y > 0 &&
                     Physics::Raycast(position + center, -kUp, center.y, HIT_INTERACTOR, TriggerPolicy::Ignore, ground);
  return isHit ? ground : position;
}

}  // namespace quorvel
