/*
 * Moves a character's capsule among the colliders around it. `Move` gathers the solid pieces near
 * the path, lets `WalkCapsule` do the geometry on plain values, and applies the resulting travel
 * to the transform. The outcome is kept for `Blocked`, `IsGrounded` and `Velocity` until a later
 * move replaces it.
 */
#include "engine/physics/character_mover.h"

#include "engine/physics/collider_set.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

/// Without any gap, rounding would let the capsule into what it rests on.
constexpr float kThinnestSkin = 1e-3f;

struct WalkScratch {
  std::vector<ConvexPiece> pieces;
};

// The span points into one shared buffer, so it holds only until the next call; use it up before
// gathering again.
std::span<const ConvexPiece> PiecesInTheWay(const ColliderProxy& walker, const Bounds& region) {
  std::vector<ConvexPiece>& pieces = Global<WalkScratch>().pieces;
  pieces.clear();
  ColliderSet& colliders = ColliderSet::Get();
  const Transform& own = *walker.collider.GetTransform();
  colliders.ForEachIn(region, ColliderSet::kSolids, [&](const ColliderProxy& other) {
    if (!colliders.LayersCollide(walker.Layer(), other.Layer())) return;
    if (other.character && !other.character->blocksOthers) return;
    // What the character carries moves with it, and could never be left behind.
    if (!other.collider.GetTransform()->IsChildOf(own)) other.AppendPieces(region, pieces);
  });
  return pieces;
}

}  // namespace

int CharacterMover::Move(Vec3 motion) {
  const ColliderProxy* proxy = ColliderSet::ProxyOf(*this);
  // A motion that is not finite would spoil the transform. Leaving here keeps the blocked sides
  // and velocity of the previous move.
  if (!proxy || !IsFinite(motion)) return kBlockedNowhere;

  const RoundedBox shape = WorldShape();
  // The extents lie along y alone, so these are the centres of the round ends: at height 2 and
  // radius 0.5, they sit 0.5 below and above the middle.
  const Capsule capsule{shape.center - shape.extents, shape.center + shape.extents, shape.radius};
  const WalkRules rules{std::max(skinWidth, kThinnestSkin), std::max(stepHeight, 0.0f), slopeLimit};
  Bounds region = capsule.Box();
  // Leaving an overlap may carry it about a radius further than the motion does.
  region.extents += Length(motion) + rules.skin + capsule.radius;
  // A step lifts the capsule before it slides, so pieces higher than the motion itself reaches
  // count too.
  region.extents.y += rules.stepHeight;

  const WalkResult result = WalkCapsule(capsule, motion, rules, PiecesInTheWay(*proxy, region));
  if (result.travel != kZero) GetTransform()->Translate(result.travel, Space::World);
  // Taken from the real travel, pushes out of overlaps included: 0.1 in a frame of 0.02 seconds is
  // 5. A frame of no length would divide by zero.
  _velocity = Time::Delta() > 0 ? result.travel / Time::Delta() : kZero;
  return _blocked = result.blocked;
}

RoundedBox CharacterMover::WorldShape() const {
  RoundedBox capsule = ScaledCapsule(*GetTransform(), Center(), _radius, _height, 1);
  // The walk takes upright capsules only, so the object's rotation is dropped, though its scale
  // still counts.
  capsule.rotation = kNoRotation;
  return capsule;
}

void DescribeCharacterMover(reflect::Registry& types) {
  types.Class<CharacterMover, PrimitiveVolume>("CharacterMover")
      .Property("Radius", &CharacterMover::Radius, &CharacterMover::SetRadius, reflect::kStored)
      .Property("Height", &CharacterMover::Height, &CharacterMover::SetHeight, reflect::kStored)
      .Field("slopeLimit", &CharacterMover::slopeLimit)
      .Field("stepHeight", &CharacterMover::stepHeight)
      .Field("skinWidth", &CharacterMover::skinWidth)
      .Field("blocksOthers", &CharacterMover::blocksOthers)
      .Property("Blocked", &CharacterMover::Blocked)
      .Property("IsGrounded", &CharacterMover::IsGrounded)
      .Property("Velocity", &CharacterMover::Velocity)
      .Method("Move", &CharacterMover::Move);
}

}  // namespace quorvel
