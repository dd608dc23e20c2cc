/*
 * Describes the classes of every folder to the reflection registry, then connects the hooks
 * through which lower code reaches the game's singletons. `RegisterGame` is the way in: it runs
 * the folders, then the classes of the application folder, then the hooks, and does so once for a
 * registry that already knows `Game`. The order of the folder calls is part of the result, because
 * classes and members keep the order in which they were added. Hooks stored in static members are
 * emptied again at shutdown, as they outlive the globals that they lead to.
 */
#include "app/register.h"

#include "actions/register.h"
#include "animation/footing.h"
#include "animation/register.h"
#include "app/actions_wiring.h"
#include "app/cinema_wiring.h"
#include "app/client.h"
#include "app/game.h"
#include "app/graphics_wiring.h"
#include "app/sdk_wiring.h"
#include "app/splash.h"
#include "app/stage_wiring.h"
#include "app/tour.h"
#include "audio/developer_audio.h"
#include "audio/register.h"
#include "camera/camera_util.h"
#include "camera/input/sign_gesture.h"
#include "camera/register.h"
#include "core/game_hooks.h"
#include "core/register.h"
#include "cutscene/client/register.h"
#include "cutscene/register.h"
#include "debug/lua_call_counters.h"
#include "debug/register.h"
#include "debug/scene_profile_track.h"
#include "debug/watchers.h"
#include "engine/assets/bundle.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "foundation/game_files.h"
#include "foundation/helpers/physics.h"
#include "foundation/path_tools.h"
#include "foundation/register.h"
#include "graphics/game_quality_setting.h"
#include "graphics/register.h"
#include "launcher/expansion_files.h"
#include "launcher/register.h"
#include "navigation/register.h"
#include "resources/damaged_game_data.h"
#include "resources/development/distributed_rfile_loader.h"
#include "resources/register.h"
#include "resources/resource_manager.h"
#include "scene/game_scene.h"
#include "scene/register.h"
#include "scene/scene_config.h"
#include "sdk/register.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/register.h"
#include "stage/stage_view.h"
#include "ui/register.h"
#include "ui/tweens/ui_play_sound_new.h"
#include "ui/widgets/joystick.h"
#include "world/actors/actor_walker.h"
#include "world/proxies/query_controller.h"
#include "world/register.h"
#include "world/world.h"

