/*
 * Reads and writes a scene object's unit info through a table owned by the current world. The
 * controller holds just the instance id and looks the table up anew on each call, so it keeps no
 * table across a change of world.
 */
#include "world/proxies/query_controller.h"

#include "engine/scene/scene_object.h"
#include "world/world.h"

namespace quorvel {
namespace {

Ref<GamePlayInfoMan> CurrentTable() {
  const Ref<World> world = World::Current();
  return world ? world->GetGamePlayInfoMan() : nullptr;
}

}  // namespace

bool GamePlayInfoMan::GetInstancePlayInfo(int32_t instanceID, InstancePlayInfo& info) const {
  const auto found = _infos.find(instanceID);
  info = found == _infos.end() ? InstancePlayInfo{} : found->second;
  return found != _infos.end();
}

QueryController::QueryController(const SceneObject& instance) : _instanceID(instance.InstanceId()) {}

void QueryController::SetQueryInfo(const InstancePlayInfo& info) {
  if (const auto table = CurrentTable()) table->AddInstancePlayInfo(_instanceID, info);
}

void QueryController::ClearQueryInfo() {
  if (const auto table = CurrentTable()) table->RemoveInstancePlayInfo(_instanceID);
}

bool QueryController::GetQueryInfo(InstancePlayInfo& info) const {
  // Zeroed here as well as in the table's own lookup, because without a world that lookup is not
  // reached.
  info = {};
  const auto table = CurrentTable();
  return table && table->GetInstancePlayInfo(_instanceID, info);
}

}  // namespace quorvel
