/*
 * Applies equipment choices to a built player and preloads resources for a cutscene. The equipment
 * setters only store values and raise a flag; the next update passes the whole `PlayerEquipInfo`
 * to the game once, however many setters ran. The preloader gathers paths, marks the cutscene's
 * asset loader as not done, and marks it done when every path has been answered or its timer has
 * run out. Loaded resources stay in a list until the component is destroyed, when they are
 * unloaded.
 */
#include "cutscene/plugins/actors/looks/equipment.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/live.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"

namespace quorvel::cinema::plugins {

bool PlayerEquipInfo::ChangeItems(const std::optional<std::vector<int32_t>>& items) {
  if (!items) return false;
  if (items->size() == equipItemIds.size()) {
    // Sorting is done on copies, so the stored order stays as it was given. Repeats count: {3, 1,
    // 3} equals {1, 3, 3}, but {1, 1, 3} does not.
    std::vector<int32_t> current = equipItemIds;
    std::vector<int32_t> given = *items;
    std::ranges::sort(current);
    std::ranges::sort(given);
    if (current == given) return false;
  }
  equipItemIds = *items;
  return true;
}

void PlayerEquipmentController::SetEquipItems(const std::vector<int32_t>& items) {
  // `ChangeItems` stands first so that the ids are stored even when nothing is playing or
  // previewed; only the flag depends on that.
  if (_equip.ChangeItems(items) && IsPlayingOrPreviewing(_enablePreview)) _changed = true;
}

void PlayerEquipmentController::SetBindPlayerEquip(bool bind) {
  if (bind == _equip.bindHostPlayer) return;
  if (IsPlayingOrPreviewing(_enablePreview)) _changed = true;
  _equip.bindHostPlayer = bind;
}

void PlayerEquipmentController::SetEnablePreview(bool enable) {
  if (enable == _enablePreview) return;
  _enablePreview = enable;
  // Values set while the preview was off were stored without raising the flag, so turning it on
  // raises the flag to bring them onto the actor.
  if (enable) _changed = true;
}

void PlayerEquipmentController::FocusChangeEquip() {
  if (IsPlayingOrPreviewing(_enablePreview)) _changed = true;
}

void PlayerEquipmentController::FocusRebuildEquips(const std::optional<std::vector<int32_t>>& items) {
  if (!items) return;
  // The result is ignored on purpose of the call: equipment is sent again even for the same ids,
  // at once, and without regard to playing or preview.
  _equip.ChangeItems(items);
  _ChangeEquip();
}

void PlayerEquipmentController::_OnUpdate() {
  // The flag is cleared before the change is applied, so a change marked during `_ChangeEquip` is
  // kept for the next update.
  if (!std::exchange(_changed, false)) return;
  _ChangeEquip();
}

void PlayerEquipmentController::_ChangeEquip() {
  if (const Handle<ClientActorController> actor = GetComponent<ClientActorController>())
    ClientActorHelper::ChangeEquip(actor->ActorID(), GetTransform(), _equip);
}

void MBPreloadResources::_OnAwake() {
  _FillPaths();
  _StartLoading();
}

void MBPreloadResources::Preload(std::vector<std::string> paths) {
  // With the first list still empty, loading has not started, so the given paths become the whole
  // list. Later calls extend it and load just the additions.
  if (!_isStarted) {
    preloadResPathList = std::move(paths);
    return _StartLoading();
  }
  std::erase(paths, std::string());
  // The list grows before the loads begin, because `_OnLoaded` compares its count with the list's
  // size and an answer may come inside the call.
  preloadResPathList.insert(preloadResPathList.end(), paths.begin(), paths.end());
  _Load(paths);
}

void MBPreloadResources::_StartLoading() {
  // An empty list leaves `_isStarted` false, which lets a later `Preload` start the loading.
  if (_isStarted || preloadResPathList.empty()) return;
  _isStarted = true;
  _waitLoader = GetComponent<CinemaAssetLoader>();
  if (!_waitLoader) _waitLoader = GetSceneObject()->AddComponent<CinemaAssetLoader>();
  _waitLoader->SetIsDone(false);
  // Without a resource loader no answer will come; the timer in `_OnUpdate` then ends the wait.
  if (!CinemaUnit::resLoaderRT()) return;
  // Empty paths go first, so that an answer given inside the call is counted against the final list.
  std::erase(preloadResPathList, std::string());
  _Load(preloadResPathList);
}

void MBPreloadResources::_Load(const std::vector<std::string>& list) {
  const Ref<IResLoader> resLoader = CinemaUnit::resLoaderRT();
  if (!resLoader) return;
  const Weak<MBPreloadResources> self = this;
  // Works on a copy, since `list` may be the member itself and an answer given inside the call
  // could lead to its being changed. The loop runs from the last path to the first; for three
  // paths it visits 2, 1, 0, and for none it does not run.
  const std::vector<std::string> paths = list;
  for (size_t i = paths.size(); i-- > 0;) {
    resLoader->LoadAsync(paths[i], [self, resLoader](const Ref<IRes>& res) {
      // A load that arrives after the cutscene has ended is given back at once.
      if (self && !self->_isReleased) return self->_OnLoaded(res);
      if (res) resLoader->Unload(res);
    });
  }
}

void MBPreloadResources::_OnLoaded(const Ref<IRes>& res) {
  // An empty result is stored too, so a load answered without a resource still counts. With three
  // paths the third answer ends the wait. After a timeout `isDone` is already true, and late
  // arrivals are merely kept for release.
  _loadedList.push_back(res);
  if (_loadedList.size() != preloadResPathList.size() || !_waitLoader || _waitLoader->isDone()) return;
  _waitLoader->SetIsDone(true);
  SetEnabled(false);
  if (_waitLoader) _waitLoader->SetEnabled(false);
}

void MBPreloadResources::_OnUpdate() {
  if (_timer > 0) {
    _timer -= Time::Delta();
    return;
  }
  if (_waitLoader) {
    // Reached once the time is used up: the cutscene goes on even if some loads are still open.
    if (!_waitLoader->isDone()) _waitLoader->SetIsDone(true);
    if (_waitLoader) _waitLoader->SetEnabled(false);
  }
  SetEnabled(false);
}

void MBPreloadResources::_OnDestroy() { _Release(); }

void MBPreloadResources::_Release() {
  // Set before unloading, so that an answer arriving from now on is given back by the callback in
  // `_Load` instead of joining the list.
  _isReleased = true;
  if (const Ref<IResLoader> resLoader = CinemaUnit::resLoaderRT())
    for (const Ref<IRes>& res : _loadedList)
      if (res) resLoader->Unload(res);
  _loadedList.clear();
}

void MBPreloadPlayerAvatarResources::_FillPaths() {
  // Both calls append, so paths already in the list stay. Model paths may repeat; each repeat is
  // loaded, counted and unloaded separately, which keeps the numbers in balance.
  LuaDatas::PlayerAvatarConfigHelper::GetResPathList(preloadResPathList);
  LuaDatas::PlayerCfg::GetAllModelBasicPath(preloadResPathList);
}

void MBPreloadRobotResources::_FillPaths() {
  std::vector<std::string> paths = LuaDatas::RobotCfg::robotModelPaths;
  paths.insert(paths.end(), LuaDatas::RobotCfg::robotMaterialPaths.begin(),
               LuaDatas::RobotCfg::robotMaterialPaths.end());
  // Replaces the list, unlike the avatar version, which adds to it.
  preloadResPathList = std::move(paths);
}

void DescribePlayerEquipment(reflect::Registry& types) {
  types.Struct<PlayerEquipInfo>("PlayerEquipInfo")
      .Field("bindHostPlayer", &PlayerEquipInfo::bindHostPlayer)
      .Field("equipItemIds", &PlayerEquipInfo::equipItemIds)
      .Constructor<bool>()
      .StaticMethod("Default", &PlayerEquipInfo::Default);
  using Equipment = PlayerEquipmentController;
  types.Class<Equipment, MBCinemaBehaviour>("PlayerEquipmentController")
      .Field("_equip", &Equipment::_equip, reflect::NoPlayback | reflect::kHidden)
      .Property("IsActorBuilding", &Equipment::IsActorBuilding)
      .Method("FocusChangeEquip", &Equipment::FocusChangeEquip)
      .Method("FocusRebuildEquips", &Equipment::FocusRebuildEquips);
  types.Class<MBPreloadResources, MBCinemaBehaviour>("MBPreloadResources")
      .Field("preloadResPathList", &MBPreloadResources::preloadResPathList, reflect::NoPlayback);
  types.Class<MBPreloadPlayerAvatarResources, MBPreloadResources>("MBPreloadPlayerAvatarResources");
  types.Class<MBPreloadRobotResources, MBPreloadResources>("MBPreloadRobotResources");
}

}  // namespace quorvel::cinema::plugins
