/*
 * Registers the physics types for reflection and adds the physics step to the engine's frame.
 */
#include "engine/physics/register.h"

#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace quorvel {

void RegisterPhysics(reflect::Registry& types) {
  DescribeColliders(types);
  DescribeCharacterMover(types);
  DescribePhysicsBody(types);
  DescribeTriggerPolicy(types);
  DescribeCollisionRecords(types);
  DescribePhysicsWorld(types);
  // The step length is read on each run, so a change to it counts from the next one.
  Engine::AddStep(FramePhase::Physics, [] { PhysicsWorld::Step(Time::FixedDelta()); });
}

}  // namespace quorvel
