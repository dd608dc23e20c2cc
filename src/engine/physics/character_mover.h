#pragma once

#include "engine/physics/capsule_walk.h"
#include "engine/physics/collider.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// An upright capsule that is moved by hand: it slides along colliders and climbs steps and slopes.
class CharacterMover : public PrimitiveVolume {
 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius) { Reshape(_radius, radius); }
  /// From end to end.
  float Height() const { return _height; }
  void SetHeight(float height) { Reshape(_height, height); }

  /// Moves the object as far as it can go and answers the `BlockedSides` bits. There is no gravity but what `motion`
  /// holds. A mover that is not live stays where it is.
  int Move(Vec3 motion);
  /// What the last move answered.
  int Blocked() const { return _blocked; }
  bool IsGrounded() const { return _blocked & kBlockedBelow; }
  /// How far the last move really went, over that frame's length.
  Vec3 Velocity() const { return _velocity; }

  RoundedBox WorldShape() const override;

  /// The steepest ground that it walks up, in degrees.
  float slopeLimit = 45;
  float stepHeight = 0.3f;
  /// The gap that it keeps from everything.
  float skinWidth = 0.08f;
  /// Whether other characters and bodies bump into it. Its own moves are blocked either way.
  bool blocksOthers = true;

 private:
  float _radius = 0.5f;
  float _height = 2;
  int _blocked = kBlockedNowhere;
  Vec3 _velocity;
};

void DescribeCharacterMover(reflect::Registry& types);

}  // namespace quorvel
