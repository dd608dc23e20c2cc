// The stage's life, and streaming.
#include "scene/game_scene.h"

#include "engine/reflect/registry.h"
#include "scene/grass/burn_grass.h"

#include "camera/camera_util.h"
#include "core/game_hooks.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/containers/list_cache.h"
#include "foundation/editing/gizmos_helper.h"
#include "foundation/engine_util.h"
#include "foundation/instance_creator.h"
#include "graphics/game_graphics.h"
#include "resources/resource_manager.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "stage/records/stage_items.h"
#include "stage/scene_data.h"
#include "stage/stage_manager.h"
#include "stage/stage_resource_manager.h"

namespace quorvel {
namespace {

constexpr int kMaxTrimmedInAStep = 199;

float GroundDistance(Vec3 a, Vec3 b) { return Length(Vec2(a.x - b.x, a.z - b.z)); }

/// The camera's planes, each moved outwards by `offset`.
std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera, float offset) {
  const Transform& eye = *camera.GetTransform();
  // A point a little way ahead of the eye shows which way each plane faces. The shift then goes to
  // the side that gains distance for it, so nodes just out of view still count as visible. The
  // point must lie between the near and far planes for this to hold.
  const Vec3 inside = eye.Position() + eye.Forward() * offset;
  std::array<Plane, 6> planes = camera.Frustum();
  for (Plane& plane : planes) plane.distance += plane.SignedDistance(inside) > 0 ? offset : -offset;
  return planes;
}

/// Grows the box by a point's x and z, within the tree's square.
void SetMinRect(Vec2& min, Vec2& max, Vec3 point, float sceneSize) {
  min = glm::clamp(glm::min(min, Vec2(point.x, point.z)), 0.0f, sceneSize);
  max = glm::clamp(glm::max(max, Vec2(point.x, point.z)), 0.0f, sceneSize);
}

/// The ground under the view, within the tree's square, widened like the planes.
Rect GetCamRect(const Camera& camera, float far, float sceneSize) {
  const Transform& eye = *camera.GetTransform();
  // Half the height of the view at that distance: a field of view of 90 degrees and far 100 give h
  // = 100, and an aspect of 1.5 gives w = 150. The view is a pyramid, so the eye and the four far
  // corners are enough to bound it.
  const float h = std::tan(camera.fieldOfView * kDegToRad * 0.5f) * far;
  const float w = h * camera.Aspect();
  const Vec3 c = eye.Position() + eye.Forward() * far;
  const Vec3 right = eye.Right() * w, up = eye.Up() * h;
  Vec2 min(kMaxFloat), max(-kMaxFloat);
  for (const Vec3& point : {eye.Position(), c + right + up, c - right + up, c + right - up, c - right - up}) {
    SetMinRect(min, max, point, sceneSize);
  }
  // The margin is added after clamping, so the result may reach past the square; RangeOf clamps
  // again.
  return Rect::FromMinMax(min - SceneConfig::frustumScaleOffset, max + SceneConfig::frustumScaleOffset);
}

}  // namespace

Ref<SceneData> GameScene::CurrentData() { return HasInstance() ? Instance()._sceneData : nullptr; }

// The ground-height hook is the game's terrain-height hook under another name: the game fills it while it runs and
// callers fit to their own ground through it, so the scene keeps only the burning hook.
void GameScene::OnSingletonInit() { GameAdapter::Instance().funBurnGrassFire = &GameScene::AdapterBurnGrassFire; }

void GameScene::OnSingletonRelease() {
  // Unload puts nodes into the unused pool, so the pool is cleared after it.
  if (_sceneData) Unload();
  ClearUnused();
  SceneObjFactory::ClearCache();
  GameAdapter::Instance().funBurnGrassFire = nullptr;
  onPrepareStageStaticCinema.Clear();
}

Handle<Transform> GameScene::ChildRoot(Handle<Transform>& root, std::string_view name) {
  if (!root) {
    root = InstanceCreator::New(name)->GetTransform();
    root->SetParent(GetTransform());
  }
  return root;
}

