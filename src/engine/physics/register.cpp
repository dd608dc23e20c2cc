#include "engine/physics/register.h"

#include "engine/physics/character_mover.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

using reflect::kStored;
using reflect::kUnstored;

void DescribeColliders(reflect::Registry& types) {
  types.Class<Collider, Component>("Collider")
      .Property("IsTrigger", &Collider::IsTrigger, &Collider::SetTrigger, kStored)
      .Property("AttachedBody", &Collider::AttachedBody)
      .Property("WorldBounds", &Collider::WorldBounds)
      .Method("Raycast", &Collider::Raycast, Defaults(kInfinity));
  types.Class<PrimitiveVolume, Collider>("PrimitiveVolume")
      .Property("Center", &PrimitiveVolume::Center, &PrimitiveVolume::SetCenter, kStored);
  types.Class<BoxVolume, PrimitiveVolume>("BoxVolume").Property("Size", &BoxVolume::Size, &BoxVolume::SetSize, kStored);
  types.Class<SphereVolume, PrimitiveVolume>("SphereVolume")
      .Property("Radius", &SphereVolume::Radius, &SphereVolume::SetRadius, kStored);
  types.Class<CapsuleVolume, PrimitiveVolume>("CapsuleVolume")
      .Property("Radius", &CapsuleVolume::Radius, &CapsuleVolume::SetRadius, kStored)
      .Property("Height", &CapsuleVolume::Height, &CapsuleVolume::SetHeight, kStored)
      .Property("Axis", &CapsuleVolume::Axis, &CapsuleVolume::SetAxis, kStored);
  types.Class<MeshVolume, Collider>("MeshVolume")
      .Property("SharedMesh", &MeshVolume::SharedMesh, &MeshVolume::SetSharedMesh, kStored)
      .Property("IsConvex", &MeshVolume::IsConvex, &MeshVolume::SetConvex, kStored);
}

void DescribeMovers(reflect::Registry& types) {
  types.Class<CharacterMover, PrimitiveVolume>("CharacterMover")
      .Property("Radius", &CharacterMover::Radius, &CharacterMover::SetRadius, kStored)
      .Property("Height", &CharacterMover::Height, &CharacterMover::SetHeight, kStored)
      .Field("slopeLimit", &CharacterMover::slopeLimit)
      .Field("stepHeight", &CharacterMover::stepHeight)
      .Field("skinWidth", &CharacterMover::skinWidth)
      .Field("blocksOthers", &CharacterMover::blocksOthers)
      .Property("Blocked", &CharacterMover::Blocked)
      .Property("IsGrounded", &CharacterMover::IsGrounded)
      .Property("Velocity", &CharacterMover::Velocity)
      .Method("Move", &CharacterMover::Move);
  types.Class<PhysicsBody, Component>("PhysicsBody")
      .Field("mass", &PhysicsBody::mass)
      .Field("drag", &PhysicsBody::drag)
      .Field("angularDrag", &PhysicsBody::angularDrag)
      .Field("usesGravity", &PhysicsBody::usesGravity)
      .Field("isKinematic", &PhysicsBody::isKinematic)
      .Field("frozenAxes", &PhysicsBody::frozenAxes)
      .Field("velocity", &PhysicsBody::velocity, kUnstored)
      .Field("angularVelocity", &PhysicsBody::angularVelocity, kUnstored)
      .Method("MoveTo", &PhysicsBody::MoveTo)
      .Method("TurnTo", &PhysicsBody::TurnTo);
}

void DescribeQueries(reflect::Registry& types) {
  types.Enum<TriggerPolicy::AsSet, TriggerPolicy::Ignore, TriggerPolicy::Include>("TriggerPolicy");
  types.Struct<RayHit>("RayHit")
      .Field("collider", &RayHit::collider)
      .Field("point", &RayHit::point)
      .Field("normal", &RayHit::normal)
      .Field("distance", &RayHit::distance)
      .Property("Transform", &RayHit::GetTransform);
  types.Struct<Contact>("Contact")
      .Field("own", &Contact::own)
      .Field("other", &Contact::other)
      .Field("point", &Contact::point)
      .Field("normal", &Contact::normal)
      .Property("OtherObject", &Contact::OtherObject);
  types.Class<PhysicsWorld>("PhysicsWorld")
      .StaticMethod("Raycast", &PhysicsWorld::Raycast,
                    Defaults(kInfinity, PhysicsWorld::kRayLayers, TriggerPolicy::AsSet))
      .StaticProperty("QueriesHitTriggers", &PhysicsWorld::QueriesHitTriggers, &PhysicsWorld::SetQueriesHitTriggers)
      .StaticProperty("Gravity", &PhysicsWorld::Gravity, &PhysicsWorld::SetGravity)
      .StaticMethod("LayersCollide", &PhysicsWorld::LayersCollide)
      .StaticMethod("SetLayersCollide", &PhysicsWorld::SetLayersCollide);
}

}  // namespace

void RegisterPhysics(reflect::Registry& types) {
  DescribeColliders(types);
  DescribeMovers(types);
  DescribeQueries(types);
  Engine::AddStep(FramePhase::Physics, [] { PhysicsWorld::Step(Time::FixedDelta()); });
}

}  // namespace quorvel
