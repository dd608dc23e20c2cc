/*
 * Turns the settings held by the swing bone components into the engine's own simulation
 * components, which are added to the same scene object on first use. RefreshSettings copies a
 * whole set of settings into the chain, asks each collider for its up-to-date obstacle and then
 * rebuilds the chain. Edits to the public fields therefore wait for the next refresh, while the
 * detail parent is written through at once. The selection gizmo draws from the fields and the
 * transforms, not from the simulated chain.
 */
#include "animation/swing_bone.h"

#include <algorithm>

#include "engine/animation/swing_chain.h"
#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

PoseClock ClockOf(SwingBone::UpdateMode mode) {
  // Normal has no test of its own: whatever is neither AnimatePhysics nor UnscaledTime ends up on
  // the Frame clock.
  if (mode == SwingBone::UpdateMode::AnimatePhysics) return PoseClock::FixedStep;
  return mode == SwingBone::UpdateMode::UnscaledTime ? PoseClock::Unscaled : PoseClock::Frame;
}

}  // namespace

Handle<SwingObstacle> SwingBoneCollider::GetInternalCollider() {
  // The obstacle is added once and then reused, but its settings are written again on each call. A
  // changed radius or height thus reaches it only when somebody asks for the obstacle again.
  if (!internalCollider_) internalCollider_ = GetSceneObject()->AddComponent<SwingObstacle>();
  SwingObstacle& obstacle = *internalCollider_;
  obstacle.radius = m_Radius;
  obstacle.height = m_Height;
  // The enumerator's position is the axis number: X is 0, Y is 1 and Z is 2. Reordering Direction
  // would turn existing capsules.
  obstacle.axis = static_cast<int>(m_Direction);
  obstacle.center = m_Center;
  obstacle.keepsInside = m_Bound == Bound::Inside;
  return internalCollider_;
}

Handle<SwingChain> SwingBone::internalSwingBone() {
  if (!internalSwingBone_) internalSwingBone_ = GetSceneObject()->AddComponent<SwingChain>();
  return internalSwingBone_;
}

void SwingBone::RefreshSettings() {
  SwingChain& chain = *internalSwingBone();
  chain.root = m_Root;
  chain.stepRate = m_UpdateRate;
  chain.clock = ClockOf(m_UpdateMode);
  chain.damping = {m_Damping, m_DampingDistrib};
  chain.elasticity = {m_Elasticity, m_ElasticityDistrib};
  chain.stiffness = {m_Stiffness, m_StiffnessDistrib};
  chain.carry = {m_Inert, m_InertDistrib};
  chain.radius = {m_Radius, m_RadiusDistrib};
  chain.tipLength = m_EndLength;
  chain.tipOffset = m_EndOffset;
  chain.gravity = m_Gravity;
  chain.force = m_Force;
  // Here None takes 0, so X is 1, Y is 2 and Z is 3, one more than the same axis has in a
  // collider's Direction.
  chain.frozenAxis = static_cast<int>(m_FreezeAxis);
  chain.restsWhenFar = m_DistantDisable;
  chain.viewer = m_ReferenceObject;
  chain.restDistance = m_DistanceToObject;
  // The list is filled anew on each refresh; without this a second call would add every obstacle
  // twice.
  chain.obstacles.clear();
  for (const Handle<SwingBoneCollider>& collider : m_Colliders) {
    // Empty slots in the list are skipped. The call also brings the collider's obstacle up to
    // date, so refreshing the bone carries over changes made to its colliders.
    if (collider) chain.obstacles.push_back(collider->GetInternalCollider());
  }
  chain.exclusions = m_Exclusions;
  chain.detailParent = m_LODParent;
  // Comes last, so that the chain is rebuilt from the complete new settings rather than a mixture
  // of old and new.
  chain.Rebuild();
}

void SwingBone::SetLODParent(const Handle<Transform>& parent) {
  // The field has to change along with the chain, because RefreshSettings copies it and would
  // otherwise bring back the former parent. The chain is made here if need be, so this may be
  // called before the first frame.
  m_LODParent = parent;
  internalSwingBone()->detailParent = parent;
}

