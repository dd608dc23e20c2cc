/*
 * Owns the world and the scene managers around it: Init builds the managers, connects them and
 * only then makes the world, and Release takes these apart in the opposite direction. Between the
 * two, Tick and LateUpdate drive the world and do nothing while there is none. The remaining
 * methods serve the change from launcher to game and the freeing of pooled memory, and
 * DescribeGame offers them to scripts together with debugging tools.
 */
#include "app/game.h"

#include "app/pool_managers.h"
#include "app/stage_wiring.h"
#include "camera/camera_manager.h"
#include "camera/input/virtual_joystick.h"
#include "core/routine_manager.h"
#include "core/scripting/script_manager.h"
#include "debug/heap_dump.h"
#include "debug/lua_analysers.h"
#include "debug/optimize_debugger.h"
#include "engine/assets/asset_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "graphics/game_graphics.h"
#include "graphics/lighting/light_manager.h"
#include "graphics/lighting/shadow_manager.h"
#include "graphics/targets/render_target_manager.h"
#include "launcher/probes.h"
#include "navigation/guide/track_line.h"
#include "scene/game_scene.h"
#include "sdk/android/system_infomation.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/stage_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/core/windows.h"
#include "ui/graphics/head_fly_text.h"
#include "world/materials/renderer_controller.h"
#include "world/world.h"

namespace quorvel {
namespace {

// Plain function pointers suffice because the lambdas below capture nothing, which also lets the
// table be a compile-time constant.
struct SceneManagerEntry {
  void (*create)();
  void (*release)();
};

// Makes a table row for any type with a static Instance and a Release; creating it takes no more
// than asking for the instance.
template <class T>
constexpr SceneManagerEntry kManager{[] { T::Instance(); }, [] { T::Instance().Release(); }};

/// Created in this order and released in the reverse.
constexpr SceneManagerEntry kSceneManagers[] = {
    kManager<RoutineManager>, kManager<CameraManager>,  kManager<RenderTargetManager>, kManager<GameScene>,
    kManager<ShadowManager>,  kManager<GameGraphics>,   kManager<DayTimeManager>,      kManager<LightManager>,
    kManager<UIManager>,      kManager<nav::TrackLine>,
};

void CreateSceneManagers() {
  if (Engine::IsEditor()) Log::Info("========== begin creating the scene managers");
  for (const SceneManagerEntry& manager : kSceneManagers) manager.create();
  if (Engine::IsEditor()) Log::Info("========== end creating the scene managers");
}

void ReleaseSceneManagers() {
  // Walking the table backwards releases nav::TrackLine first and RoutineManager last, so a
  // manager goes before those that were created ahead of it.
  std::for_each(std::rbegin(kSceneManagers), std::rend(kSceneManagers), [](const auto& manager) { manager.release(); });
}

}  // namespace

void Game::Init() {
  Console::WriteLine("===================================GameInit");
  TimeCounter::Start();
  CreateSceneManagers();
  // The connections are made once the whole table has been created, and before the world exists
  // that may depend on them.
  ConnectSceneManagers();
  VirtualJoystick::Instance().Reset();
  _world = MakeRef<World>();
  _tickableRunner.AddObject(*_world);
  _inited = true;
}

void Game::Release() {
  // The runner was given the world in Init, so it has to let go of it before the world is
  // released.
  _tickableRunner.RemoveAllObjects();
  // The member is emptied before the world is released, so GetWorld and the ticks find no world
  // while it is being taken apart, and a second Release skips this step.
  if (const Ref<World> world = std::exchange(_world, nullptr)) world->Release();
  // A stage that the scripts left loaded goes with the world, before the scene that holds its renders is released.
  StageManager::Instance().destroy();
  // Undone while the managers still exist, mirroring Init, where they are created before they are
  // connected.
  DisconnectSceneManagers();
  ReleaseSceneManagers();
}

void Game::Tick(float) {
  // Without a world the system information is not ticked either.
  if (!_world) return;
  _tickableRunner.Tick(Time::Delta());
  SystemInfomation::Instance().Tick(Time::Delta());
}

void Game::LateUpdate() {
  if (_world) _world->LateUpdate();
}

void Game::TakeOverFromLauncher() {
  // Both launcher windows go before the assets are unloaded, so that what only they used can count
  // as unused. A start that fails after this has to make the message box again, as EndFailedStart
  // does.
  UIDownload::Release();
  UIMassageBox::Release();
  AssetStore::UnloadUnusedAssets();
}

void Game::ClearForGC() {
  ForEachPoolManager([](auto& pools) { pools.ClearPools(); });
  // The test avoids making the manager just to empty its pool.
  if (UIHeadFlyTextManager::HasInstance()) UIHeadFlyTextManager::Instance().ClearPool();
  RendererController::ClearPools();
}

void DescribeGame(reflect::Registry& types) {
  // ForceReloadLuaFile is kept in the script manager alone; the property reads and writes it
  // there, so Game holds no second copy that could differ. World is null before Init and after
  // Release, which scripts have to allow for.
  types.Class<Game>("Game")
      .StaticProperty("Instance", &Game::Instance)
      .Property("Inited", &Game::Inited)
      .Property("World", &Game::GetWorld)
      .Property(
          "ForceReloadLuaFile", [](Game&) { return ScriptManager::Instance().ForceReloadFile; },
          [](Game&, bool force) { ScriptManager::Instance().ForceReloadFile = force; })
      .Field("GamePowerSaveModeStarted", &Game::GamePowerSaveModeStarted)
      .Method("TakeOverFromLauncher", &Game::TakeOverFromLauncher)
      .Method("ClearForGC", &Game::ClearForGC)
      .Method("GameFuncShield", &Game::GameFuncShield)
      .StaticMethod("LuaCPUPerformAnalyze", &MBLuaCPUPerformAnalyze::LuaCPUPerformAnalyze)
      .StaticMethod("LuaMemoryAllocStat", &MBLuaMemoryAllocCheck::LuaMemoryAllocStat)
      .StaticMethod("OptimizeDebug", &OptimizeDebugger::OptimizeDebug)
      .StaticMethod("DumpEngineHeap", &EngineHeapDump_For_Mobile::Create)
      .StaticMethod("FastDumpEngineHeap", &EngineHeapDump_For_Mobile::FastCreate);
}

}  // namespace quorvel
