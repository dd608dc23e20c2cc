#include "stage/stage_manager.h"

#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "scene/game_scene.h"
#include "stage/records/task_records.h"
#include "stage/scene_data.h"
#include "stage/stage_hooks.h"
#include "stage/stage_path_helper.h"

namespace quorvel {
namespace {

template <class T>
void DisposeAndDrop(Ref<T>& pending) {
  if (pending) std::exchange(pending, nullptr)->Dispose();
}

}  // namespace

Ref<ResourceRequestGroup2> StageManager::loadStage(int stageID) {
  ResourceManager2& resources = ResourceManager2::Instance();
  stageIDLast = stageID;
  if (!_loadingGroup) _loadingGroup = resources.LoadResources({StagePathHelper::GetExportStagePath(stageID)});
  StageHooks::Get().stageRequested.Raise();
  _isHostFinish = false;
  _stageEdgeRequest = resources.LoadResource(STAGE_EDGE_TEMPLATE);
  return _loadingGroup;
}

bool StageManager::tryLoad() {
  if (!_loadingGroup || !_loadingGroup->IsLoaded()) return false;
  const ScopeExit dispose([&] { DisposeAndDrop(_loadingGroup); });
  BuildStage();
  return true;
}

void StageManager::BuildStage() {
  if (_data) EndStage();
  const auto& requests = *_loadingGroup->Requests();
  _anyAsset = requests.empty() ? nullptr : requests.front()->ToAnyAsset();
  if (!_anyAsset) Log::Error("StageManager: the asset of stage {} could not be loaded", stageIDLast);
  _data = MakeRef<RunTimeStageAssetData>(_anyAsset ? _anyAsset->As<RunTimeStageAsset>() : nullptr);
  GameScene::Instance().Load(_data, false);
  StageHooks::Get().stageBuilt.Raise();
}

bool StageManager::CheckLoadState(float deltaTime) { return GameScene::Instance().CheckLoadState(deltaTime); }

void StageManager::destroy() {
  DisposeAndDrop(_loadingGroup);
  DisposeAndDrop(_stageEdgeRequest);
  EndStage();
}

void StageManager::EndStage() {
  StageHooks::Get().stageEnding.Raise();
  if (GameScene::HasInstance()) GameScene::Instance().Unload();
  _data = nullptr;
  if (_anyAsset) std::exchange(_anyAsset, nullptr)->Release();
}

bool StageManager::SetSightCount(int count) {
  if (!localActorCreator.setSightCount) {
    _sightCount = count;
    return false;
  }
  return std::exchange(_sightCount, localActorCreator.setSightCount(count)) != _sightCount;
}

bool StageManager::SetSightCountMax(int max) {
  if (!localActorCreator.setSightCountMax) {
    _sightCountMax = _sightCount = max;
    return false;
  }
  const int held = localActorCreator.setSightCountMax(max);
  const bool changed = held != _sightCountMax;
  _sightCountMax = _sightCount = held;
  return changed;
}

std::span<const GameArea> StageManager::gameArea() const {
  const Ref<SceneData> stage = GameScene::CurrentData();
  return stage ? stage->GetGameArea() : std::span<const GameArea>();
}

}  // namespace quorvel
