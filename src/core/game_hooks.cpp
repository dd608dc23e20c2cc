/*
 * Asks the running game through hooks that may be unset, and answers with an empty value then.
 * HostPosition goes through HostPlayer, so it is empty without the hook and without a host alike.
 */
#include "core/game_hooks.h"

#include "core/application.h"
#include "engine/scene/transform.h"

namespace quorvel {

Handle<Transform> GameQuery::HostPlayer() {
  const auto& host = Instance().funGetHostPlayer;
  return host ? host() : nullptr;
}

std::optional<Vec3> GameQuery::HostPosition() {
  const Handle<Transform> host = HostPlayer();
  return host ? std::optional(host->Position()) : std::nullopt;
}

int32_t GameQuery::StageID() {
  const auto& stage = Instance().funGetStageID;
  return stage ? stage() : -1;
}

Ref<IApplication> GameQuery::GameClient() {
  const auto& client = Instance().funGetGameClient;
  return client ? client() : nullptr;
}

}  // namespace quorvel
