#include "app/stage_wiring.h"

#include "app/game.h"
#include "camera/camera_hooks.h"
#include "core/game_hooks.h"
#include "core/ticking/lod_runners.h"
#include "foundation/helpers/physics.h"
#include "graphics/graphics_hooks.h"
#include "navigation/navigation_manager.h"
#include "scene/game_scene.h"
#include "scene/items/cinema_obj.h"
#include "scene/scene_config.h"
#include "sdk/services/zolby_agent.h"
#include "stage/daytime/day_time_components.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/scene_data.h"
#include "stage/stage_hooks.h"
#include "stage/stage_manager.h"
#include "ui/hooks.h"
#include "world/entities/entity.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

class CameraGround final : public ICameraGround {
 public:
  float CellHeight(float x, float z) const override { return GameScene::Instance().GetSceneHeight(x, z); }

  float HeightAboveWater(Vec3 point) const override {
    const GameScene& scene = GameScene::Instance();
    return scene.GetSceneData()->IsWater(point) ? point.y - scene.GetSceneHeight(point.x, point.z, true) : kMaxFloat;
  }

  std::optional<Vec3> Raycast(const Ray& ray, float length, int layerMask) const override {
    bool fromScene = false;
    return GameScene::Instance().Raycast(ray, length, fromScene, layerMask);
  }
};

float SmoothHeight(float x, float z) {
  return GameScene::HasInstance() ? GameScene::Instance().GetHeightSmooth(x, z) : 0;
}

void AttachToTerrain(NodeManifest& manifest, Vec3 position, Vec3 angles, bool add) {
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage) return;
  const auto change = add ? &SceneData::AddTerrainAttach : &SceneData::RemoveTerrainAttach;
  if (!(stage.Get()->*change)(manifest.terrainAttachs, position, angles, manifest.attachOffset)) return;
  const int depth = stage->Data().Depth + SceneConfig::terrainLodBias;
  GameScene::Instance().RebuildNodeTerrain(stage->GetOwnerID(position.x, position.z, depth));
}

Handle<Transform> HostTransform() { return StageManager::Instance().HostTransform(); }

std::optional<ZolbyAgent::HostPlace> FindHost() {
  const StageManager& stages = StageManager::Instance();
  const std::optional<Vec3> position = stages.HostPosition();
  return position ? std::optional(ZolbyAgent::HostPlace{stages.stageID(), *position}) : std::nullopt;
}

/// The host player, for the services below the stage.
void ConnectHostPlayer() {
  CameraHooks::Get().hostPlayer = &HostTransform;
  // Setting the same host again takes the centre of the levels of detail anew from the camera.
  CameraHooks::Get().refreshLodCenter = [] {
    StageManager& stages = StageManager::Instance();
    stages.SetHostPlayer(stages.HostPlayer());
  };
  WorldHooks::Instance().hostPlayer = &HostTransform;
  HostPlayerHook::exists = [] { return StageManager::Instance().HostPosition().has_value(); };
  ZolbyAgent::findHost = &FindHost;
  StageHooks& hooks = StageHooks::Get();
  hooks.hostPlayerPosition = [] { return StageManager::Instance().HostPosition(); };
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
  ui.useCustomDayTime = [](const std::string& name, int index) {
    if (DayTimeManager::HasInstance()) DayTimeManager::Instance().SetCustomizeFrames(name, index);
  };
  ui.resumeDayTime = [] {
    if (DayTimeManager::HasInstance()) DayTimeManager::Instance().ResumeCustomizeFrame();
  };
  GraphicsHooks& graphics = GraphicsHooks::Get();
  graphics.lightRotation = [] {
    return DayTimeManager::HasInstance() ? DayTimeManager::Instance().LightQuater() : kNoRotation;
  };
  graphics.currentSunRotation = [] {
    return DayTimeManager::HasInstance() ? DayTimeManager::Instance().GetCurSunRot(0) : kNoRotation;
  };
  graphics.sunPathRotation = &DayTimeUtils::GetRotation;
  graphics.dayTimeMaterials = [](const Handle<SceneObject>& object) {
    std::vector<Ref<Material>> materials;
    for (const Handle<DayTimeMaterial>& helper : object->GetComponentsInChildren<DayTimeMaterial>(true)) {
      if (helper->GetMaterial()) materials.push_back(helper->GetMaterial());
    }
    return materials;
  };
  StageCinemaHooks::Get().crtDayPhase = [] {
    return DayTimeManager::HasInstance() ? DayTimeManager::Instance().GetCrtDayPhase() : 0;
  };
  DayTimeManager::dayPhaseChanged = [](int phase) { StageCinemaHooks::Get().onDayPhaseChange.Raise(phase); };
}

}  // namespace

void ConnectStage() {
  ConnectHostPlayer();
  ConnectDayTime();
  CameraHooks::Get().setCameraDisFactor = [](float factor) { GameScene::CameraDisFactor = factor; };
  CameraHooks::Get().ground = []() -> const ICameraGround* {
    return GameScene::CurrentData() ? &Global<CameraGround>() : nullptr;
  };
  Physics::Hooks().raycastTerrain = [](const Ray& ray, float length) {
    return GameScene::HasInstance() ? GameScene::Instance().Raycast(ray, length, false) : std::nullopt;
  };
  WorldHooks::Instance().attachToTerrain = &AttachToTerrain;
  WorldHooks::Instance().groundHeight = [](Vec3 at) {
    return GameScene::CurrentData() ? std::optional(SmoothHeight(at.x, at.z)) : std::nullopt;
  };
  MovableObject::groundHeight = &SmoothHeight;
  StageHooks::Get().stageBuilt.Add(
      [] { nav::NavigationManager::Instance().LoadData(StageManager::Instance().stageID()); });
  StageHooks::Get().stageEnding.Add([] { nav::NavigationManager::Instance().UnloadData(); });
}

void InstallHeightFunctions() {
  GameFunction& functions = GameFunction::Instance();
  functions.funGetCellHeight = [] { return GameScene::Instance().GetCellHeight(); };
  functions.funGetTerrainHeight = [](float x, float z) { return GameScene::Instance().GetSceneHeight(x, z); };
  functions.funGetTerrainHeightSmooth = &SmoothHeight;
}

}  // namespace quorvel
