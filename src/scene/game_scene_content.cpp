// The scene's records and objects, rays, heights and materials.
#include "engine/base/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/helpers/physics.h"
#include "scene/game_scene.h"
#include "scene/grass/burn_grass.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/export/export_data_factory.h"
#include "stage/records/cell_layers.h"
#include "stage/scene_data.h"
#include "stage/stage_hooks.h"
#include "stage/water_levels.h"

namespace quorvel {
namespace {

/// By the object's class or by its record's: the settings name the records.
bool IsOfType(const Handle<SceneObj>& obj, const reflect::TypeInfo* type) {
  // An empty entry never matches, even when `type` is null; `MarkSceneObjClear` leaves such
  // entries in the nodes' maps.
  return obj && (!type || type == &reflect::ClassOf(*obj) || type == &reflect::ClassOf(*obj->Data()));
}

// A failing physics query counts as no blocker, so `Raycast` can still answer with the ground.
std::optional<Vec3> NearestCameraBlocker(const Ray& ray, float length, int layerMask) {
  try {
    return Physics::RaycastCameraBlocker(ray, length, layerMask);
  } catch (const std::exception& failure) {
    Log::Warning("GameScene::Raycast hit Exception {}", failure.what());
    return std::nullopt;
  }
}

}  // namespace

// The record is listed before its object is built, so it can stay in `_objDatas` although building
// the object failed. Callers must expect an empty result, which is also what they get when
// `buildObj` is false.
Handle<SceneObj> GameScene::AddEditData(const Ref<EditorData>& editData, bool buildObj) {
  Handle<SceneObj> obj;
  Guarded([&] {
    // A negative id means that no node has been chosen yet. The lod counts up from the finest
    // level while the depth counts down from the root: in a stage of depth 6, a record of lod 2
    // goes to its owner at depth 4.
    if (editData->nodeID() < 0) {
      const Vec3 position = editData->pos();
      editData->SetNodeID(_sceneData->GetOwnerID(position.x, position.z, _sceneData->Data().Depth - editData->lod()));
    }
    _objDatas[editData->nodeID()].push_back(editData);
    if (!buildObj) return;
    // This makes the node when it is not live, so building an object far from the camera brings an
    // invisible node into being.
    const Handle<SceneNode> node = GetNodeSafe(editData->nodeID());
    obj = SceneObjFactory::Create(node, editData);
    node->AddObj(obj);
    // An object added to a node that is already shown or hidden has to take over that state here.
    obj->SetActive(node->NodeActive());
  });
  return obj;
}

void GameScene::ShowRecord(const Ref<EditorData>& record) { AddEditData(record, false); }

void GameScene::PrepareStaticCinemas(const std::vector<Ref<StaticCinemaConfig>>& cinemas) {
  onPrepareStageStaticCinema.Raise(cinemas);
}

int GameScene::VisibleLod() const { return SceneConfig::visibleLod; }

bool GameScene::LowMaterials() const { return SceneConfig::itemQuality() < SceneConfig::UseLowMaterialQuality; }

// The search goes through all the lists instead of trusting the record's node id, and stops at the
// first hit, because the erase ends the validity of `place`. The result tells only whether the
// record was listed; a live object is destroyed either way.
bool GameScene::RemoveEditData(const Ref<EditorData>& editData) {
  if (!editData || !_sceneData) return false;
  bool found = false;
  for (auto& [id, records] : _objDatas) {
    const auto place = std::ranges::find(records, editData);
    if (place == records.end()) continue;
    records.erase(place);
    found = true;
    break;
  }
  Guarded([&] {
    if (const Handle<SceneNode> node = NodeOf(*editData)) {
      // `Take` removes the entry from the node before the object is destroyed, so the node keeps
      // no handle to it. The entry may exist and still be empty, hence the second test.
      const std::optional<Handle<SceneObj>> obj = node->SceneObjs().Take(editData);
      if (obj && *obj) SceneObjFactory::Destory(*obj, false);
    }
  });
  return found;
}

void GameScene::RemoveEditDataByType(RecordType type, int nodeID) {
  std::vector<Ref<EditorData>>* records = _objDatas.Find(nodeID);
  if (!records) return;
  // From the end, so that the pool takes them back last first.
  for (size_t i = records->size(); i-- > 0;) {
    // This copy keeps the record alive between the erase, which drops the list's reference, and
    // `CheckIn`.
    const Ref<EditorData> record = (*records)[i];
    if (&reflect::ClassOf(*record) != type) continue;
    records->erase(records->begin() + static_cast<std::ptrdiff_t>(i));
    if (_sceneData) _sceneData->CheckIn(record, type);
  }
  // `records` must not be used after this, as the list itself is gone.
  if (records->empty()) _objDatas.Remove(nodeID);
}

void GameScene::ClearChildNodeData(int nodeID) {
  // The lists are few, while the nodes below a coarse one are many: walking the lists removes the same records as a
  // walk of the subtree, child by child, and differs only in the order in which they go back to the pool.
  const int depth = _sceneData->GetDepth(nodeID);
  for (const int id : _objDatas.Keys()) {
    const int levels = _sceneData->GetDepth(id) - depth;
    // Only ids deeper than `nodeID` whose ancestor is `nodeID` pass: for a node of depth 2 and an
    // id of depth 5, `levels` is 3 and the third parent must match. Live nodes keep their records,
    // since their objects still use them.
    if (levels <= 0 || _sceneData->GetParentID(id, levels) != nodeID || _allNodes.Contains(id)) continue;
    for (const RecordType type : ExportDataFactory::StreamedTypes()) RemoveEditDataByType(type, id);
  }
}

// A record without an id is looked up by its position alone. That path needs a loaded stage, which
// both callers check first.
Handle<SceneNode> GameScene::NodeOf(const EditorData& record) const {
  return GetNode(record.nodeID() >= 0 ? record.nodeID() : _sceneData->GetOwnerID(record.pos().x, record.pos().z));
}

Handle<SceneObj> GameScene::GetObjByEditData(const Ref<EditorData>& editData) const {
  const Handle<SceneNode> node = editData && _sceneData ? NodeOf(*editData) : nullptr;
  return node ? node->GetObjByEditData(editData) : nullptr;
}

// Goes through every depth from the root to the finest level, so coarse nodes come first in the
// result. Ids without a live node are left out, and without a stage the list is empty.
std::vector<Handle<SceneNode>> GameScene::LiveNodesIn(const Rect& rect) const {
  std::vector<Handle<SceneNode>> nodes;
  for (int depth = 0; _sceneData && depth <= _sceneData->Data().Depth; ++depth) {
    const auto [min, max] = RangeOf(rect, depth);
    for (int z = min.y; z < max.y; ++z) {
      for (int x = min.x; x < max.x; ++x) {
        if (const Handle<SceneNode> node = GetNode(StageUnits::XZDToID(x, z, depth))) nodes.push_back(node);
      }
    }
  }
  return nodes;
}

int GameScene::GetObjByType(const Rect& rect, ObjType type, std::vector<Handle<SceneObj>>& objList) const {
  int count = 0;
  for (const Handle<SceneNode>& node : LiveNodesIn(rect)) count += node->GetObjByType(type, objList);
  return count;
}

void GameScene::RebuildNodes(const Rect& rect, const OptionalList<ObjType>& typeList) const {
  for (const Handle<SceneNode>& node : LiveNodesIn(rect)) node->NeedRebuild(typeList);
}

void GameScene::RebuildNodeTerrain(int nodeID) const {
  if (const Handle<SceneNode> node = GetNode(nodeID)) node->RebuildTerrain();
}

void GameScene::MarkSceneObjDirty(const reflect::TypeInfo* type) const {
  for (const auto& [id, node] : _allNodes) {
    for (const auto& [record, obj] : node->SceneObjs()) {
      if (IsOfType(obj, type)) obj->SetActiveDirty(true);
    }
  }
}

// The entries stay in the map with an empty handle, so the records remain known to the node. Every
// live node is then flagged for an update, whether or not one of its objects went.
void GameScene::MarkSceneObjClear(const reflect::TypeInfo* type) const {
  for (const auto& [id, node] : _allNodes) {
    for (auto& [record, obj] : node->SceneObjs()) {
      // The entry is emptied before the object is destroyed, so nothing that looks it up meanwhile
      // finds a dying object.
      if (IsOfType(obj, type)) SceneObjFactory::Destory(std::exchange(obj, nullptr), false);
    }
    node->NeedUpdate = true;
  }
}

std::optional<Vec3> GameScene::Raycast(const Ray& ray, float length, bool inWater) const {
  return _sceneData ? _sceneData->Raycast(ray, length, inWater) : std::nullopt;
}

// Of the colliders in the mask only camera blockers count: the following camera must not stop at every actor.
std::optional<Vec3> GameScene::Raycast(const Ray& ray, float length, bool& fromScene, int layerMask) const {
  const std::optional<Vec3> blocker = NearestCameraBlocker(ray, length, layerMask);
  const std::optional<Vec3> ground = Raycast(ray, length, true);
  // Squared distances are enough to compare. With a blocker 3 units away and ground at 5, 9 is
  // below 25, so the blocker is returned and `fromScene` is false; at equal distance the ground
  // wins. When neither was hit, the result is empty and `fromScene` false.
  fromScene = ground && !(blocker && SqrLength(*blocker - ray.origin) < SqrLength(*ground - ray.origin));
  return fromScene ? ground : blocker;
}

float GameScene::GetSceneHeight(float x, float z) const {
  return _sceneData ? _sceneData->GetRealCellHeightF(x, z, 0, kFixedHeights) : 0;
}

float GameScene::GetSceneHeight(float x, float z, bool /*isWater*/) const {
  return GetSceneHeight(x, z) + (_sceneData ? WaterLevels::GetWaterRealHeight(_sceneData->PosXZToIndex(x, z)) : 0);
}

float GameScene::GetCellHeight() const { return _sceneData ? _sceneData->Data().CellHeight : 0; }
float GameScene::GetHeightSmooth(float x, float z) const { return _sceneData ? _sceneData->GetHeightSmooth(x, z) : 0; }

void GameScene::ClearGrass(int lx, int lz, int rx, int rz) const {
  if (_sceneData && BurnGrass::HasInstance()) BurnGrass::Instance().ClearGrass(lx, lz, rx, rz);
}

void GameScene::ClearGrass(int x, int z) const {
  if (_sceneData && BurnGrass::HasInstance()) BurnGrass::Instance().ClearGrass(x, z);
}

void GameScene::AdapterBurnGrassFire(Vec3 position, float height, float radius, int fireType) {
  // Effects may call this at any time, so a missing scene, stage or grass manager just drops the
  // fire.
  if (HasInstance() && Instance()._sceneData && BurnGrass::HasInstance())
    BurnGrass::Instance().AddFire(position, height, radius, fireType);
}

bool GameScene::HasMaterial(const Ref<Material>& material) const {
  return _sceneData && GuardedOr(false, [&] { return std::ranges::count(_sceneData->Data().UserMat(), material) > 0; });
}

void GameScene::AddMaterial(const Ref<Material>& material) {
  if (!material || !_sceneData || HasMaterial(material)) return;
  _sceneData->Data().UserMat().push_back(material);
  MatArrayDirty();
}

void GameScene::RemoveMaterial(const Ref<Material>& material) {
  // The arrays and terrain are rebuilt only when something was really erased.
  if (_sceneData && std::erase(_sceneData->Data().UserMat(), material)) MatArrayDirty();
}

void GameScene::MatArrayDirty() const {
  if (!_sceneData) return;
  Guarded([&] {
    AssetDataBase& stage = _sceneData->Data();
    // The further materials are copied first and the top material is put before them, so entry `i`
    // of `UserMat` ends up at `i + 1` in the array.
    stage.MatArray() = stage.UserMat();
    stage.MatArray().insert(stage.MatArray().begin(), stage.topMaterial());
    for (const auto& [id, node] : _allNodes) {
      const auto terrain = node->GetObjByEditData(SceneNode::static_height_target()).As<TerrainObj>();
      // With a bias of 0 only lod 0 passes; with a bias of -1, lods 0 and 1 do.
      if (terrain && node->Lod() + SceneConfig::terrainLodBias <= 0) terrain->SetMaterialDirty();
    }
  });
}

}  // namespace quorvel
