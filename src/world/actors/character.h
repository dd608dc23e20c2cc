#pragma once

#include "engine/reflect/forward.h"
#include "engine/scene/transform.h"
#include "foundation/values/timer.h"
#include "world/actors/actor.h"

namespace quorvel {

class CharacterMover;
class PhysicsBody;

/// An actor that collides: a capsule with gravity and timed moves, or for a while a free rigid body.
class Character final : public Actor {
 public:
  Character();

  void Tick(float deltaTime) override;

  Handle<CharacterMover> Controller() const { return _controller; }
  Handle<PhysicsBody> Rigidbody() const { return _rigidbody; }
  /// The capsule's centre relative to the node.
  Vec3 PhysicsCenter() const;
  void SetPhysicsCenter(Vec3 center);
  /// What blocked the last move: 1 the sides, 2 above, 4 below.
  int LastCollisionFlags() const { return _lastCollisionFlags; }
  bool IsGrounded() const;
  /// 0 when the stage cannot tell.
  float HeightFromGround() const;

  /// These two end any timed move and any fall.
  void SetPosition(float x, float y, float z, Space space = Space::World);
  void TranslateTo(float x, float y, float z, float time);
  void ResetPhysicsMoveTimer();

  void PhysicsMove(Vec3 motion);
  /// Moves at that velocity for `time` seconds, counted in whole milliseconds for each tick; with no time, by that
  /// much at once.
  void PhysicsMove(float x, float y, float z, float time);
  void SetPhysics(float height, float radius, float centerX, float centerY, float centerZ, float stepOffset,
                  float slopeLimit, float skinWidth);

  /// The body stays upright and at its height; the capsule is off meanwhile.
  void SetRigidbodyEnable(bool enable);
  void RigidbodyMove(float x, float y, float z);
  void RigidbodyRotate(float x, float y, float z, float w);

  bool HasGravity = true;
  float Gravity = -9.81f;
  /// Positive is up; setting it so starts a jump.
  float VerticalSpeed = 0;

 private:
  void _DoDispose() override;
  bool IsCharacter() const override { return true; }
  Vec3 GetShadowCasterPosition() const override;
  void Fall(float deltaTime);

  Handle<CharacterMover> _controller;
  Handle<PhysicsBody> _rigidbody;
  bool _needCalculateGravity = false;
  int _lastCollisionFlags = 0;
  Vec3 _physicsMoveVelocity;
  Counter _physicsMoveTimer;
};

void DescribeCharacter(reflect::Registry& types);

}  // namespace quorvel
