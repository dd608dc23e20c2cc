#include "scene/scene_config.h"

#include "scene/game_scene.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/records/stage_cinemas.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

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

float SceneConfig::visisbleDis() { return _visisbleDis * GameScene::CameraDisFactor; }

void SceneConfig::SetCombineEnable(bool enable) {
  if (Change(_combineEnable, enable)) MarkDirty<CombineData>();
}

void SceneConfig::SetCombineQuality(int quality) {
  if (!_combineEnable || !Change(_combineQuality, quality)) return;
  Drop<CombineData>();
  Drop<LodMesh>();
}

void SceneConfig::SetItemQuality(int quality) {
  if (Change(_itemQuality, quality) && GameScene::CurrentData()) GameScene::CurrentData()->ReloadMaterial();
}

void SceneConfig::SetLodMeshEnable(bool enable) {
  if (Change(_lodMeshEnable, enable)) Drop<LodMesh>();
}

void SceneConfig::SetSceneCinemaEnable(bool enable) {
  if (enable == sceneCinemaEnable) return;
  MarkDirty<StageCinemaTarget>();
  sceneCinemaEnable = enable;
}

}  // namespace quorvel
