#include "cutscene/client/handlers/caption_handlers.h"
#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/client/handlers/qte_handler.h"
#include "cutscene/client/handlers/skip_handlers.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "foundation/console.h"

// The binding table: one row per kind of plug-in controller, by step. The rows of the game-side handlers come from
// `handlers::AddCinemaHandlerRows`.

namespace quorvel::cinema {
namespace {

/// Step 17: a camera cutscene drives the game's main and UI cameras as its record says.
void BindCinemaCamera(CinemaBinding& binding) {
  if (!binding.cameraRecord) return;
  binding.cinemaCamera = First<plugins::CinemaCamera>(binding);
  if (!binding.cinemaCamera) return;
  binding.cinemaCamera->MainCamera = binding.cameraRecord->handleMainCamera;
  binding.cinemaCamera->UICamera = binding.cameraRecord->handleUICamera;
}

/// Step 18.
void BindCinemaUICamera(CinemaBinding& binding) {
  binding.unit.SetCinemaUICamera(First<plugins::CinemaUICamera>(binding));
}

/// Step 20: the rows after it need the real root.
void CheckRealRoot(CinemaBinding& binding) {
  binding.hasRealRoot = static_cast<bool>(binding.unit.RealRoot());
  if (!binding.hasRealRoot)
    Console::Error::WriteLine("[CSCinemaUnit]OnLoaded:[{0}] cannot find real root gameoject!!!", binding.unit.Name());
}

/// Step 27.
void KeepPlayerAvatarPreload(CinemaBinding& binding) {
  binding.unit.SetPlayerAvatarResPreload(First<plugins::MBPreloadPlayerAvatarResources>(binding));
}

/// Step 28: the tag jumps of an anchored cutscene go to its script unit.
void BindAnchorController(CinemaBinding& binding) {
  if (binding.entry.type == CinemaType::Anchor) binding.unit.SetCinemaController(First<CinemaController>(binding));
}

}  // namespace

void InstallCinemaHandlers() {
  if (CinemaHandlerTable::Count() > 0) return;
  CinemaHandlerTable::Add(4, &handlers::BindUIControllerRow);
  CinemaHandlerTable::Add(5, &handlers::BindAvatarButtonRow);
  CinemaHandlerTable::Add(6, &handlers::BindCaptionRow);
  CinemaHandlerTable::Add(7, &handlers::BindSkipRow);
  CinemaHandlerTable::Add(8, &handlers::BindQTERow);
  CinemaHandlerTable::Add(9, &handlers::BindChatBubbleRow);
  CinemaHandlerTable::Add(16, &handlers::BindCinemaUII18NRow);
  CinemaHandlerTable::Add(17, &BindCinemaCamera);
  CinemaHandlerTable::Add(18, &BindCinemaUICamera);
  CinemaHandlerTable::Add(19, &handlers::BindUICanvasCameraRow);
  CinemaHandlerTable::Add(20, &CheckRealRoot);
  CinemaHandlerTable::Add(27, &KeepPlayerAvatarPreload);
  CinemaHandlerTable::Add(28, &BindAnchorController);
  handlers::AddCinemaHandlerRows();
}

}  // namespace quorvel::cinema
