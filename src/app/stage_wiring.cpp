/*
 * Connects the scene, the stage, the day-time clock and the navigation to the hooks through which
 * cameras, physics, footsteps, UI and graphics ask about them. `ConnectStage` fills the lasting
 * hooks, and many of these first ask whether the scene or the clock exists and otherwise give a
 * neutral answer. The stage's own events load and unload the navigation data. The height functions
 * of `GameFunction` are kept apart, in a pair that connects and disconnects them.
 */
#include "app/stage_wiring.h"

#include "animation/footing.h"
#include "app/game.h"
#include "camera/camera_hooks.h"
#include "core/game_hooks.h"
#include "foundation/helpers/physics.h"
#include "graphics/graphics_hooks.h"
#include "navigation/navigation_manager.h"
#include "scene/game_scene.h"
#include "scene/items/cinema_obj.h"
#include "scene/scene_config.h"
#include "scene/water/stage_footing.h"
#include "stage/daytime/day_time_components.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/scene_data.h"
#include "stage/stage_hooks.h"
#include "stage/stage_manager.h"
#include "stage/water_levels.h"
#include "ui/hooks.h"
#include "world/entities/entity.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

// Answers the cameras' questions about the ground. It has no state and does not test for a scene:
// `ConnectStage` hands it out only while there is scene data, so a caller should ask the hook anew
// and not keep the pointer.
class CameraGround final : public ICameraGround {
 public:
  // A point at y 12 over a surface at 10 gives 2, and one at y 9 gives -1. Away from water the
  // result is `kMaxFloat`, which reads as far above it.
  float HeightAboveWater(Vec3 point) const override {
    const GameScene& scene = GameScene::Instance();
    return scene.GetSceneData()->IsWater(point) ? point.y - scene.GetSceneHeight(point.x, point.z, true) : kMaxFloat;
  }

  std::optional<Vec3> Raycast(const Ray& ray, float length, int layerMask) const override {
    // The raycast insists on reporting where the hit came from; the cameras have no use for it.
    bool fromScene = false;
    return GameScene::Instance().Raycast(ray, length, fromScene, layerMask);
  }
};

// Also used as the plain function behind `funGetTerrainHeightSmooth`; without a scene the height
// is 0.
float SmoothHeight(float x, float z) {
  return GameScene::HasInstance() ? GameScene::Instance().GetHeightSmooth(x, z) : 0;
}

// Adds or removes the attachments of one placed node, then rebuilds the terrain under it. Without
// a stage there is nothing to attach to, and the call does nothing.
void AttachToTerrain(NodeManifest& manifest, Vec3 position, Vec3 angles, bool add) {
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage) return;
  // Both members take the same arguments, so one call below serves adding and removing. When it
  // returns false the rebuild is skipped.
  const auto change = add ? &SceneData::AddTerrainAttach : &SceneData::RemoveTerrainAttach;
  if (!(stage.Get()->*change)(manifest.terrainAttachs, position, angles, manifest.attachOffset)) return;
  // The bias shifts the level at which the owning terrain node is looked up: a depth of 5 with a
  // bias of 1 asks for the owner at depth 6. Only the node that owns `position` is rebuilt.
  const int depth = stage->Data().Depth + SceneConfig::terrainLodBias;
  GameScene::Instance().RebuildNodeTerrain(stage->GetOwnerID(position.x, position.z, depth));
}

/// The host player, for the services below the stage.
void ConnectHostPlayer() {
  GameQuery& game = GameQuery::Instance();
  game.funGetHostPlayer = [] { return StageManager::Instance().HostTransform(); };
  game.funGetStageID = [] { return StageManager::Instance().stageID(); };
  // Setting the same host again takes the centre of the levels of detail anew from the camera.
  CameraHooks::Instance().refreshLodCenter = [] {
    StageManager& stages = StageManager::Instance();
    stages.SetHostPlayer(stages.HostPlayer());
  };
  StageHooks& hooks = StageHooks::Instance();
  // An empty result means that no block gives a height there, which keeps it apart from a block of
  // height 0.
  hooks.dynamicBlockHeight = [](int floor, int x, int z) -> std::optional<int> {
    int height = 0;
    if (!StageManager::Instance().multiAddonBlockManager()->TryGetBlockHeight(floor, x, z, height)) return std::nullopt;
    return height;
  };
  WorldHooks::Instance().drawStageGizmos = [] { StageManager::Instance().OnDrawGizmos(); };
}

