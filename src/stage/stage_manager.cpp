/*
 * Takes one stage at a time from load request to teardown and does the per-tick work that follows
 * the host player. Control runs from `loadStage` through repeated `tryLoad` calls, which build the
 * stage once its asset is there, to `tick`, which does nothing without `_data`, and at last to
 * `destroy`. The host player, sight counts and slice size are kept outside the actor creator, so
 * they can be set before a stage exists and are handed to the creator that `BuildStage` makes. The
 * event `stageBuilt` is raised when the stage is ready, and `stageEnding` before its data is
 * dropped.
 */
#include "stage/stage_manager.h"

#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "core/ticking/lod_runners.h"
#include "core/ticking/transform_lod.h"
#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/disposable.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"
#include "graphics/lighting/light_manager.h"
#include "graphics/shader_globals.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "stage/records/spawns/task_records.h"
#include "stage/scene_data.h"
#include "stage/stage_hooks.h"
#include "stage/stage_path_helper.h"
#include "stage/stage_view.h"
#include "stage/tick/area_manager.h"
#include "stage/tick/host_player_move_slope.h"
#include "stage/tick/local_actor_creator.h"
#include "world/actors/actor.h"
#include "world/entities/entity.h"
#include "world/entities/entity_lod_group_manager.h"
#include "world/entities/world_entity_collector.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
// The area manager exists from the start, so listener and area calls made before the first
// `loadStage` reach one.
StageManager::StageManager()
    : _areaManager(MakeRef<AreaManager2>()), _multiAddonBlockManager(MakeRef<MultiAddonBlockManager>()) {}

// The destructor does not call `destroy`. The owner has to do that for `stageEnding` to be raised
// and the edge walls and stage asset to be handed back.
StageManager::~StageManager() = default;

Ref<ResourceRequestGroup2> StageManager::loadStage(int stageID) {
  ResourceManager2& resources = ResourceManager2::Instance();
  stageIDLast = stageID;
  // A group that `tryLoad` has not yet taken over is returned again instead of a new one. To ask
  // for a different stage, let `tryLoad` succeed or call `destroy` first.
  if (!_loadingGroup) _loadingGroup = resources.LoadResources({StagePathHelper::GetExportStagePath(stageID)});
  // `destroy` drops the area manager, so the next load has to make a new one.
  if (!_areaManager) _areaManager = MakeRef<AreaManager2>();
  _areaManager->Reset();
  _isHostFinish = false;
  // An earlier edge request that has not been taken over is given back first.
  DisposeAndDrop(_stageEdgeRequest);
  // The walls load on their own, outside the returned group. A caller waiting for the group does
  // not wait for them, and `TickStageEdge` picks them up whenever they arrive.
  _stageEdgeRequest = resources.LoadResource(std::string(STAGE_EDGE_TEMPLATE));
  return _loadingGroup;
}

bool StageManager::tryLoad() {
  // False means either that nothing is being loaded or that the load is still running. True comes
  // once per load, since the group is dropped on the way out.
  if (!_loadingGroup || !_loadingGroup->IsLoaded()) return false;
  // `BuildStage` still reads the group, so it is given back only on leaving the scope. This also
  // happens when the build throws, so the next call does not repeat a failed build.
  const ScopeExit dispose([&] { DisposeAndDrop(_loadingGroup); });
  BuildStage();
  return true;
}

