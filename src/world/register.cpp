/*
 * Runs the describe functions of the world's types one after another on the registry it is given.
 * The models come first, and `IEntity` and `IActor` are described ahead of `Entity` and `Actor`.
 */
#include "world/register.h"

#include "engine/reflect/registry.h"
#include "world/actors/actor.h"
#include "world/actors/actor_interface.h"
#include "world/actors/actor_managers.h"
#include "world/actors/character.h"
#include "world/actors/cheap_actor.h"
#include "world/actors/shadow_caster.h"
#include "world/actors/static_actor.h"
#include "world/batching/dynamic_mesh_manager.h"
#include "world/entities/entity.h"
#include "world/entities/entity_interface.h"
#include "world/entities/entity_manager.h"
#include "world/models/att_on_cast_info.h"
#include "world/models/register.h"
#include "world/proxies/query_controller.h"
#include "world/world.h"

namespace quorvel {

// Nothing here finds types by itself: a new world type reaches the registry through this function
// once its describe function is added to the list.
void RegisterWorld(reflect::Registry& types) {
  RegisterModels(types);
  DescribeIEntity(types);
  DescribeEntity(types);
  DescribeEntityManager(types);
  DescribeVisibilityKinds(types);
  DescribeShadowType(types);
  DescribeFollowMode(types);
  DescribeIActor(types);
  DescribeActor(types);
  DescribeStaticActor(types);
  DescribeCheapActor(types);
  DescribeCharacter(types);
  DescribeActorManagers(types);
  DescribeWorld(types);
  DescribeDynamicMeshes(types);
  DescribeAttOnCastInfo(types);
}

}  // namespace quorvel
