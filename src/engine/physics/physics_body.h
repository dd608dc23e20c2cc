#pragma once

#include <optional>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

/// Bits of `PhysicsBody::frozenAxes`, about the world's axes.
enum FrozenAxes : int {
  kFreezeNothing = 0,
  kFreezeMoveX = 2,
  kFreezeMoveY = 4,
  kFreezeMoveZ = 8,
  kFreezeTurnX = 16,
  kFreezeTurnY = 32,
  kFreezeTurnZ = 64,
  kFreezeMove = 14,
  kFreezeTurn = 112,
  kFreezeAll = 126
};

/// Hands its object to the simulation, shaped as the solid colliders on and below it, with its mass centred on the
/// object's origin. Every fixed step reads the fields and the transform, and writes the pose and velocities back.
class PhysicsBody : public Component {
 public:
  /// Puts the body there in the next fixed step; what it then overlaps pushes it back.
  void MoveTo(Vec3 position) { _nextPosition = position; }
  void TurnTo(Quat rotation) { _nextRotation = rotation; }

  float mass = 1;
  /// The share of the velocity that is lost in a second.
  float drag = 0;
  float angularDrag = 0.05f;
  bool usesGravity = true;
  /// A kinematic body pushes others and sets off triggers, but only goes where it is put.
  bool isKinematic = false;
  /// `FrozenAxes` bits. A frozen body still reports contacts.
  int frozenAxes = kFreezeNothing;
  Vec3 velocity;
  /// In radians a second.
  Vec3 angularVelocity;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Dynamics;

  std::optional<Vec3> _nextPosition;
  std::optional<Quat> _nextRotation;
};

void DescribePhysicsBody(reflect::Registry& types);

}  // namespace quorvel