void StageManager::BuildStage() {
  // A stage built over one that was never destroyed ends that one first.
  if (_data) {
    // Raised while the old view and `_data` are still in place, so that listeners can read the
    // stage they are about to lose.
    StageHooks::Instance().stageEnding.Raise();
    EndStage();
  }
  const auto& requests = *_loadingGroup->Requests();
  _anyAsset = requests.empty() ? nullptr : requests.front()->ToAnyAsset();
  if (!_anyAsset) Log::Error("StageManager: the asset of stage {} could not be loaded", stageIDLast);
  // A missing asset does not stop the build: the data is made from null, `stageBuilt` is raised
  // and `tryLoad` returns true. That result says that loading has ended, not that the asset was
  // found.
  _data = MakeRef<RunTimeStageAssetData>(_anyAsset ? _anyAsset->As<RunTimeStageAsset>() : nullptr);
  StageView::Made().Load(_data, false);
  // `EndStage` leaves the creator alone, so one from a stage that was never destroyed is released
  // here. Its items are not moved to the new creator. The member is cleared before `Release` runs,
  // so code called from there no longer finds the old creator.
  if (_localActorCreator) std::exchange(_localActorCreator, nullptr)->Release();
  // The first two arguments are the stage's extents in world units: 400 columns of cells 0.5 wide
  // give 200.
  _localActorCreator = MakeRef<LocalActorCreator>(_data->CellSize.x * static_cast<float>(_data->xCount),
                                                  _data->CellSize.z * static_cast<float>(_data->zCount), _sliceSize);
  _localActorCreator->SetHostPlayer(HostPlayer());
  // The limit goes in before the count, as in `SetSightCountMax`. Both members may hold values
  // that were asked for before any creator existed.
  _localActorCreator->SetSightCountMax(_sightCountMax);
  _localActorCreator->SetSightCount(_sightCount);
  // Raised last, so that listeners find the view loaded and the actor creator set up.
  StageHooks::Instance().stageBuilt.Raise();
}

bool StageManager::CheckLoadState(float deltaTime) { return StageView::Made().CheckLoadState(deltaTime); }

void StageManager::destroy() {
  // A load still pending would otherwise be kept by the next `loadStage`, which would load the old stage.
  DisposeAndDrop(_loadingGroup);
  DisposeAndDrop(_stageEdgeRequest);
  ReleaseStageEdge();
  // Raised even when no stage was built, so a listener must cope with an ending that had no
  // `stageBuilt` before it. The block renders, the creator and the data still exist at this point.
  StageHooks::Instance().stageEnding.Raise();
  while (!_blockRenders.empty()) {
    // The render is held by a local reference and taken off the list before it is destroyed. The
    // loop tests the list afresh each time, so the list may change while `DestroyRenderer` runs.
    const Ref<BlockRender> render = _blockRenders.back();
    _blockRenders.pop_back();
    render->DestroyRenderer();
  }
  // From here until the next `loadStage`, `AddListener` does nothing and `GetArea` returns none.
  if (_areaManager) std::exchange(_areaManager, nullptr)->Reset();
  if (_localActorCreator) std::exchange(_localActorCreator, nullptr)->Release();
  EndStage();
}

// Undoes the build in reverse: the view was loaded from `_data`, and `_data` was made from the
// asset, so the asset is released last. Callers raise `stageEnding` themselves, since it has to
// come before this.
void StageManager::EndStage() {
  if (StageView* view = StageView::Existing()) view->Unload();
  _data = nullptr;
  if (_anyAsset) std::exchange(_anyAsset, nullptr)->Release();
}

// Empty when no stage is current. The span owns nothing, so fetch it again rather than keep it
// beyond the stage.
std::span<const GameArea> StageManager::gameArea() const {
  const Ref<SceneData> stage = StageView::CurrentData();
  return stage ? stage->GetGameArea() : std::span<const GameArea>();
}

// Tick and host player

std::optional<Vec3> StageManager::HostPosition() const {
  // There is no position either without a host player or while the host has no movable object.
  // Callers need not tell the two apart.
  const Ref<Entity> host = HostPlayer();
  const Ref<MovableObject> node = host ? host->GetMovableObject() : nullptr;
  return node ? std::optional(node->GetPosition()) : std::nullopt;
}

// Gives zero when there is no host, which looks the same as a host at the origin. `tick` uses
// `HostPosition` to keep the two apart.
Vec3 StageManager::GetHostPosition() const { return HostPosition().value_or(kZero); }

Handle<Transform> StageManager::HostTransform() const {
  const Ref<Entity> host = HostPlayer();
  const Ref<MovableObject> node = host ? host->GetMovableObject() : nullptr;
  return node ? node->ProtectedTransform() : nullptr;
}