void GameScene::Load(const Ref<AssetDataBase>& assetData, bool editMode) {
  // A stage loaded over another would otherwise keep the other's nodes and records.
  if (_sceneData) Unload();
  Guarded([&] {
    ListCache::ClearHalfList();
    _outTime = 0;
    _editMode = editMode;
    _objDatas.Clear();
    _sceneData = MakeRef<SceneData>(assetData);
    // A stage whose data fails to load is no stage, rather than a half-made one.
    if (!Guarded([&] { _sceneData->Init(*this); })) {
      StageResourceManager::Instance().Destroy();
      _objDatas.Clear();
      return _sceneData.Reset();
    }
    BurnGrass::Instance().Init(*this);
    CreateNode(0);
  });
}

// Makes no nodes, and has no guard, so a failing Init reaches the caller.
void GameScene::EditorExportLoad(const Ref<AssetDataBase>& assetData) {
  _editMode = true;
  _sceneData = MakeRef<SceneData>(assetData);
  _sceneData->Init(*this);
}

void GameScene::Unload() {
  Guarded([&] {
    _objDatas.Clear();
    _loadingGroup = nullptr;
    // Has its own guard, so that a failing release doesn't leave the nodes behind.
    if (_sceneData) Guarded([&] { _sceneData->Release(); });
    // AddToInvisible erases from _visibleList, so the walk needs a list of its own. It goes
    // backwards to reach finer nodes before coarser ones.
    const std::vector<Handle<SceneNode>> visible = std::exchange(_visibleList, {});
    for (auto node = visible.rbegin(); node != visible.rend(); ++node) AddToInvisible(*node);
    _invisibleNodes.Clear();
    for (const Handle<SceneNode>& node : _allNodes.Values()) DestoryNode(node, false);
    _allNodes.Clear();
    if (BurnGrass::HasInstance()) BurnGrass::Instance().Final();
    // Without a view, the next stage's first camera pose is taken however little it differs from
    // the reset one, and no search for visible nodes runs until then.
    _hasView = false;
    _lastCamPos = kZero;
    _lastCamRot = kNoRotation;
    _sceneData = nullptr;
    if (ResourceManager2::HasInstance()) ResourceManager2::Instance().ResourceGC();
  });
}

bool GameScene::CheckLoadState(float deltaTime) {
  // A failure counts as not loaded yet. PollFirstLoad adds the time before it asks for anything,
  // so repeated failures still end at the limit.
  try {
    if (!PollFirstLoad(deltaTime)) return false;
    _loadingGroup = nullptr;
    return true;
  } catch (const std::exception& failure) {
    Log::Error("CheckLoadState Error : {}", failure.what());
    return false;
  }
}

bool GameScene::PollFirstLoad(float deltaTime) {
  _outTime += deltaTime;
  if (_outTime > SceneConfig::FIRST_LOAD_OUTTIME) return true;
  // The group is fixed by the first poll that finds visible nodes, and nodes that appear later
  // aren't waited for. Made from an empty list, it would hold nothing for good.
  if (_visibleList.empty()) return false;
  // Each wanted name is asked for once; asking again at every poll would only pile up handles on it.
  if (!_loadingGroup) _loadingGroup = ResourceManager2::Instance().LoadResources(ItemsNearHost());
  return _loadingGroup->IsLoaded();
}

std::vector<std::string> GameScene::ItemsNearHost() const {
  const std::optional<Vec3> host = GameQuery::HostPosition();
  if (!host) return {};
  // With Depth 5 and visibleLod 3 this is 2, so records of lod 0 and 1 are left out and don't hold
  // up the first load.
  const int finestWanted = std::min(_sceneData->Data().Depth, SceneConfig::visibleLod) - 1;
  StringSet names;
  for (const Handle<SceneNode>& node : _visibleList) {
    for (const Ref<EditorData>& record : _objDatas.GetOr(node->ID())) {
      // The class is compared exactly, so records of a derived class are skipped too.
      if (reflect::ClassOf(*record) != reflect::TypeOf<StageItemTarget>() || record->lod() < finestWanted) continue;
      const std::string& name = record.As<StageItemTarget>()->item_res_name;
      if (!name.empty() && GroundDistance(record->pos(), *host) < SceneConfig::FIRST_LOAD_DIS) names.Add(name);
    }
  }
  return names.Keys();
}

void GameScene::OnFrame() {
  if (!_sceneData) return;
  UpdateScene();
  ListCache::Tick(Time::Delta());
}

