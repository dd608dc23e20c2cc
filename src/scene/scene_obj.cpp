/*
 * Takes the objects that nodes show through their life: SceneObjFactory makes one or reuses an
 * idle one, Init binds it to a node and a record, and Final frees it for the cache or for
 * destruction. The makers and the idle queues sit in one global state, keyed by the exact class of
 * the record. A moved record takes its object along to another node, and smaller helpers snap
 * positions and angles and ration loads per frame.
 */
#include "scene/scene_obj.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/instance_creator.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "stage/records/stage_items.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

struct FactoryState {
  OrderedMap<RecordType, SceneObjFactory::AddObjComponent> kinds;
  OrderedMap<RecordType, std::deque<Handle<SceneObj>>> cacheObjs;
  Handle<Transform> cacheRoot;
};

Handle<SceneObj> MakeObj(RecordType type) {
  const Handle<SceneObject> host = InstanceCreator::New();
  if (const auto add = SceneObjFactory::allFactorys().GetOr(type)) return add(*host);
  Log::Error("SceneObjFactory::Create faild allFactorys not Contains {}", type->FullName());
  return host->AddComponent<SceneObj>();
}

}  // namespace

void SceneObj::Init(SceneNode& node, Ref<EditorData> data) {
  _node = &node;
  _data = std::move(data);
  _activeDirty = true;
  GetTransform()->SetPosition(node.BasePos());
  GetTransform()->SetParent(node.GetTransform());
  GetSceneObject()->SetLayer(LayerUtil::LAYER_SCENE);
}

// The record stays in _data, because Destory reads it after this to pick the cache queue. Unload
// runs first, while the node is still set.
void SceneObj::Final() {
  if (IsLoadingOrLoaded()) Unload();
  GetTransform()->SetParent(nullptr);
  _node = nullptr;
  // A reused object starts hidden, and shows when its new node makes it active.
  _active = false;
}

void SceneObj::SetActive(bool active) {
  if (std::exchange(_active, active) != active) OnActiveChanged(active);
}

Handle<Transform> SceneObjFactory::CacheRoot() {
  return GameScene::Instance().ChildRoot(Global<FactoryState>().cacheRoot, FACTORY_ROOT);
}

Handle<SceneObject> SceneObj::SelfObj() {
  if (!_selfObj) _selfObj = GetSceneObject();
  return _selfObj;
}

Handle<Transform> SceneObj::SelfTrans() {
  if (!_selfTrans) _selfTrans = GetTransform();
  return _selfTrans;
}

int SceneObj::NodeID() const { return _node ? _node->ID() : SceneConfig::ERROR_NODE_ID; }
int SceneObj::NodeLod() const { return _node ? _node->Lod() : -1; }
Ref<SceneData> SceneObj::GetSceneData() const { return _node ? _node->Scene()->GetSceneData() : nullptr; }

void SceneObj::OnRecordMoved() {
  if (!_node) return Log::Error("SceneObj::OnMoved() error _node is null");
  const int id = OwnerNodeID();
  if (id == NodeID()) return;
  GameScene& scene = *_node->Scene();
  // The object and its record leave under the old node id and enter under the new one, so
  // SetNodeID has to stand between the two halves. RemoveObj only drops the map row and does not
  // end the object.
  _node->RemoveObj(this);
  scene.RemoveEditData(_data);
  _data->SetNodeID(id);
  // A node that is not live is made: an object left without one would have no node to end it.
  _node = scene.GetNodeSafe(id);
  scene.AddEditData(_data, false);
  _node->AddObj(this);
  _activeDirty = true;
}

// Needs a node, since GetSceneData is none without one; OnRecordMoved tests that first.
int SceneObj::OwnerNodeID() const { return GetSceneData()->GetOwnerID(_data->pos().x, _data->pos().z, _data->size()); }

void SceneObj::OnDrawGizmos() {
  if (_node && _node->NodeActive()) DrawGizmos();
}

Vec3 SceneObj::AlignPos(Vec3 position, EPosAlign align, bool lockHeight, CellHeightType mask) {
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage) return position;
  if (align == EPosAlign::Point) position = stage->AlignPoint(position);
  if (align == EPosAlign::Cell) position = stage->AlignCell(position);
  // Read after the snap, so that the height belongs to the final x and z.
  if (lockHeight) position.y = stage->GetRealCellHeightF(position.x, position.z, 0, mask);
  return position;
}