void StageManager::tick(float /*deltaTime*/) {
  if (!_data) return;
  if (_localActorCreator) _localActorCreator->Tick();
  if (_areaManager) _areaManager->Tick();
  const std::optional<Vec3> host = HostPosition();
  // The creator and the areas have been ticked by now, since they do not depend on this position.
  // Without a host, `LodMeshCull`, `HostPlayerPos` and the shader values keep what the last tick
  // gave them.
  if (!host) return;
  const Vec3 p = *host;
  ShaderGlobalProperty* globals = GameGraphics::HasInstance() ? &GameGraphics::Instance().ShaderProperty() : nullptr;
  // Only the position is replaced; the fourth component is carried over unchanged.
  if (globals) globals->hostPos = Vec4(p, globals->hostPos.w);
  // `p` was copied before this call, so a height changed here reaches the values and walls below
  // only on the next tick.
  FixEntityHeight(HostPlayer());
  const int offset = EntityLodGroupManager::Instance().GetDynamicRenderLodOffsetForEditor(_lodMeshGID);
  const int level = Actor::GetLodLimit(_lodMeshVisibleLOD, offset);
  const float sliceSize = _localActorCreator ? _localActorCreator->SliceSize() : _sliceSize;
  // The smaller of two reaches. With an interval of 10, a level of 5, slices of 16 and a sight
  // count of 2, it is the lesser of 50 and 32, so 32. `OnDrawGizmos` draws the same radius from
  // `LodMeshCull.z`.
  const float radius = std::min(LodFlexibleWorker::LodDistanceInterval * static_cast<float>(level),
                                sliceSize * static_cast<float>(_sightCount));
  LodMeshCull = Vec4(p.x, p.z, radius, 0);
  HostPlayerPos = Vec4(p, 0);
  if (LightManager::HasInstance()) {
    LightManager& lights = LightManager::Instance();
    lights.tickByHostPlayerSetLightPos(p);
    // The root position is an offset from the host. It is read after the lights have been ticked,
    // so a change made by that call is included.
    if (globals) globals->lightPos = Vec4(p + lights.hostFakeLightRootPos, 0);
  }
  TickStageEdge(p);
}

void StageManager::ReleaseStageEdge() {
  if (!_stageEdgeAnyAsset) return;
  // The loop goes over pointers so that the members themselves are cleared. The walls go back to
  // the asset that spawned them, which therefore has to be released after them.
  for (Handle<Transform>* wall : {&_stageXTrans, &_stageZTrans}) {
    if (*wall) _stageEdgeAnyAsset->Recycle((*wall)->GetSceneObject());
    *wall = nullptr;
  }
  std::exchange(_stageEdgeAnyAsset, nullptr)->Release();
}

void StageManager::TickStageEdge(Vec3 p) {
  if (_stageEdgeRequest && _stageEdgeRequest->IsLoaded()) {
    // A stage loaded over another without `destroy` still holds the walls of the first.
    ReleaseStageEdge();
    _stageEdgeAnyAsset = _stageEdgeRequest->ToAnyAsset();
    // Either the asset or a single wall may be missing. The request is dropped in any case, so a
    // failure is not tried again on every tick, and `place` skips a wall that is null.
    if (_stageEdgeAnyAsset) {
      if (const Handle<SceneObject> x = _stageEdgeAnyAsset->SpawnInstance()) {
        _stageXTrans = x->GetTransform();
        // Both walls come from one template, and the one that closes the x ends is a quarter turn
        // from the other.
        _stageXTrans->SetEulerAngles(Vec3(0, 90, 0));
        // Hidden until `place` finds the host near an edge, so it is not seen where it was
        // spawned.
        x->SetActive(false);
      }
      if (const Handle<SceneObject> z = _stageEdgeAnyAsset->SpawnInstance()) {
        _stageZTrans = z->GetTransform();
        z->SetActive(false);
      }
    }
    DisposeAndDrop(_stageEdgeRequest);
  }
  const Ref<SceneData> stage = StageView::CurrentData();
  if (!stage) return;
  const float L = STAGE_EDGE_LENGTH;
  const float X = stage->Data().CellSize.x * static_cast<float>(stage->Data().xCount);
  const float Z = stage->Data().CellSize.z * static_cast<float>(stage->Data().zCount);
  // Hides a wall while the host is away from the edges, and otherwise shows it and moves it to the
  // given point on each tick.
  const auto place = [](const Handle<Transform>& wall, bool inside, Vec3 at) {
    if (!wall) return;
    const Handle<SceneObject> object = wall->GetSceneObject();
    if (inside) {
      if (object->ActiveSelf()) object->SetActive(false);
      return;
    }
    object->SetActive(true);
    wall->SetPosition(at);
  };
  // With an edge length of 20 and a stage 200 wide, a host at x 15 puts the wall at 0 and one at
  // 185 puts it at 200. From 20 to 180, both included, it is hidden. The other two coordinates are
  // the host's own, so the wall slides along with it. Near a corner both walls show.
  place(_stageXTrans, L <= p.x && p.x <= X - L, Vec3(p.x < L ? 0 : X, p.y, p.z));
  place(_stageZTrans, L <= p.z && p.z <= Z - L, Vec3(p.x, p.y, p.z < L ? 0 : Z));
}

