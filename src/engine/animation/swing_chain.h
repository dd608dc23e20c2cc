#pragma once

#include "engine/animation/poser.h"
#include "engine/base/math/curve.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// A sphere or capsule that swinging bones keep out of, or inside.
class SwingObstacle : public Component {
 public:
  /// Where a ball of `ballRadius` at `position` must go to obey this obstacle.
  Vec3 Constrain(Vec3 position, float ballRadius) const;

  Vec3 center;
  float radius = 0.5f;
  /// From end to end; up to twice the radius, it is a sphere.
  float height = 0;
  /// 0, 1 or 2 for the object's x, y or z.
  int axis = 0;
  bool keepsInside = false;
};

/// A setting that may vary from the chain's root (0) to its farthest tip (1).
struct AlongChain {
  float value = 0;
  /// Multiplies the value, when it has keys.
  Curve profile;

  float At(float place) const { return profile.keys.empty() ? value : value * profile.Evaluate(place); }
};

/// Lets the bones below `root` trail and spring back (hair, cloth, tails), on top of their animation.
/// The chain is built when it first swings and when `root` changes; call `Rebuild` after changing its shape or a
/// setting that varies along it.
class SwingChain : public Component {
 public:
  void Rebuild();

  /// For the engine: as a frame begins the last swing is taken off the bones, and after the late callbacks they swing.
  static void RestAll();
  static void SwingAll();

  Handle<Transform> root;
  /// Bones that are left out, with all below them.
  std::vector<Handle<Transform>> exclusions;
  std::vector<Handle<SwingObstacle>> obstacles;
  /// Steps a second; 0 or less steps once in each frame.
  float stepRate = 60;
  PoseClock clock = PoseClock::Frame;

  /// These four run from 0 to 1. The share of a bone's speed that is lost in a step.
  AlongChain damping{0.1f};
  /// How hard a bone is pulled back to its animated place.
  AlongChain elasticity{0.1f};
  /// How near to that place it is held.
  AlongChain stiffness{0.1f};
  /// How much of the object's own movement it follows without trailing.
  AlongChain carry;
  AlongChain radius;

  /// Adds a tip beyond each last bone: this share of that bone's length, or else `tipOffset` in the object's space.
  float tipLength = 0;
  Vec3 tipOffset;
  /// In units for each step squared. Gravity acts only as far as the root has turned from its rest; the force always.
  Vec3 gravity;
  Vec3 force;
  /// 1, 2 or 3 keeps each bone in the plane across its parent's x, y or z; 0 leaves it free.
  int frozenAxis = 0;

  /// Whether it rests beyond `restDistance` from `viewer`, or from the main camera without one.
  bool restsWhenFar = false;
  Handle<Transform> viewer;
  float restDistance = 20;
  /// The model that it belongs to: it rests while this is inactive, and distance is measured from here.
  Handle<Transform> detailParent;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Joint {
    /// None for an added tip.
    Handle<Transform> bone;
    int parent = -1;
    int childCount = 0;
    /// The local pose without the swing; for a tip, its place in the last bone's space.
    Vec3 restPosition;
    Quat restRotation;
    float distanceFromRoot = 0;
    float damping = 0, elasticity = 0, stiffness = 0, carry = 0, radius = 0;
    Vec3 position, lastPosition, animatedOffset, frozenNormal;
  };

  void AddJoints(Transform& bone, int parent);
  void Rest();
  void Swing();
  bool ShouldRest() const;
  void ReadAnimatedPose();
  int StepsDue();
  void Integrate(Vec3 objectMove, float scale);
  void Constrain(bool springs, float scale);
  void WriteBones();

  std::vector<Joint> _joints;
  Handle<Transform> _builtRoot;
  Vec3 _restGravity;
  Vec3 _lastObjectPosition;
  float _owedSeconds = 0;
  bool _isSwinging = false;
  bool _areBonesSwung = false;
  bool _isListed = false;
};

void DescribeSwingChain(reflect::Registry& types);

}  // namespace quorvel