void GameScene::UpdateScene() {
  // Each step is guarded by itself, so one that fails doesn't stop the next. The stage is tested
  // again each time, in case a step has unloaded it.
  const auto run = [&](void (GameScene::*step)()) {
    if (_sceneData) Guarded([&] { (this->*step)(); });
  };
  if (SceneCamera()) {
    run(&GameScene::UpdateCamera);
    if (VisisbleDirty && _hasView) run(&GameScene::UpdateVisible);
    if (_hasView) run(&GameScene::UpdateInvisible);
    run(&GameScene::UpdateVisibleNodes);
  }
  UpdateUnusedNodes();
  if (_sceneData) _sceneData->Update();
  VisisbleDirty = false;
}

Handle<Camera> GameScene::SceneCamera() { return _sceneCam ? _sceneCam : CameraUtil::Main(); }

void GameScene::SetSceneCamera(const Handle<Camera>& camera) {
  _sceneCamTrans = camera ? camera->GetTransform() : nullptr;
  if (std::exchange(_sceneCam, camera) != camera && _sceneData && SceneCamera()) UpdateCamera();
}

void GameScene::SetCamUpdateEnable(bool enable) {
  // Switching updates off freezes the view, so visibility is worked out once more for the last
  // pose. Switching them on needs nothing, as UpdateCamera compares poses itself.
  if (std::exchange(_camUpdateEnable, enable) && !enable) VisisbleDirty = true;
}

void GameScene::UpdateCamera() {
  if (!_camUpdateEnable || !(_editMode || StageManager::Instance().isHostFinish())) return;
  const Camera& camera = *SceneCamera();
  const Vec3 position = camera.GetTransform()->Position();
  const Quat rotation = camera.GetTransform()->Rotation();
  // Movement is measured from the last accepted pose rather than the last frame, so a slow drift
  // adds up until it counts. The axes are tested apart: 0.9 of the limit on all three still isn't
  // a move.
  const Vec3 moved = glm::abs(position - _lastCamPos);
  if (_hasView && std::max({moved.x, moved.y, moved.z}) < SceneConfig::CAMERA_UPDATE_DIS &&
      Angle(_lastCamRot, rotation) < SceneConfig::CAMERA_UPDATE_ROT) {
    return;
  }
  const NodePlace under = _sceneData->IDToXZD(_sceneData->GetOwnerID(position.x, position.z));
  _lastCamPos = position;
  _lastCamRot = rotation;
  _camNodeX = under.x;
  _camNodeZ = under.z;
  _lastPlanes = CalculateFrustumPlanes(camera, SceneConfig::frustumScaleOffset);
  _hasView = VisisbleDirty = true;
}

Vec3 GameScene::LightForward() { return GameGraphics::Instance().SceneLight()->GetTransform()->Forward(); }

bool GameScene::HasLodOverride() const { return _sceneData && _sceneData->HasLodOverride(); }

// The reference leads to the stage's own distances or to the shared settings, so without an
// override SetLod also changes what other stages without one use.
std::vector<float>& GameScene::NodeLod() const {
  return HasLodOverride() ? *_sceneData->Data().LodOverride() : SceneConfig::nodeLod;
}

void GameScene::SetLod(int i, float length) {
  try {
    At(NodeLod(), i) = length;
  } catch (const Failure& failure) {
    Log::Error("GameScene::SetLod hit Exception {}", failure.what());
  }
}

// The wanted lod for a point. With reaches 50, 100, 200 and a CameraDisFactor of 1.2, each reach
// grows by 50 * 0.2 = 10. A distance of 115 then gives lod 2; but with curLod 1 and a lodOutOffset
// of 8 the limit is 118 and it stays 1, which keeps nodes near a border from switching back and
// forth. Beyond the last reach the coarsest lod applies, and an empty list gives -1.
int GameScene::PosLod(Vec3 center, int curLod) const {
  const std::vector<float>& reaches = NodeLod();
  const int count = static_cast<int>(reaches.size());
  const float distance = GroundDistance(center, _lastCamPos);
  for (int lod = 0; lod < count; ++lod) {
    const float reach = reaches[0] * (CameraDisFactor - 1) + reaches[lod];
    if (distance <= reach + (lod == curLod ? SceneConfig::lodOutOffset : 0)) return lod;
  }
  return count - 1;
}