// Null is allowed and is passed on, but the level-of-detail limits and centres then stay as they
// were. The area manager is not told here; it has its own `SetAreaManagerHostPlayer`.
void StageManager::SetHostPlayer(const Ref<Entity>& entity) {
  _hostPlayer = entity;
  if (_localActorCreator) _localActorCreator->SetHostPlayer(entity);
  WorldEntityCollector::Instance().SetHostPlayer(entity);
  if (LightManager::HasInstance()) LightManager::Instance().SetHostPlayer(entity.Get());
  if (!entity) return;
  LodTickableWorker::TickLodMax = Actor::TICK_LOD_MAX;
  LodTickableWorker::TickSlowLodMax = Actor::TICK_SLOW_LOD_MAX;
  // The camera is looked up once per call and not on each tick, so set the host again to take up a
  // camera that was created later.
  const Ref<SmartCamera> camera = CameraManager::HasInstance() ? CameraManager::Instance().SmartCamera() : nullptr;
  // Without a main camera the host player is the centre, so that levels still follow the player.
  const Handle<Transform> center = camera ? camera->GetCenterTransform() : HostTransform();
  TransformLod::SetRenderLODCentral(center, LodFlexibleWorker::LodDistanceInterval,
                                    LodFlexibleWorker::LodChangeThreshold);
  TransformLod::SetTickLODCentral(center, LodFlexibleWorker::LodDistanceInterval,
                                  LodFlexibleWorker::LodChangeThreshold);
}

void StageManager::FixEntityHeight(const Ref<Entity>& entity) {
  if (!entity) return;
  // Made on first use and not dropped by `destroy`, so it and its overrides last from one stage to
  // the next.
  if (!_slope) _slope = std::make_unique<HostPlayerMoveSlope>(*this, 0.5f);
  _slope->FixEntityHeight(*entity);
}

bool StageManager::SetSlopeOverride(Callback<void(int, int, Handle<BoxVolume>, Handle<Transform>)> override1,
                                    Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)> override2,
                                    Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)> override3) {
  // The overrides live in the slope object, which does not exist before the first
  // `FixEntityHeight` with an entity. Until then nothing is stored and the caller has to try
  // again. Each successful call replaces all three.
  if (!_slope) return false;
  _slope->fixEntityHeightOverride1 = std::move(override1);
  _slope->fixEntityHeightOverride2 = std::move(override2);
  _slope->fixEntityHeightOverride3 = std::move(override3);
  return true;
}

void StageManager::setFloorEnable(bool enable) {
  _floorIndexEnable = enable;
  // Turning the floor index on asks for one forced fix. Turning it off asks for none.
  if (enable && _slope) _slope->ForceFixOnce();
}

void StageManager::OnDrawGizmos() const {
  if (_localActorCreator) _localActorCreator->OnDrawGizoms();
  const std::optional<Vec3> host = HostPosition();
  if (!ShowLODMeshRange || !host || !StageView::Existing()) return;
  // The current colour is shared with other gizmo drawing, so it is put back afterwards.
  const Color before = Gizmos::CurrentColor();
  Gizmos::SetCurrentColor(Color(0, 0, 1, 0.6f));
  Gizmos::Sphere(*host, LodMeshCull.z);
  Gizmos::SetCurrentColor(before);
}

