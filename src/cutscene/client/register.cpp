/*
 * Passes one type registry through the describe function of each cutscene client area in turn, so
 * that a single call registers them all. Nothing is returned and no exception is caught here, so
 * one thrown by an area leaves the areas after it undescribed. Classes described in a new area
 * need their own call added.
 */
#include "cutscene/client/register.h"

#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/lists/avatar_lists.h"
#include "cutscene/client/lists/cinema_lists.h"
#include "cutscene/client/proxies/cinema_ui_options.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/client/proxies/client_proxies.h"
#include "cutscene/client/proxies/scene_controllers.h"
#include "cutscene/client/res_loader.h"
#include "cutscene/client/scripting/lua_bridge.h"
#include "cutscene/client/test_harness.h"
#include "cutscene/client/work_station.h"

namespace quorvel {

void RegisterCinemaClient(reflect::Registry& types) {
  cinema::DescribeCinemaLists(types);
  cinema::DescribeCinemaResLoader(types);
  cinema::DescribeCinemaClientProxies(types);
  cinema::DescribeCinemaLuaBridge(types);
  cinema::DescribeCinemaWorkStation(types);
  cinema::DescribeCinemaManager(types);
  cinema::DescribeCinemaUnitHandle(types);
  cinema::DescribeCinemaUIOptions(types);
  cinema::DescribeCinemaSceneControllers(types);
  cinema::DescribeCinemaTestHarness(types);
  cinema::DescribeCinemaAvatarLists(types);
}

}  // namespace quorvel
