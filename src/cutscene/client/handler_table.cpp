#include "core/console.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/cinema_unit_handle.h"
#include "cutscene/client/client_proxies.h"
#include "cutscene/client/handlers/caption_handlers.h"
#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/client/handlers/qte_handler.h"
#include "cutscene/client/handlers/skip_handlers.h"
#include "cutscene/client/lua_bridge.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/camera/cinema_camera.h"

// The binding table: one row per kind of plug-in controller, by step. A handler joins it with one line in
// `InstallCinemaHandlers`.

namespace quorvel::cinema {
namespace {

template <class T>
std::vector<Handle<T>> Each(const CinemaBinding& binding) {
  std::vector<Handle<T>> found;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(binding.player), found);
  return found;
}

template <class T>
Handle<T> First(const CinemaBinding& binding) {
  const std::vector<Handle<T>> found = Each<T>(binding);
  return found.empty() ? nullptr : found.front();
}

/// Steps 1 to 16, 17 (the camera handler) and 23: the handlers of the handlers folder, in their own order.
void BindGameHandlers(CinemaBinding& binding) {
  handlers::HandlerBinding game;
  game.unit = binding.player;
  game.luaUnit = binding.unit.LuaCinemaUnit();
  game.listId = binding.entry.id;
  game.cinemaType = static_cast<int>(binding.entry.type);
  game.cameraRecord = static_cast<bool>(binding.cameraRecord);
  if (binding.cameraRecord) {
    game.handleMainCamera = binding.cameraRecord->handleMainCamera;
    game.handleUICamera = binding.cameraRecord->handleUICamera;
  }
  if (binding.record) {
    game.playMode = binding.record->playMode;
    game.postEffectFirstIndexs = binding.record->extend.postEffectFirstIndexs;
  }
  for (const auto& binder : std::vector(handlers::CinemaHandlerBinders())) binder(game);
  for (const Ref<ICinemaBehaviour>& each : game.plain) binding.unit.AddBehaviour(each);
  for (const Ref<IUpdateableCinemaBehaviour>& each : game.updateable) binding.unit.AddUpdateableBehaviour(each);
}

/// Step 3: the unit counts as fully loaded once every actor controller has reported its actor.
void AwaitActors(CinemaBinding& binding) {
  for (const Handle<plugins::ClientActorController>& actor : Each<plugins::ClientActorController>(binding))
    binding.unit.WaitForActor(actor);
}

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

/// Step 28: the tag jumps of an anchored cutscene go to its script unit.
void BindAnchorController(CinemaBinding& binding) {
  if (binding.entry.type == CinemaType::Anchor) binding.unit.SetCinemaController(First<CinemaController>(binding));
}

}  // namespace

void InstallCinemaHandlers() {
  if (CinemaHandlerTable::Count() > 0) return;
  handlers::InstallCinemaHandlers();
  handlers::HandlerServices& services = handlers::Services();
  services.uiCamera = [fallback = services.uiCamera] {
    const Handle<Camera> kept = CinemaManager::Instance().ClientProxy()->UIProxy()->UICamera();
    return kept || !fallback ? kept : fallback();
  };
  services.bridge = [] { return CinemaManager::Instance().LuaBridge(); };
  services.luaActorController = [] { return CinemaManager::Instance().LuaActorController(); };
  services.localise = [](const std::string& key) { return CinemaI18NHelper::Instance().LocaleCinemaI18NText(key); };
  CinemaHandlerTable::Add(1, &BindGameHandlers);
  CinemaHandlerTable::Add(3, &AwaitActors);
  CinemaHandlerTable::Add(6, &handlers::BindCaptionRow);
  CinemaHandlerTable::Add(7, &handlers::BindSkipRow);
  CinemaHandlerTable::Add(8, &handlers::BindQTERow);
  CinemaHandlerTable::Add(17, &BindCinemaCamera);
  CinemaHandlerTable::Add(18, &BindCinemaUICamera);
  CinemaHandlerTable::Add(20, &CheckRealRoot);
  CinemaHandlerTable::Add(28, &BindAnchorController);
}

}  // namespace quorvel::cinema