// Sight, slices and areas

bool StageManager::SetSightCount(int count) {
  // Without a creator the count is only remembered for `BuildStage`, and the result is false
  // although the value was stored.
  if (!_localActorCreator) {
    _sightCount = count;
    return false;
  }
  const int before = _localActorCreator->SightCount();
  _localActorCreator->SetSightCount(count);
  // The count is read back because the creator may settle on another one. If it had 4 and turns a
  // request for 6 into 4, `_sightCount` is 4 and the result is false.
  _sightCount = _localActorCreator->SightCount();
  return before != _sightCount;
}

bool StageManager::SetSightCountMax(int count) {
  if (!_localActorCreator) {
    _sightCountMax = count;
    return false;
  }
  const int before = _localActorCreator->SightCount();
  _localActorCreator->SetSightCountMax(count);
  // The new limit is also asked for as the count. With a creator at 2, a limit of 5 asks for a
  // count of 5 too; without a creator the remembered count stays 2 and only the limit changes.
  _localActorCreator->SetSightCount(count);
  _sightCount = _localActorCreator->SightCount();
  _sightCountMax = count;
  return before != _sightCount;
}

void StageManager::SetSliceSize(float size) {
  _sliceSize = size;
  if (_localActorCreator) _localActorCreator->SetSliceSize(size);
  Actor::OnSliceSizeChanged(size);
  // The default level is read after `OnSliceSizeChanged`, so a change made there counts. With an
  // interval of 10 and a level of 4, `d` is 40 and the two layers get 25 and 16.
  const float d = LodFlexibleWorker::LodDistanceInterval * static_cast<float>(Actor::DefaultVisibleLod);
  GameQualitySetting::SetLayerDis(LayerUtil::LAYER_ENTITY, d * 0.625f);
  GameQualitySetting::SetLayerDis(LayerUtil::LAYER_GFX, d * 0.4f);
  const Ref<SmartCamera> camera = CameraManager::HasInstance() ? CameraManager::Instance().SmartCamera() : nullptr;
  if (const Handle<Camera> engineCamera = camera ? camera->GetCamera() : nullptr) {
    // The distances are copied to the engine camera at once. Without a camera only the quality
    // setting holds them.
    engineCamera->cullDistances = GameQualitySetting::LayerCullDis();
  }
}

Ref<StaticGridItem> StageManager::CreateStaticLocalActor(Vec3 position) {
  const auto item = MakeRef<StaticGridItem>(position);
  // Throws when there is no creator, that is before the first build and after `destroy`, unlike
  // the listener calls below, which then do nothing. The caller keeps the returned item to hand it
  // back later.
  Require(_localActorCreator).AddItem(item);
  return item;
}

Ref<StaticGridBoundsItem> StageManager::CreateStaticLocalActor(Vec3 min, Vec3 max) {
  const auto item = MakeRef<StaticGridBoundsItem>(min, max);
  Require(_localActorCreator).AddItem(item);
  return item;
}

// Has to be called before `destroy`, since it throws once the creator is gone.
void StageManager::DestroyStaticLocalActor(IGridItem& item) { Require(_localActorCreator).RemoveItem(item); }

void StageManager::ForceUpdateStaticLocalActor() { Require(_localActorCreator).ForceTick(); }

void StageManager::AddListener(AreaCallback callback, int mask) {
  if (_areaManager) _areaManager->AddListener(std::move(callback), mask);
}

void StageManager::RemoveListener(const AreaCallback& callback) {
  if (_areaManager) _areaManager->RemoveListener(callback);
}

// No value means that there is no area manager, while an empty list comes from the manager itself.
std::optional<std::vector<int>> StageManager::GetArea(Vec3 position, int mask) const {
  return _areaManager ? std::optional(_areaManager->GetArea(position, mask)) : std::nullopt;
}

std::optional<std::vector<int>> StageManager::GetArea(int mask) const {
  return _areaManager ? std::optional(_areaManager->GetArea(mask)) : std::nullopt;
}

// Works directly on the current stage's areas, so it needs neither an area manager nor
// `BeginAreaManager`. Without a stage it searches an empty list.
std::vector<int> StageManager::GetAreaNew(Vec3 position, int mask) const {
  return AreaManager2::GetAreaNew(position, mask, gameArea());
}

