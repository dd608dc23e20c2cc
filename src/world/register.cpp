#include "world/register.h"

#include "actions/att_on_cast_info.h"
#include "engine/reflect/registry.h"
#include "scene/batching/dynamic_mesh_manager.h"
#include "world/entities/entity.h"
#include "world/entities/entity_interface.h"
#include "world/entities/entity_manager.h"
#include "world/models/register.h"
#include "world/proxies/query_controller.h"
#include "world/world.h"

namespace quorvel {

void RegisterWorld(reflect::Registry& types) {
  RegisterModels(types);
  DescribeIEntity(types);
  DescribeEntity(types);
  DescribeEntityManager(types);
  DescribeActors(types);
  DescribeWorld(types);
  DescribeDynamicMeshes(types);
  DescribeAttOnCastInfo(types);
}

}  // namespace quorvel
