/*
 * Applies changes of the scene's settings to the running scene and opens the settings to scripts.
 * A setter stores its value and, if that differs from the old one, marks the objects of the
 * affected record types dirty, clears them, or reloads the stage's materials. Without a scene the
 * value is just stored, for a later scene to read. Both script classes described here reach the
 * same static variables, so a write through one shows in the other.
 */
#include "scene/scene_config.h"

#include "engine/reflect/registry.h"
#include "graphics/game_quality_setting.h"
#include "scene/game_scene.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/records/stage_cinemas.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// Stores the value and tells whether it differs from the old one: with 5 stored, 5 gives false and
// 3 gives true. The setting is already new when the caller acts on the result.
template <class T>
bool Change(T& setting, T value) {
  return std::exchange(setting, value) != value;
}

template <class Record>
void MarkDirty() {
  if (GameScene::HasInstance()) GameScene::Instance().MarkSceneObjDirty(&reflect::TypeOf<Record>());
}

template <class Record>
void Drop() {
  if (GameScene::HasInstance()) GameScene::Instance().MarkSceneObjClear(&reflect::TypeOf<Record>());
}

}  // namespace

// The setter takes the base but this returns the product: a base of 300 at a factor of 1.5 reads
// as 450. Writing back a value that was read here would therefore apply the factor twice.
float SceneConfig::visisbleDis() { return _visisbleDis * GameScene::CameraDisFactor; }

void SceneConfig::SetCombineEnable(bool enable) {
  if (Change(_combineEnable, enable)) MarkDirty<CombineData>();
}

void SceneConfig::SetCombineQuality(int quality) {
  // The order of the tests counts: while combining is off, `Change` isn't reached, so the new
  // quality isn't even stored and must be set again after switching on.
  if (!_combineEnable || !Change(_combineQuality, quality)) return;
  Drop<CombineData>();
  Drop<LodMesh>();
}

void SceneConfig::SetItemQuality(int quality) {
  // The quality is stored even when no stage is loaded; only the reload needs one.
  if (Change(_itemQuality, quality) && GameScene::CurrentData()) GameScene::CurrentData()->ReloadMaterial();
}

void SceneConfig::SetLodMeshEnable(bool enable) {
  // The comparison is with `_lodMeshEnable` itself, so after a direct write of that field, a call
  // with the same value drops nothing.
  if (Change(_lodMeshEnable, enable)) Drop<LodMesh>();
}

void SceneConfig::SetSceneCinemaEnable(bool enable) {
  if (enable == sceneCinemaEnable) return;
  // Here the mark comes before the new value is stored, unlike in the setters that use `Change`.
  MarkDirty<StageCinemaTarget>();
  sceneCinemaEnable = enable;
}

void DescribeSceneConfig(reflect::Registry& types) {
  using T = SceneConfig;
  using M = T::EVisibleMask;
  types.Enum<M::NodeBox, M::Monster_None, M::Static_None, M::Monster_All, M::Static_All, M::SizeBox, M::StaticBlock,
             M::WaterBlock, M::Water, M::Combine, M::LodMesh, M::Monster_Cell, M::Monster_Point, M::Monster_Area,
             M::Monster_Task, M::Item_Normal, M::Item_Monster, M::Monster_Mob, M::Monster_Relice, M::Monster_StrongHold,
             M::Monster_Copy, M::Error, M::Monster_Rare>("EVisibleMask");
  // Fields are written straight to the variable; the properties go through setters, where a change
  // can act on the scene. A setting whose change must reach live objects belongs among the
  // properties.
  types.Class<T>("SceneConfig")
      .StaticField("unuseTime", &T::unuseTime)
      .StaticField("frameDestory", &T::frameDestory)
      .StaticField("nodeLod", &T::nodeLod)
      .StaticField("lodOutOffset", &T::lodOutOffset)
      .StaticField("unusedCount", &T::unusedCount)
      .StaticField("destoryFrame", &T::destoryFrame)
      .StaticField("visibleLod", &T::visibleLod)
      .StaticField("frustumScaleOffset", &T::frustumScaleOffset)
      .StaticField("FIRST_LOAD_DIS", &T::FIRST_LOAD_DIS)
      .StaticField("FIRST_LOAD_OUTTIME", &T::FIRST_LOAD_OUTTIME)
      .StaticField("UseLowMaterialQuality", &T::UseLowMaterialQuality)
      .StaticField("_lodMeshEnable", &T::_lodMeshEnable)
      .StaticField("terrainLodBias", &T::terrainLodBias)
      .StaticField("terrainCastShadow", &T::terrainCastShadow)
      .StaticField("terrainReceiveShadow", &T::terrainReceiveShadow)
      .StaticField("terrainMaterialQuality", &T::terrainMaterialQuality)
      .StaticField("terrainMaterialQualityHigh", &T::terrainMaterialQualityHigh)
      .StaticField("editorVisisbleMask", &T::editorVisisbleMask)
      .StaticProperty("visisbleDis", &T::visisbleDis, &T::SetVisisbleDis)
      .StaticProperty("combineEnable", &T::combineEnable, &T::SetCombineEnable)
      .StaticProperty("combineQuality", &T::combineQuality, &T::SetCombineQuality)
      .StaticProperty("itemQuality", &T::itemQuality, &T::SetItemQuality)
      .StaticProperty("lodMeshEnable", &T::lodMeshEnable, &T::SetLodMeshEnable)
      .StaticProperty("SceneCinemaEnable", &T::SceneCinemaEnable, &T::SetSceneCinemaEnable)
      .StaticMethod("IsTerrainCast", &T::IsTerrainCast)
      .StaticMethod("IsTerrainReceive", &T::IsTerrainReceive)
      .StaticMethod("IsVisible", &T::IsVisible);
}

void DescribeSceneQualitySettings(reflect::Registry& types) {
  using Scene = SceneConfig;
  // Adds to a class that is described elsewhere, which is why that description has to come first.
  types.Extend<GameQualitySetting>()
      .StaticField("UnuseTime", &Scene::unuseTime)
      .StaticField("FrameDestory", &Scene::frameDestory)
      .StaticField("NodeLod", &Scene::nodeLod)
      .StaticField("UnusedCount", &Scene::unusedCount)
      .StaticField("DestoryFrame", &Scene::destoryFrame)
      .StaticField("VisibleLod", &Scene::visibleLod)
      .StaticField("FrustumScaleOffset", &Scene::frustumScaleOffset)
      .StaticProperty("VisisbleDis", &Scene::visisbleDis, &Scene::SetVisisbleDis)
      .StaticProperty("CombineEnable", &Scene::combineEnable, &Scene::SetCombineEnable)
      .StaticProperty("LodMeshEnable", &Scene::lodMeshEnable, &Scene::SetLodMeshEnable)
      .StaticProperty("ItemQuality", &Scene::itemQuality, &Scene::SetItemQuality)
      .StaticProperty("CombineQuality", &Scene::combineQuality, &Scene::SetCombineQuality)
      .StaticProperty("SceneCinemaEnable", &Scene::SceneCinemaEnable, &Scene::SetSceneCinemaEnable)
      .StaticMethod("SetTerrainMaterial", [](int profileLevel) {
        // Stored before the test for a stage, so a level chosen earlier is kept. There is no
        // comparison with the old level: setting the same one again repeats the update.
        Scene::terrainMaterialQuality = profileLevel;
        if (!GameScene::CurrentData()) return;
        GameScene::Instance().MatArrayDirty();
        GameScene::Instance().UpdateScene();
      });
}

}  // namespace quorvel
