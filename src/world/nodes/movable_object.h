#pragma once

#include "world/nodes/node.h"
#include "world/nodes/tick_interpolators.h"

namespace quorvel {

/// A node whose position, rotation and scale can each move to a target over time. Setting one stops its move.
/// Times are in seconds; 0 or less means at once.
class MovableObject : public Node {
 public:
  enum class LerpType { Directly, Lerp, Slerp, Bezier, PDR };

  using Node::Node;
  using Node::SetPosition;
  using Node::SetRotation;
  using Node::SetScale;

  void SetPosition(Vec3 position, Space space) override;
  void SetRotation(Quat rotation, Space space) override;
  void SetScale(Vec3 scale, Space space) override;
  /// A running move goes on.
  void SetPositionNoReset(Vec3 position) { Node::SetPosition(position, Space::World); }
  void StopPositionLerp() { positionLerpType = LerpType::Directly; }

  virtual void TranslateTo(Vec3 position, float time);
  /// An arc. `SDRatio` is the start's share in its middle point, `HLRatio` its height for each unit of distance.
  void BezierTo(float x, float y, float z, float time, float SDRatio, float HLRatio);
  /// With gravity, the height of a `TranslateTo` follows a jump from `heightbase`; a fall needs a negative gravity.
  void SetVerticle(bool usegravity, float verticalspeed, float gravityvalue, float heightbase);

  virtual void RotateTo(Quat rotation, float time);
  /// A direction without length is ignored, here and below.
  void RotateTo(Vec3 dir, Vec3 up, float time);
  void RotateToH(float angle, float time) { RotateTo(AngleAxis(angle, kUp), time); }
  /// Towards (x, 0, z).
  void RotateToH(float x, float y, float z, float time);
  /// Towards (0, y, z), with the world's right as up.
  void RotateToV(float x, float y, float z, float time);

  /// Ignored unless every component is above 0.
  virtual void ScaleTo(Vec3 scale, float time);
  void ScaleTo(float scale, float time) { ScaleTo(Vec3(scale), time); }

  virtual void Tick(float deltaTime);

 protected:
  void _DoReuse() override;

 private:
  void TickLinearMove(float deltaTime);

  bool useGravity = false;
  float verticalSpeed = 0;
  float gravity = 0;
  float heightBase = 0;
  float jumpingTime = 0;
  TickVector3Lerp positionLerp;
  TickQuaternionSlerp rotationLerp;
  TickVector3Lerp scaleLerp;
  TickVector3Bezier positionBezier;
  LerpType positionLerpType = LerpType::Directly;
  LerpType rotationLerpType = LerpType::Directly;
  LerpType scaleLerpType = LerpType::Directly;
};

void DescribeMovableObject(reflect::Registry& types);

}  // namespace quorvel