void SwingBone::OnDrawGizmosSelected() {
  if (!Enabled() || !m_Root) return;
  Gizmos::SetCurrentColor(kWhite);
  DrawChain(*m_Root);
}

void SwingBone::DrawChain(const Transform& bone) const {
  // The size follows the x scale of this component's object, not that of the bone. Its sign is
  // dropped for mirrored objects: a radius of 0.1 under a scale of -2 draws 0.2.
  if (m_Radius > 0) Gizmos::WireSphere(bone.Position(), m_Radius * std::abs(GetTransform()->LossyScale().x));
  for (Transform* child : bone.Children()) {
    // Skipping the child also skips everything below it, as the recursion never enters it. The
    // root itself is not compared with the exclusions.
    if (std::find(m_Exclusions.begin(), m_Exclusions.end(), child) != m_Exclusions.end()) continue;
    Gizmos::Line(child->Position(), bone.Position());
    DrawChain(*child);
  }
}

void DescribeSwingBones(reflect::Registry& types) {
  using Direction = SwingBoneCollider::Direction;
  using Bound = SwingBoneCollider::Bound;
  types.Enum<Direction::X, Direction::Y, Direction::Z>("SwingBoneDirection");
  types.Enum<Bound::Outside, Bound::Inside>("SwingBoneBound");
  types.Class<SwingBoneCollider, Component>("SwingBoneCollider")
      .Field("m_Center", &SwingBoneCollider::m_Center)
      .Field("m_Radius", &SwingBoneCollider::m_Radius)
      .Field("m_Height", &SwingBoneCollider::m_Height)
      .Field("m_Direction", &SwingBoneCollider::m_Direction)
      .Field("m_Bound", &SwingBoneCollider::m_Bound)
      .Method("GetInternalCollider", &SwingBoneCollider::GetInternalCollider);

  using Mode = SwingBone::UpdateMode;
  using Axis = SwingBone::FreezeAxis;
  types.Enum<Mode::Normal, Mode::AnimatePhysics, Mode::UnscaledTime>("SwingBoneUpdateMode");
  types.Enum<Axis::None, Axis::X, Axis::Y, Axis::Z>("SwingBoneFreezeAxis");
  // LODParent is a property where the rest are fields, so that a write from outside goes through
  // SetLODParent and reaches the chain without a refresh.
  types.Class<SwingBone, Component>("SwingBone")
      .Field("m_Root", &SwingBone::m_Root)
      .Field("m_UpdateRate", &SwingBone::m_UpdateRate)
      .Field("m_UpdateMode", &SwingBone::m_UpdateMode)
      .Field("m_Damping", &SwingBone::m_Damping)
      .Field("m_DampingDistrib", &SwingBone::m_DampingDistrib)
      .Field("m_Elasticity", &SwingBone::m_Elasticity)
      .Field("m_ElasticityDistrib", &SwingBone::m_ElasticityDistrib)
      .Field("m_Stiffness", &SwingBone::m_Stiffness)
      .Field("m_StiffnessDistrib", &SwingBone::m_StiffnessDistrib)
      .Field("m_Inert", &SwingBone::m_Inert)
      .Field("m_InertDistrib", &SwingBone::m_InertDistrib)
      .Field("m_Radius", &SwingBone::m_Radius)
      .Field("m_RadiusDistrib", &SwingBone::m_RadiusDistrib)
      .Field("m_EndLength", &SwingBone::m_EndLength)
      .Field("m_EndOffset", &SwingBone::m_EndOffset)
      .Field("m_Gravity", &SwingBone::m_Gravity)
      .Field("m_Force", &SwingBone::m_Force)
      .Field("m_Colliders", &SwingBone::m_Colliders)
      .Field("m_Exclusions", &SwingBone::m_Exclusions)
      .Field("m_FreezeAxis", &SwingBone::m_FreezeAxis)
      .Field("m_DistantDisable", &SwingBone::m_DistantDisable)
      .Field("m_ReferenceObject", &SwingBone::m_ReferenceObject)
      .Field("m_DistanceToObject", &SwingBone::m_DistanceToObject)
      .Property("LODParent", &SwingBone::LODParent, &SwingBone::SetLODParent)
      .Method("RefreshSettings", &SwingBone::RefreshSettings);
}

}  // namespace quorvel