void GameScene::UpdateVisible() {
  // The old list is kept for comparison. Its nodes stay marked as visible during the search, which
  // gives them the wider reach in TakeIfVisible; those not found again turn invisible afterwards.
  _lastVisisbleCache.swap(_visibleList);
  _visibleList.clear();
  Guarded([&] { FindVisibleNodesNew(); });
  for (const Handle<SceneNode>& node : _lastVisisbleCache) {
    if (std::ranges::find(_visibleList, node) == _visibleList.end()) AddToInvisible(node);
  }
}

GameScene::NodeRange GameScene::RangeOf(const Rect& rect, int depth) const {
  // Ranges are half open: with nodes of 64, a rect from 70 to 200 runs from floor 1 to ceil 4, so
  // columns 1, 2 and 3.
  const float size = _sceneData->GetDepthNodeSize(depth);
  const int across = StageUnits::GetDepthSize(depth);
  // Unclamped, a column past an edge would name a node of another row or level.
  return {glm::max(Vec2i(FloorToInt(rect.x / size), FloorToInt(rect.y / size)), 0),
          glm::min(Vec2i(CeilToInt(rect.XMax() / size), CeilToInt(rect.YMax() / size)), across)};
}

void GameScene::FindVisibleNodesNew() {
  const AssetDataBase& stage = _sceneData->Data();
  if (!stage.stageAsset()) return;
  _lastCamRect = GetCamRect(*SceneCamera(), SceneConfig::visisbleDis(), stage.SceneSize);
  // Coarse levels go first, and UpdateVisibleNodes depends on that order when it walks the list
  // backwards.
  for (int depth = 0; depth <= stage.Depth; ++depth) {
    const bool isFinest = depth == stage.Depth;
    // The leaves around the camera are taken whatever the view.
    const Vec2i camNode(_camNodeX, _camNodeZ);
    // At most three by three nodes, cut off at the edges. On coarser levels the upper bound is 0,
    // so the loops don't run.
    const NodeRange around{glm::max(camNode - 1, 0), glm::min(camNode + 2, isFinest ? 1 << depth : 0)};
    for (int z = around.min.y; z < around.max.y; ++z) {
      for (int x = around.min.x; x < around.max.x; ++x) AddToVisible(GetNodeSafe(StageUnits::XZDToID(x, z, depth)));
    }
    NodeRange range = RangeOf(_lastCamRect, depth);
    // The stage may fill just a part of the tree's square, and no nodes are wanted beyond its real
    // size.
    range.max = glm::min(range.max, CeilToInt(stage.RealSize / stage.GetDepthNodeSize(depth)));
    for (int z = range.min.y; z < range.max.y; ++z) {
      for (int x = range.min.x; x < range.max.x; ++x) {
        // The nodes around the camera were added above and would be listed twice.
        if (!isFinest || std::abs(x - _camNodeX) > 1 || std::abs(z - _camNodeZ) > 1) TakeIfVisible({x, z, depth});
      }
    }
  }
}

void GameScene::TakeIfVisible(NodePlace place) {
  const int id = StageUnits::XZDToID(place.x, place.z, place.depth);
  const int lod = _sceneData->Data().Depth - place.depth;
  Handle<SceneNode> node = GetNode(id);
  const Vec3 center = _sceneData->GetNodeCenter(place.x, place.z, place.depth);
  // Coarser nodes than wanted are taken too: where PosLod asks for 2, nodes of lod 2 and above may
  // join the list and 1 and 0 don't. A node that isn't visible passes -1 and so gets no margin.
  if (lod < PosLod(center, node && node->NodeVisible() ? lod : -1)) return;
  // A node that exists has its own box; for others a box of full height stands in, so nothing is
  // created just to be tested.
  if (!TestVisible(node ? node->AABB() : GetNodeAABB(place))) return;
  if (!node) node = CreateNode(id);
  if (!node) Log::Warning("Scene::FindActiveNodes GetNode faild {}", id);
  AddToVisible(node);
}

void GameScene::AddToVisible(const Handle<SceneNode>& node) {
  if (!node) return;
  RemoveFromInvisible(node->ID());
  if (!node->NodeVisible()) {
    node->SetNodeVisible(true);
    node->GetTransform()->SetParent(VisibleRoot());
  }
  _visibleList.push_back(node);
}

