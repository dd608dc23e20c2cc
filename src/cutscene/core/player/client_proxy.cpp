/*
 * Keeps the one client proxy that cutscenes share and finds the resource loader through it, asking
 * afresh on each call, so a proxy set later takes effect without further steps.
 */
#include "cutscene/core/player/client_proxy.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"

namespace quorvel::cinema {

Ref<IClientProxy>& InstalledClient() { return Global<Ref<IClientProxy>>(); }

Ref<IResLoader> InstalledLoader() { return InstalledClient() ? InstalledClient()->resLoader() : nullptr; }

void ReleaseRes(const Ref<IRes>& res) {
  if (const Ref<IResLoader> loader = InstalledLoader(); loader && res) loader->Unload(res);
}

std::string ReportMissingLoader() {
  const std::string error = "请先为 CinemaUnit.resLoader 指定相应的资源加载器";
  Log::Error("<color=red>{}.</color>", error);
  return error;
}

}  // namespace quorvel::cinema
