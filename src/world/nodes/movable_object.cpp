/*
 * Moves a node's position, rotation and scale towards targets over time, each independently of the
 * others. A call such as TranslateTo stores start and target in an interpolator and sets the
 * matching lerp type; Tick then advances what is running until the interpolator reports its end.
 * The setters overridden here write at once and end the move, so Tick writes through the Node
 * versions, which leave it running.
 */
#include "world/nodes/movable_object.h"

#include "core/game_hooks.h"
#include "engine/reflect/registry.h"
#include "foundation/helpers/transform_util.h"

namespace quorvel {

// Node's shorter overloads land here too, so a running move cannot overwrite the new position on
// the next tick.
void MovableObject::SetPosition(Vec3 position, Space space) {
  Node::SetPosition(position, space);
  positionLerpType = LerpType::Directly;
}

void MovableObject::SetRotation(Quat rotation, Space space) {
  Node::SetRotation(rotation, space);
  rotationLerpType = LerpType::Directly;
}

// The move ends even when Node ignores the scale: (1, 0, 1) changes nothing but still stops a
// running ScaleTo.
void MovableObject::SetScale(Vec3 scale, Space space) {
  Node::SetScale(scale, space);
  scaleLerpType = LerpType::Directly;
}

void MovableObject::TranslateTo(Vec3 position, float time) {
  // Written as a negation so that NaN also counts as no time.
  if (!(time > 0)) return SetPosition(position);
  positionLerp.Set(GetPosition(), position, time);
  positionLerpType = LerpType::Lerp;
}

void MovableObject::BezierTo(float x, float y, float z, float time, float SDRatio, float HLRatio) {
  const Vec3 destination(x, y, z);
  if (!(time > 0)) return SetPosition(destination);
  const Vec3 start = GetPosition();
  // Without a scene the ground lies at 0.
  const auto& groundHeight = GameFunction::Instance().funGetTerrainHeight;
  const Vec3 ground(start.x, groundHeight ? groundHeight(start.x, start.z) : 0, start.z);
  // From (0, 0, 0) to (10, 0, 0) over ground at 0, with SDRatio 0.5 and HLRatio 0.2, the middle is
  // (5, 0, 0) raised by 10 * 0.2 to (5, 2, 0).
  Vec3 middle = start * SDRatio + destination * (1 - SDRatio);
  middle.y += Distance(ground, destination) * HLRatio;
  positionBezier.Set(start, middle, destination, time);
  positionLerpType = LerpType::Bezier;
}

// TickLinearMove alone uses these values; a BezierTo keeps its own height. Turning gravity off
// clears the jump's clock, while a call with gravity on changes the values and lets the clock run
// on.
void MovableObject::SetVerticle(bool usegravity, float verticalspeed, float gravityvalue, float heightbase) {
  useGravity = usegravity;
  verticalSpeed = verticalspeed;
  gravity = gravityvalue;
  heightBase = heightbase;
  if (!usegravity) jumpingTime = 0;
}

void MovableObject::RotateTo(Quat rotation, float time) {
  if (!(time > 0)) return SetRotation(rotation);
  rotationLerp.Set(GetRotation(), rotation, time);
  rotationLerpType = LerpType::Slerp;
}

void MovableObject::RotateTo(Vec3 dir, Vec3 up, float time) {
  if (Quat rotation; TransformUtil::ToRotation(dir, up, rotation)) RotateTo(rotation, time);
}

void MovableObject::RotateToH(float x, float, float z, float time) { RotateTo(Vec3(x, 0, z), kUp, time); }

void MovableObject::RotateToV(float, float y, float z, float time) { RotateTo(Vec3(0, y, z), kRight, time); }

void MovableObject::ScaleTo(Vec3 scale, float time) {
  if (!(scale.x > 0 && scale.y > 0 && scale.z > 0)) return;
  if (!(time > 0)) return SetScale(scale);
  // Starts from the local scale, the space in which Tick writes the result.
  scaleLerp.Set(GetScale(), scale, time);
  scaleLerpType = LerpType::Lerp;
}

void MovableObject::Tick(float deltaTime) {
  if (positionLerpType == LerpType::Bezier) {
    Vec3 position;
    if (positionBezier.Lerp(position, deltaTime)) positionLerpType = LerpType::Directly;
    SetPositionNoReset(position);
  } else if (positionLerpType == LerpType::Lerp) {
    TickLinearMove(deltaTime);
  }
  if (rotationLerpType != LerpType::Directly) {
    Quat rotation;
    if (rotationLerp.Lerp(rotation, deltaTime)) rotationLerpType = LerpType::Directly;
    Node::SetRotation(rotation, Space::World);
  }
  if (scaleLerpType != LerpType::Directly) {
    Vec3 scale;
    if (scaleLerp.Lerp(scale, deltaTime)) scaleLerpType = LerpType::Directly;
    Node::SetScale(scale, Space::Self);
  }
}

void MovableObject::TickLinearMove(float deltaTime) {
  Vec3 position;
  if (positionLerp.Lerp(position, deltaTime)) positionLerpType = LerpType::Directly;
  jumpingTime = useGravity ? jumpingTime + deltaTime : 0;
  // With a base of 1, speed 4 and gravity -8, the height after 0.5 seconds is 1 + 2 - 1 = 2. It
  // replaces the interpolated height, so the target's y has no effect while gravity is on.
  if (useGravity) position.y = heightBase + jumpingTime * verticalSpeed + jumpingTime * jumpingTime * gravity / 2;
  SetPositionNoReset(position);
}

void MovableObject::_DoReuse() {
  // A pooled node must not resume a move it had before it was recycled.
  positionLerpType = rotationLerpType = scaleLerpType = LerpType::Directly;
  Node::_DoReuse();
}

void DescribeMovableObject(reflect::Registry& types) {
  using Self = MovableObject;
  // The overloads with separate numbers build the vector or quaternion and forward to the typed
  // method, so the same checks apply.
  types.Class<Self, Node>("MovableObject")
      .Method("Tick", &Self::Tick)
      .Method("StopPositionLerp", &Self::StopPositionLerp)
      .Method("SetPositionNoReset", &Self::SetPositionNoReset)
      .Method("SetPositionNoReset",
              [](Self& self, float x, float y, float z) {
                self.SetPositionNoReset({x, y, z});
              })
      .Method("TranslateTo", &Self::TranslateTo)
      .Method("TranslateTo",
              [](Self& self, float x, float y, float z, float time) {
                self.TranslateTo({x, y, z}, time);
              })
      .Method("BezierTo", &Self::BezierTo)
      .Method("SetVerticle", &Self::SetVerticle)
      .Method("RotateTo", Overload<Quat, float>(&Self::RotateTo))
      .Method("RotateTo", [](Self& self, float x, float y, float z, float w,
                             float time) { self.RotateTo(MakeQuat(x, y, z, w), time); })
      .Method("RotateTo", [](Self& self, float x, float y, float z, float upX, float upY, float upZ,
                             float time) { self.RotateTo(Vec3(x, y, z), Vec3(upX, upY, upZ), time); })
      .Method("RotateToH", Overload<float, float>(&Self::RotateToH))
      .Method("RotateToH", Overload<float, float, float, float>(&Self::RotateToH))
      .Method("RotateToV", &Self::RotateToV)
      .Method("ScaleTo", Overload<Vec3, float>(&Self::ScaleTo))
      .Method("ScaleTo", Overload<float, float>(&Self::ScaleTo))
      .Method("ScaleTo", [](Self& self, float x, float y, float z, float time) { self.ScaleTo(Vec3(x, y, z), time); });
}

}  // namespace quorvel