Vec3 SceneObj::AlignRot(Vec3 angles, ERotAlign align) {
  for (int axis = 0; axis < 3; ++axis) {
    // The remainder is cut towards zero: 135 becomes 90, and -100 becomes -90, which Wrap turns
    // into 270.
    if (align == ERotAlign::Axis) angles[axis] -= std::fmod(angles[axis], 90.0f);
    angles[axis] = Wrap(angles[axis], 360);
  }
  return angles;
}

OrderedMap<RecordType, SceneObjFactory::AddObjComponent>& SceneObjFactory::allFactorys() {
  return Global<FactoryState>().kinds;
}

Handle<SceneObj> SceneObjFactory::Create(const Handle<SceneNode>& node, const Ref<EditorData>& data) {
  if (!node) {
    Log::Error("SceneObjFactory::Create faild node is null");
    return nullptr;
  }
  Handle<SceneObj> obj;
  Guarded([&] {
    const RecordType type = &reflect::ClassOf(*data);
    if (obj = GetFromCache(type); !obj) obj = MakeObj(type);
    // A new name also drops the suffix that AddToCache put on.
    obj->SetName(fmt::format("{0}_{1}", reflect::ClassOf(*obj).FullName(), node->ID()));
    obj->Init(*node, data);
  });
  return obj;
}

// Answers false only for no object; true holds whether the object went to the cache or was
// destroyed.
bool SceneObjFactory::Destory(const Handle<SceneObj>& sceneObj, bool realDestory) {
  if (!sceneObj) {
    Log::Error("SceneObjFactory::Destory faild sceneObj is null");
    return false;
  }
  // An object whose end failed, or that no cache takes, is destroyed rather than left about.
  if (Guarded([&] { sceneObj->Final(); }) && !realDestory && sceneObj->Data()) {
    AddToCache(&reflect::ClassOf(*sceneObj->Data()), sceneObj);
  } else if (sceneObj) {
    InstanceCreator::Destroy(sceneObj->GetSceneObject());
  }
  return true;
}

bool SceneObjFactory::AddToCache(RecordType dataType, const Handle<SceneObj>& sceneObj) {
  if (!sceneObj) return false;
  FactoryState& state = Global<FactoryState>();
  auto& idle = state.cacheObjs[dataType];
  // With the limit at 40, a 41st idle object of one record class is destroyed. The scene instance
  // is needed because CacheRoot goes through it.
  if (!cacheEnable || std::ssize(idle) >= MAX_CACHE_COUNT || !GameScene::HasInstance()) {
    InstanceCreator::Destroy(sceneObj->GetSceneObject());
    return false;
  }
  sceneObj->GetSceneObject()->SetActive(false);
  sceneObj->GetTransform()->SetParent(CacheRoot());
  sceneObj->SetName(sceneObj->Name() + std::string(CACHE));
  idle.push_back(sceneObj);
  return true;
}

Handle<SceneObj> SceneObjFactory::GetFromCache(RecordType dataType) {
  auto& idle = Global<FactoryState>().cacheObjs[dataType];
  Handle<SceneObj> obj;
  // The step runs before the test, so the object found is taken off the queue too, along with any
  // dead handles ahead of it.
  for (; !obj && !idle.empty(); idle.pop_front()) obj = idle.front();
  if (!obj) return nullptr;
  obj->GetTransform()->SetParent(nullptr);
  obj->GetSceneObject()->SetActive(true);
  return obj;
}

void SceneObjFactory::ClearCache() {
  // The queues are swapped out first, so that the loop does not walk a map that a destruction
  // might change.
  for (const auto& [type, idle] : std::exchange(Global<FactoryState>().cacheObjs, {})) {
    for (const Handle<SceneObj>& obj : idle) {
      if (obj) InstanceCreator::Destroy(obj->GetSceneObject());
    }
  }
}

bool SceneObjLoadLock::CanLoad() {
  if (!Engine::IsPlaying() || _maxLoad < 0) return true;
  // The first call in a new frame resets the count. With a limit of 2, the third call in a frame
  // is refused, and with 0 each one is.
  if (std::exchange(_lastFrame, Time::Frame()) != Time::Frame()) _frameLoad = 0;
  if (_frameLoad >= _maxLoad) return false;
  ++_frameLoad;
  return true;
}

void DescribeSceneObj(reflect::Registry& types) { types.Class<SceneObj, Component>("SceneObj"); }

}  // namespace quorvel