void GameScene::AddToInvisible(Handle<SceneNode> node) {
  if (!node) return;
  RemoveFromVisible(node->ID());
  node->GetTransform()->SetParent(InvisibleRoot());
  node->SetNodeVisible(false);
  // TryAdd keeps an earlier time, so calling this again doesn't prolong the wait.
  _invisibleNodes.TryAdd(node->ID(), EngineUtil::realtimeSinceStartup());
}

bool GameScene::RemoveFromVisible(int id) { return std::erase(_visibleList, GetNode(id)) > 0; }

void GameScene::UpdateInvisible() {
  const float now = EngineUtil::realtimeSinceStartup();
  int expired = 0;
  for (const auto& entry : _invisibleNodes) {
    const auto [id, since] = entry;
    const Handle<SceneNode> node = GetNode(id);
    if (!node) Log::Error("Scene::UpdateInactives GetNode faild {}", id);
    // An id without a node leaves the set, so that it is reported once rather than in every step.
    if (node && !HasExpired(*node, now - since)) continue;
    RemoveFromInvisible(id);
    if (node) DestoryNode(node, false);
    // The cap spreads the work over frames. The test is for equality, so a cap of zero or less
    // sets no limit.
    if (++expired == SceneConfig::frameDestory) break;
  }
}

bool GameScene::HasExpired(const SceneNode& node, float invisibleSeconds) const {
  // Coarser nodes wait longer, up to a ceiling: with unuseTime 10 and visibleLod 4, lod 0 waits 10
  // seconds, lod 2 waits 30, and lod 3 and above wait 40.
  const float wait = SceneConfig::unuseTime * std::min(node.Lod() + 1, SceneConfig::visibleLod);
  if (SceneConfig::unuseTime > 0 && invisibleSeconds <= wait) return false;
  return !HasChild(node) && !TestVisible({node.Center(), node.AABB().Size() + _sceneData->Data().NodeSize});
}

void GameScene::UpdateVisibleNodes() {
  // Finer nodes come first, so that a parent's mask sees what they have become. An update may shorten the list.
  for (size_t i = _visibleList.size(); i > 0; i = std::min(i - 1, _visibleList.size())) {
    const Handle<SceneNode> node = _visibleList[i - 1];
    if (node) {
      node->UpdateNode();
    } else {
      Log::Warning("Scene::UpdateActives node is null");
    }
  }
}

void GameScene::UpdateUnusedNodes() {
  const int limit = SceneConfig::destoryFrame >= 1 ? SceneConfig::destoryFrame : kMaxTrimmedInAStep;
  for (int i = 0; i < limit && PooledNodeCount() > std::max(SceneConfig::unusedCount, 0); ++i) {
    if (_unusedNodes.front()) InstanceCreator::Destroy(_unusedNodes.front()->GetSceneObject());
    _unusedNodes.pop_front();
  }
}

Handle<SceneNode> GameScene::CreateNode(int id) {
  Handle<SceneNode> node;
  // Pooled nodes that have been destroyed meanwhile are skipped. The pop also runs for the node
  // that is taken, so it leaves the pool.
  for (; !node && !_unusedNodes.empty(); _unusedNodes.pop_front()) node = _unusedNodes.front();
  if (!node) node = InstanceCreator::New()->AddComponent<SceneNode>();
  // A node that fails to start isn't registered yet, so destroying it is enough, and it doesn't go
  // back to the pool half made.
  if (!Guarded([&] { node->Init(id, *this); })) {
    InstanceCreator::Destroy(node->GetSceneObject());
    return nullptr;
  }
  if (_allNodes.Contains(id)) Log::Warning("Scene::CreateNode _allNodes has same id {}", id);
  _allNodes.Set(id, node);
  AddToInvisible(node);
  return node;
}

void GameScene::DestoryNode(Handle<SceneNode> node, bool realDestory) {
  if (!node) return Log::Warning("Scene::DestoryNode node is null");
  // Read before Final, after which the node may be gone.
  const int id = node->ID();
  const bool isSound = Guarded([&] { node->Final(); });
  if (!_allNodes.Remove(id)) Log::Warning("Scene::DestoryNode _allNodes Remove faild {}", id);
  if (!node) return;
  // A node whose Final failed is destroyed, since CreateNode would otherwise hand it out again.
  if (realDestory || !isSound) return InstanceCreator::Destroy(node->GetSceneObject());
  node->GetTransform()->SetParent(UnusedRoot());
  _unusedNodes.push_back(node);
}