// Call this once `tryLoad` has returned true. `loadStage` only resets the manager and `BuildStage`
// gives it no areas, and an earlier call would hand over those of the previous stage or none.
void StageManager::BeginAreaManager() {
  if (!_areaManager) return;
  _areaManager->Reset();
  _areaManager->SetAreas(gameArea());
}

void StageManager::SetAreaManagerHostPlayer(const Ref<Entity>& entity) {
  if (_areaManager) _areaManager->SetHostPlayer(entity);
}

// Block renders

Ref<BlockRender> StageManager::CreateBlockRender(int xMin, int zMin, int xMax, int zMax, int mask,
                                                 const std::string& matPath) {
  const auto render = MakeRef<BlockRender>();
  render->CreateRender(xMin, zMin, xMax, zMax, mask, matPath);
  // The list keeps its own reference, so `destroy` can end renders that the caller never gave
  // back. A render is listed only after `CreateRender` has returned, so one that throws leaves no
  // entry.
  _blockRenders.push_back(render);
  return render;
}

bool StageManager::DestroyBlockRender(const Ref<BlockRender>& render) {
  // False only for null. A render that is no longer listed, for example after `destroy`, still
  // gets `DestroyRenderer` and returns true.
  if (!render) return false;
  std::erase(_blockRenders, render);
  render->DestroyRenderer();
  return true;
}