namespace quorvel {
namespace {

// Moving a call moves the classes it adds, so a new folder's call needs its place chosen with
// care. The single `Describe` calls between the folders are there to hold such places.
void RegisterFolders(reflect::Registry& types) {
  RegisterFoundation(types);
  RegisterCore(types);
  RegisterResources(types);
  RegisterAudio(types);
  // The UI's sound handler keeps its place among audio's classes, before the developers' sound engine.
  DescribeUIPlaySoundNew(types);
  DescribeDeveloperAudio(types);
  RegisterUI(types);
  RegisterGameAnimation(types);
  RegisterCameras(types);
  // The UI's on-screen stick keeps the place that it had last among the cameras' classes.
  DescribeJoystick(types);
  RegisterCutscenes(types);
  RegisterCinemaClient(types);
  RegisterStage(types);
  RegisterScene(types);
  RegisterWorld(types);
  RegisterActions(types);
  nav::RegisterNavigation(types);
  RegisterGraphics(types);
  // The quality setting's members go on in this order: the scene's settings, then the switches of the graphics.
  DescribeSceneQualitySettings(types);
  DescribeGameQualitySwitches(types);
  RegisterLauncher(types);
  RegisterSdk(types);
  RegisterDebug(types);
}

void RegisterApp(reflect::Registry& types) {
  DescribeGame(types);
  DescribeSplash(types);
  DescribeTour(types);
}

// Empty both when there is no world and when the world does not know the id. The local reference
// keeps the world alive during the lookup, and `info` is read only after the lookup has succeeded.
std::optional<Physics::Unit> FindUnit(int32_t instanceId) {
  const Ref<World> world = World::Current();
  InstancePlayInfo info;
  if (!world || !world->GetGamePlayInfoMan()->GetInstancePlayInfo(instanceId, info)) return std::nullopt;
  return Physics::Unit{info.ID, info.Type};
}

/// Empties the hooks that live outside the globals; the hook tables go with the globals.
void DisconnectHooks() {
  GameScene::playProfileTrack = nullptr;
  GameScene::playLuaCallNativeProfileTrack = nullptr;
  // The function stored here raises an event of `StageCinemaHooks`, which is itself a global, so
  // it must not be left callable once the globals go.
  DayTimeManager::dayPhaseChanged = nullptr;
  StageView::find = nullptr;
}

/// Fills every hook through which code below the game asks it something, for this run of the engine.
void ConnectHooks() {
  ConnectStage();
  ConnectCinemas();
  ConnectGraphics();
  ConnectActions();
  ConnectSdk();
  GameQuery& game = GameQuery::Instance();
  // Lower code sees the client only as an `IApplication`, and needs no header of it.
  game.funGetGameClient = []() -> Ref<IApplication> { return &Client::Instance(); };
  game.funClearSignGestures = [] { SignGestureManager::Instance().Clear(); };
  // The frame-rate watcher is updated along with the gestures. `ExistingGlobal` gives null when
  // nobody has made a watcher, so ticking does not make one.
  game.funTickSignGestures = [] {
    SignGestureManager::Instance().Tick();
    if (FPSWatcher* watcher = ExistingGlobal<FPSWatcher>()) watcher->Update();
  };
  Physics::Hooks().screenPointToRay = &CameraUtil::ScreenPointToRay;
  Physics::Hooks().findUnit = &FindUnit;
  FootingHooks::Instance().walker = &MakeActorWalker;
  Bundle::Hooks().damaged = &DamagedGameData::Report;
  GameFiles::Hooks().read = [](std::string_view name) { return ResourceManager2::Instance().ReadBytes(name); };
  GameFiles::Hooks().exists = [](std::string_view name) {
    return ResourceManager2::Instance().CheckResourceName(name);
  };
  // Gives one candidate path for each run folder, in the folders' order. A folder for which
  // `TrySafeJoin` gives no path is left out, and whether a file exists at a path is not checked
  // here, so the caller has to try them.
  GameFiles::Hooks().sourcePaths = [](std::string_view name) {
    std::vector<std::string> paths;
    for (const std::string& folder : DistributedRFileLoader::RunFolders()) {
      if (const std::optional<std::string> path = files::TrySafeJoin(folder, name)) paths.push_back(*path);
    }
    return paths;
  };
  using Store = GooglePlayDownloader;
  // The four functions are handed over uncalled, so the store is asked for a name or a path only
  // when one is needed.
  PathTools::SetExpansionFileService(
      {&Store::GetMainOBBFileName, &Store::GetPatchOBBFileName, &Store::GetMainOBBPath, &Store::GetPatchOBBPath});
  // With `make` false and no scene this gives null, so a mere question does not bring a scene into
  // being. With `make` true it goes to `Instance()` in either case.
  StageView::find = [](bool make) -> StageView* {
    return make || GameScene::HasInstance() ? &GameScene::Instance() : nullptr;
  };
  GameScene::playProfileTrack = &SceneProfileTrack::PlaySceneProfileTrack;
  GameScene::playLuaCallNativeProfileTrack = &LuaCallNativeProfileTrack::PlayLuaCallNativeProfileTrack;
  // Registered on each connection, since the static hooks are filled anew for each run of the
  // engine.
  AtShutDown(&DisconnectHooks);
}

}  // namespace

void RegisterGame(reflect::Registry& types) {
  // `Game` serves as the mark that everything here is done; `RegisterApp` describes it after the
  // folders. Without this test a second call would also connect the hooks again, and the stage
  // events, which add listeners instead of replacing them, would load the navigation data twice
  // for each stage.
  if (reflect::TypeOf<Game>().IsDescribed()) return;
  RegisterFolders(types);
  RegisterApp(types);
  ConnectHooks();
}

}  // namespace quorvel