void GameScene::ClearUnused() {
  for (const Handle<SceneNode>& node : std::exchange(_unusedNodes, {})) {
    if (node) InstanceCreator::Destroy(node->GetSceneObject());
  }
}

bool GameScene::HasChild(const SceneNode& node) const {
  return std::ranges::all_of(node.ChildIDs(), [&](int id) { return _allNodes.Contains(id); });
}

bool GameScene::HasChildActive(int nodeID) const {
  // An id without a node ends its branch, whatever lies below it.
  const Handle<SceneNode> node = GetNode(nodeID);
  return node &&
         (node->NodeActive() || std::ranges::any_of(node->ChildIDs(), [&](int id) { return HasChildActive(id); }));
}

Bounds GameScene::GetNodeAABB(NodePlace place) const {
  const float size = _sceneData->GetDepthNodeSize(place.depth);
  const Vec3 corner(size * place.x, 0, size * place.z);
  // Needs no node, so it assumes the full height: size 64 at place (2, 1) gives x 128 to 192 and z
  // 64 to 128.
  return Bounds::FromMinMax(corner, corner + Vec3(size, _sceneData->Data().MaxHeight, size));
}

bool GameScene::TestNodeVisible(NodePlace place, const Bounds& box) const {
  // The rect dates from the last FindVisibleNodesNew, so the answer is for that view rather than
  // the camera's present one.
  const auto [min, max] = RangeOf(_lastCamRect, place.depth);
  return place.x >= min.x && place.x < max.x && place.z >= min.y && place.z < max.y && TestVisible(box);
}

bool GameScene::TestNodeVisible(const SceneNode& node) const {
  return TestNodeVisible({node.X(), node.Z(), node.Depth()}, node.AABB());
}

bool GameScene::TestNodeVisible(int nodeID) const {
  const NodePlace place = _sceneData->IDToXZD(nodeID);
  return TestNodeVisible(place, GetNodeAABB(place));
}

void GameScene::OnDrawGizmos() {
  const Handle<Camera> camera = _sceneData ? SceneCamera() : nullptr;
  if (!camera) return;
  const GizmosColor green({0, 1, 0});
  // The pose carries the camera's place and rotation, so the frustum itself is drawn at the
  // origin.
  const GizmosMatrix4x4 pose(
      ComposeMatrix(camera->GetTransform()->Position(), camera->GetTransform()->Rotation(), kOne));
  Gizmos::Frustum(kZero, camera->fieldOfView, SceneConfig::visisbleDis(), camera->nearClip, camera->Aspect());
}

void DescribeGameScene(reflect::Registry& types) {
  using T = GameScene;
  types.Class<T, Component>("GameScene")
      .StaticProperty("Instance", [] { return &T::Instance(); })
      .StaticProperty("HasInstance", &T::HasInstance)
      .StaticProperty("InstanceName", &T::InstanceName)
      .Property("IsRelease", &T::IsRelease)
      .StaticField("CameraDisFactor", &T::CameraDisFactor)
      .StaticMethod("PlayProfileTrack", &T::PlayProfileTrack)
      .StaticMethod("PlayLuaCallNativeProfileTrack", &T::PlayLuaCallNativeProfileTrack)
      .Property("CamUpdateEnable", &T::CamUpdateEnable, &T::SetCamUpdateEnable)
      .Property("HasLodOverride", &T::HasLodOverride)
      .Property("NodeLod", &T::NodeLod, reflect::kReadOnly)
      // Beyond what the game's scripts use: the sample's scripts steer and check streaming through these.
      .Property("SceneCamera", &T::SceneCamera, &T::SetSceneCamera)
      .Property("VisibleList", [](const T& self) { return self.VisibleList(); })
      .Property("InvisibleNodeCount", [](const T& self) { return self.InvisibleNodes().Count(); })
      .Property("PooledNodeCount", &T::PooledNodeCount)
      .Method("SetLod", &T::SetLod)
      .Method("PosLod", &T::PosLod)
      .Method("GetSceneHeight", Overload<float, float>(&T::GetSceneHeight))
      .Method("GetSceneHeight", Overload<float, float, bool>(&T::GetSceneHeight))
      .Method("GetCellHeight", &T::GetCellHeight)
      .Method("GetHeightSmooth", &T::GetHeightSmooth);
}

}  // namespace quorvel