/// The day-time clock, for the UI's full-screen windows and the graphics' light.
void ConnectDayTime() {
  UIHooks& ui = UIHooks::Instance();
  // A window may open or close when there is no clock, and then neither hook has any effect.
  ui.useCustomDayTime = [](const std::string& name, int index) {
    if (DayTimeManager::HasInstance()) DayTimeManager::Instance().SetCustomizeFrames(name, index);
  };
  ui.resumeDayTime = [] {
    if (DayTimeManager::HasInstance()) DayTimeManager::Instance().ResumeCustomizeFrame();
  };
  GraphicsHooks& graphics = GraphicsHooks::Instance();
  graphics.lightRotation = [] {
    return DayTimeManager::HasInstance() ? DayTimeManager::Instance().LightQuater() : kNoRotation;
  };
  graphics.sunPathRotation = &DayTimeUtils::GetRotation;
  // Helpers without a material are skipped, so callers get no null entries. Helpers that share a
  // material put it in the list more than once.
  graphics.dayTimeMaterials = [](const Handle<SceneObject>& object) {
    std::vector<Ref<Material>> materials;
    for (const Handle<DayTimeMaterial>& helper : object->GetComponentsInChildren<DayTimeMaterial>(true)) {
      if (helper->GetMaterial()) materials.push_back(helper->GetMaterial());
    }
    return materials;
  };
  StageCinemaHooks::Instance().crtDayPhase = [] {
    return DayTimeManager::HasInstance() ? DayTimeManager::Instance().GetCrtDayPhase() : 0;
  };
  // The clock has room for one function. Raising the event from it lets several listeners hear of
  // a change of phase. The slot is a static member, and `DisconnectHooks` in `register.cpp`
  // empties it.
  DayTimeManager::dayPhaseChanged = [](int phase) { StageCinemaHooks::Instance().onDayPhaseChange.Raise(phase); };
}

/// The stage, for the quality setting's sight counts and for the graphics' camera under water.
void ConnectGraphicsToStage() {
  GraphicsHooks& graphics = GraphicsHooks::Instance();
  graphics.setSightCount = [](int count) { return StageManager::Instance().SetSightCount(count); };
  graphics.setSightCountMax = [](int max) { return StageManager::Instance().SetSightCountMax(max); };
  // The sign alone decides: a value below zero means under water, and exactly zero does not.
  graphics.underWater = [](Vec3 point) { return WaterLevels::GetWaterHeight(point) < 0; };
}

}  // namespace

// To be called once in a run of the engine. Most hooks here would merely be set again, but the two
// stage events gain another listener with each call.
void ConnectStage() {
  ConnectHostPlayer();
  ConnectDayTime();
  ConnectGraphicsToStage();
  CameraHooks::Instance().setCameraDisFactor = [](float factor) { GameScene::CameraDisFactor = factor; };
  // Null tells the cameras that there is no ground to ask about. The object is a shared global, so
  // the caller does not own it.
  CameraHooks::Instance().ground = []() -> const ICameraGround* {
    return GameScene::CurrentData() ? &Global<CameraGround>() : nullptr;
  };
  // Without a scene the answer is the same as for a ray that hits nothing.
  Physics::Hooks().raycastTerrain = [](const Ray& ray, float length) {
    return GameScene::HasInstance() ? GameScene::Instance().Raycast(ray, length, false) : std::nullopt;
  };
  WorldHooks::Instance().attachToTerrain = &AttachToTerrain;
  FootingHooks::Instance().ground = &StageFooting;
  // The stage's id is read when the event is raised, not when the listener is added, so the data
  // loaded belong to the stage just built.
  StageHooks::Instance().stageBuilt.Add(
      [] { nav::NavigationManager::Instance().LoadData(StageManager::Instance().stageID()); });
  // The counterpart of the load above: the data go when their stage ends, before another stage
  // loads its own.
  StageHooks::Instance().stageEnding.Add([] { nav::NavigationManager::Instance().UnloadData(); });
}

// The game's height hooks; a scene that is not there yet, or any more, answers as none would.
void ConnectSceneManagers() {
  // Until this is called, and again after `DisconnectSceneManagers`, these three functions are not
  // provided from here. Once connected they can outlast a scene, and give 0 while there is none.
  GameFunction& functions = GameFunction::Instance();
  functions.funGetCellHeight = [] { return GameScene::HasInstance() ? GameScene::Instance().GetCellHeight() : 0; };
  functions.funGetTerrainHeight = [](float x, float z) {
    return GameScene::HasInstance() ? GameScene::Instance().GetSceneHeight(x, z) : 0;
  };
  functions.funGetTerrainHeightSmooth = &SmoothHeight;
}

// Empties exactly what `ConnectSceneManagers` fills, so a function added there needs its line here
// as well.
void DisconnectSceneManagers() {
  GameFunction& functions = GameFunction::Instance();
  functions.funGetCellHeight = nullptr;
  functions.funGetTerrainHeight = nullptr;
  functions.funGetTerrainHeightSmooth = nullptr;
}

}  // namespace quorvel
