#include "world/register.h"

#include "actions/att_on_cast_info.h"
#include "engine/reflect/registry.h"
#include "foundation/helpers/physics.h"
#include "scene/batching/dynamic_mesh_manager.h"
#include "world/entities/entity.h"
#include "world/entities/entity_interface.h"
#include "world/entities/entity_manager.h"
#include "world/models/register.h"
#include "world/proxies/query_controller.h"
#include "world/world.h"

namespace quorvel {
namespace {

std::optional<Physics::Unit> FindUnit(int32_t instanceId) {
  const Ref<World> world = World::Current();
  InstancePlayInfo info;
  if (!world || !world->GetGamePlayInfoMan()->GetInstancePlayInfo(instanceId, info)) return std::nullopt;
  return Physics::Unit{info.ID, info.Type};
}

}  // namespace

void RegisterWorld(reflect::Registry& types) {
  RegisterModels(types);
  DescribeIEntity(types);
  DescribeEntity(types);
  DescribeEntityManager(types);
  DescribeActors(types);
  DescribeWorld(types);
  DescribeDynamicMeshes(types);
  DescribeAttOnCastInfo(types);
  Physics::Hooks().findUnit = &FindUnit;
}

}  // namespace quorvel
