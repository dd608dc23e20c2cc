#pragma once

#include <vector>

#include "engine/base/math/curve.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class SwingChain;
class SwingObstacle;

/// The settings of a sphere or capsule that swing bones collide with.
class SwingBoneCollider : public Component {
 public:
  enum class Direction { X, Y, Z };
  enum class Bound { Outside, Inside };

  /// The engine's obstacle on this object, made on first use and given the present settings.
  Handle<SwingObstacle> GetInternalCollider();

  Vec3 m_Center;
  float m_Radius = 0.5f;
  /// 0 makes a sphere.
  float m_Height = 0;
  Direction m_Direction = Direction::X;
  /// Where bones are kept.
  Bound m_Bound = Bound::Outside;

 private:
  Handle<SwingObstacle> internalCollider_;
};

/// The settings of a chain of springy bones (hair, cloth, a tail), which the engine's `SwingChain` simulates.
class SwingBone : public Component {
 public:
  enum class UpdateMode { Normal, AnimatePhysics, UnscaledTime };
  enum class FreezeAxis { None, X, Y, Z };

  /// The engine's chain on this object, made on first use.
  Handle<SwingChain> internalSwingBone();
  /// Runs on the first frame; settings that change later count only after another call.
  void RefreshSettings();
  /// The levels-of-detail parent; setting it reaches the engine's chain at once.
  const Handle<Transform>& LODParent() const { return m_LODParent; }
  void SetLODParent(const Handle<Transform>& parent);

  void OnDrawGizmosSelected() override;

  Handle<Transform> m_Root;
  /// Updates a second.
  float m_UpdateRate = 60;
  UpdateMode m_UpdateMode = UpdateMode::Normal;
  /// A curve that has keys scales its setting along the chain.
  float m_Damping = 0.1f;
  Curve m_DampingDistrib;
  float m_Elasticity = 0.1f;
  Curve m_ElasticityDistrib;
  float m_Stiffness = 0.1f;
  Curve m_StiffnessDistrib;
  float m_Inert = 0;
  Curve m_InertDistrib;
  float m_Radius = 0;
  Curve m_RadiusDistrib;
  float m_EndLength = 0;
  Vec3 m_EndOffset;
  Vec3 m_Gravity;
  Vec3 m_Force;
  std::vector<Handle<SwingBoneCollider>> m_Colliders;
  std::vector<Handle<Transform>> m_Exclusions;
  FreezeAxis m_FreezeAxis = FreezeAxis::None;
  /// Whether the chain rests beyond `m_DistanceToObject` from `m_ReferenceObject`.
  bool m_DistantDisable = false;
  Handle<Transform> m_ReferenceObject;
  float m_DistanceToObject = 20;

 protected:
  void OnFirstFrame() override { RefreshSettings(); }

 private:
  void DrawChain(const Transform& bone) const;

  Handle<Transform> m_LODParent;
  Handle<SwingChain> internalSwingBone_;
};

void DescribeSwingBones(reflect::Registry& types);

}  // namespace quorvel