void DescribeStageManager(reflect::Registry& types) {
  using T = StageManager;
  using Override1 = Callback<void(int, int, Handle<BoxVolume>, Handle<Transform>)>;
  using Override2 = Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)>;
  // Scripts find members by these strings, so changing one breaks its callers even though the C++
  // still compiles. Entries that share a name differ in their parameters. The two static fields
  // are read afresh by `tick`, so a value set from a script takes effect on the next tick that has
  // a host.
  types.Class<T>("StageManager")
      .StaticProperty("Instance", &T::Instance)
      .Property("isHostFinish", &T::isHostFinish)
      .Property("isGenerating", &T::isGenerating)
      .Method("loadStage", &T::loadStage)
      .Method("tryLoad", &T::tryLoad)
      .Method("CheckLoadState", &T::CheckLoadState)
      .Method("HostPlayerFinish", &T::HostPlayerFinish)
      .Method("destroy", &T::destroy)
      .Method("stageID", &T::stageID)
      .Method("SetHostPlayer", &T::SetHostPlayer)
      .Property("HostPlayer", &T::HostPlayer)
      .Method("GetHostPosition", &T::GetHostPosition)
      .Method("FixEntityHeight", &T::FixEntityHeight)
      .Method("SetSlopeOverride",
              [](T& self, Override1 a, Override2 b, Override2 c) {
                return self.SetSlopeOverride(std::move(a), std::move(b), std::move(c));
              })
      .Method("setFloorEnable", &T::setFloorEnable)
      .Method("setFloorIndex", &T::setFloorIndex)
      .StaticField("LodMeshVisibleLOD", &T::_lodMeshVisibleLOD)
      .StaticField("LodMeshGID", &T::_lodMeshGID)
      .Method("OnDrawGizmos", &T::OnDrawGizmos)
      .Method("getCellSize", &T::getCellSize)
      .Method("getCellHeight", &T::getCellHeight)
      .Method("getBigMapX", &T::getBigMapX)
      .Method("getBigMapZ", &T::getBigMapZ)
      .Method("convertToPosition", [](T& self, float x, float y, float z, int& cellX,
                                      int& cellZ) { self.convertToPosition(x, y, z, cellX, cellZ); })
      .Method("convertToWorldPosition",
              [](T& self, int x, int z, float& wx, float& wy, float& wz) {
                // The position is handed out as three separate floats through reference
                // parameters; the wrappers below do the same.
                const Vec3 p = self.convertToWorldPosition(x, z);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("convertToWorldPosition",
              [](T& self, int x, int z, uint8_t h, float& wx, float& wy, float& wz) {
                const Vec3 p = self.convertToWorldPosition(x, z, h);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("getCellPos",
              [](T& self, float x, float z, float& wx, float& wy, float& wz) {
                const Vec3 p = self.getCellPos(x, z);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("getCellPosXZ",
              [](T& self, int x, int z, float& wx, float& wy, float& wz) {
                const Vec3 p = self.getCellPosXZ(x, z);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("GetCellPosXZ",
              [](T& self, int x, int z, int floor, int mask, float& wx, float& wy, float& wz) {
                // This name differs from the entry above only in the case of its first letter, but
                // it also takes a floor and a height mask.
                const Vec3 p = self.GetCellPosXZ(x, z, floor, mask);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("isPosInStage", &T::isPosInStage)
      .Method("getHeightXZ", &T::getHeightXZ)
      .Method("GetWorldHeight", &T::GetWorldHeight)
      .Method("GetCellHeight", [](T& self, const std::vector<int>& pairs) { return self.GetCellHeight(pairs); })
      .Method("GetRealCellHeight", Overload<const ScriptTable&, int, int, const std::string&>(&T::GetRealCellHeight))
      .Method("GetRealCellHeight", Overload<float, float>(&T::GetRealCellHeight))
      .Method("GetWaterHeight", &T::GetWaterHeight)
      .Method("GetWaterRealHeight", Overload<float, float, float>(&T::GetWaterRealHeight))
      .Method("GetWaterRealHeight", Overload<int>(&T::GetWaterRealHeight))
      .Method("checkMaskXZ", &T::checkMaskXZ)
      .Method("getMaskXZ", Overload<int, int, int, bool>(&T::getMaskXZ))
      .Method("getMaskXZ", Overload<int, int>(&T::getMaskXZ))
      .Method("getMaskIndex", &T::getMaskIndex)
      .Method("SetUnWalkMask", &T::SetUnWalkMask)
      .Method("checkRuntimeMaskXZ", &T::checkRuntimeMaskXZ)
      .Method("getCellTypess", &T::getCellTypess)
      .Method("getCellTypes", [](T& self, const std::vector<int>& indexes) { return self.getCellTypes(indexes); })
      .Method("GetCellType", &T::GetCellType)
      .Method("updateDynamicBlocks", &T::updateDynamicBlocks)
      .Method("addIgnoreBlocks", &T::addIgnoreBlocks)
      .Method("removeIgnoreBlocks", &T::removeIgnoreBlocks)
      .Method("getCellDynamicStamp", &T::getCellDynamicStamp)
      .Property("multiAddonBlockManager", &T::multiAddonBlockManager)
      .StaticMethod("_GetValueAsNumber",
                    [](const ScriptTable& table, int key) { return T::_GetValueAsNumber(table, key); })
      .Method("CreateBlockRender", &T::CreateBlockRender)
      .Method("DestroyBlockRender", &T::DestroyBlockRender)
      .Method("CreateStaticLocalActor", Overload<Vec3>(&T::CreateStaticLocalActor))
      .Method("CreateStaticLocalActor", Overload<Vec3, Vec3>(&T::CreateStaticLocalActor))
      .Method("DestroyStaticLocalActor", &T::DestroyStaticLocalActor)
      .Method("ForceUpdateStaticLocalActor", &T::ForceUpdateStaticLocalActor)
      .Property("LocalActorCreator", &T::GetLocalActorCreator)
      .Method("SetSightCount", &T::SetSightCount)
      .Method("GetSightCount", &T::GetSightCount)
      .Method("SetSightCountMax", &T::SetSightCountMax)
      .Property("SliceSize", &T::SliceSize, &T::SetSliceSize)
      .Property("AreaManager", &T::AreaManager)
      .Method("AddListener", &T::AddListener)
      .Method("RemoveListener", &T::RemoveListener)
      .Method("GetArea", Overload<Vec3, int>(&T::GetArea))
      .Method("GetArea", Overload<int>(&T::GetArea))
      .Method("GetAreaNew", &T::GetAreaNew)
      .Method("BeginAreaManager", &T::BeginAreaManager)
      .Method("SetAreaManagerHostPlayer", &T::SetAreaManagerHostPlayer);
}

}  // namespace quorvel
