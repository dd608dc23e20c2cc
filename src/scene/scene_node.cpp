/*
 * Runs one node of the stage's quadtree from its entry to its end. Init places the node and enters
 * its records in a map from record to object, UpdateNode settles whether it draws and which
 * quadrants, then updates or builds the objects, and Final hands them back to SceneObjFactory.
 * Init has to come first, since the update steps go through the scene it stores. A node whose
 * activity changes marks its live ancestors, whose masks depend on what is drawn below them.
 */
#include "scene/scene_node.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "stage/records/cell_layers.h"
#include "stage/records/stage_cinemas.h"
#include "stage/records/water_records.h"
#include "stage/scene_data.h"

namespace quorvel {

Ref<HeightTarget>& SceneNode::static_height_target() {
  struct TerrainKey {
    Ref<HeightTarget> record = HeightTarget::CreateTarget(0, 0);
  };
  return Global<TerrainKey>().record;
}

// True means that one more object may be built. With a limit of 1, a count of 0 passes and a count
// of 1 does not; outside play mode there is no limit.
bool SceneNode::FrameCreateLock(int createCount) {
  return !Engine::IsPlaying() || FRAME_CREATE < 0 || createCount < FRAME_CREATE;
}

void SceneNode::Init(int id, GameScene& scene) {
  SceneData& stage = *scene.GetSceneData();
  _scene = &scene;
  _id = id;
  _place = stage.IDToXZD(id);
  // In a tree of depth 5, a node at depth 5 has lod 0 and one at depth 3 has lod 2.
  _lod = stage.Data().Depth - Depth();
  _children = stage.GetChildrenIDs(id).value_or(std::array{-1, -1, -1, -1});
  const float size = stage.GetDepthNodeSize(Depth());
  _rect = {size * X(), size * Z(), size, size};
  _aabb = scene.GetNodeAABB(_place);
  _childMask = Mask_NONE;
  _maskDirty = _encapsulate = _frameUpdate = _nodeVisisble = _nodeActive = false;
  // Both are set so that the first update does not wait for its turn and works out the mask.
  _isMaskStale = NeedUpdate = true;

  GetSceneObject()->SetActive(true);
  if (Engine::IsEditor()) SetName(fmt::format("{0}({1})_{2}_{3}_{4}", SCENE_NODE, id, X(), Z(), Depth()));
  GetTransform()->SetLocalPose(kZero, kNoRotation);
  GetTransform()->SetPosition(BasePos());
  if (stage.Data().stageAsset() && SceneConfig::HasTerrain(_lod, stage.Data().Depth)) {
    _sceneObjs.Set(static_height_target(), SceneObjFactory::Create(this, static_height_target()));
  }
  stage.LoadNode(id);
  EnterRecords();
  // This agrees with _nodeVisisble being false; if the object were left active,
  // SetNodeVisible(false) would count as no change and the node would go on showing.
  GetSceneObject()->SetActive(false);
}

void SceneNode::EnterRecords() {
  for (const Ref<EditorData>& record : _scene->ObjDatas().GetOr(_id)) {
    if (!record || _sceneObjs.Contains(record)) continue;
    // An ocean mesh is built at once, whatever the frame's budget; the others enter without an
    // object, and UpdateObjs builds them.
    _sceneObjs.Add(record, record.As<OceanMesh>() ? SceneObjFactory::Create(this, record) : nullptr);
    if (record.As<StageCinemaTarget>()) _frameUpdate = true;
  }
}

void SceneNode::Final() {
  // The reset runs on the way out, because the loop and RemoveNode still need the map and the
  // scene.
  const ScopeExit reset([&] {
    _sceneObjs.Clear();
    _children.fill(-1);
    _childMask = Mask_NONE;
    NeedUpdate = _frameUpdate = _nodeVisisble = _maskDirty = false;
    _scene = nullptr;
    if (GetSceneObject()) GetSceneObject()->SetActive(false);
  });
  for (const auto& [record, obj] : _sceneObjs) {
    if (obj && !SceneObjFactory::Destory(obj, false)) Log::Warning("SceneNode::Final destory SceneObj error");
  }
  _scene->GetSceneData()->RemoveNode(_id);
}

bool SceneNode::CanUpdate() const {
  if (_scene->EditMode() || FORCE_FRAME_UPDATE || _frameUpdate || NeedUpdate || _lod == 0) return true;
  // The id shifts the turns so that nodes of one lod spread over the frames: lod 2 and id 7 give
  // frames 2, 5, 8. The 64-bit sum cannot overflow.
  return (int64_t{Time::Frame()} + _id) % (_lod + 1) == 0;
}

void SceneNode::UpdateNode() {
  // Taken before the turn is tested, so that a change seen in a skipped frame is still acted on
  // later.
  _isMaskStale |= _scene->VisisbleDirty;
  if (!CanUpdate()) return;
  NeedUpdate = false;
  // A node of lod 2 is active while the lod wanted at its centre is 2 or less. A coarse node can
  // thus be active together with finer ones below it, and its mask tells which quadrants it leaves
  // to them.
  SetNodeActive(_lod >= _scene->PosLod(Center(), _lod));
  if (!_nodeActive) return;

  // An inactive node has returned by now with its stale flag kept, so it works the mask out when
  // it is active again.
  const int mask = std::exchange(_isMaskStale, false) ? UpdateMask() : _childMask;
  _maskDirty = std::exchange(_childMask, mask) != mask;
  UpdateObjs();
}

void SceneNode::UpdateObjs() {
  int built = 0;
  // An object may change the map, so each entry is copied.
  for (const auto& entry : _sceneObjs) {
    const auto [record, obj] = entry;
    // An active node skips no frame until its objects are built and loaded. With a budget of 1 and
    // three unbuilt records, three updates in play build one each.
    NeedUpdate |= !obj || !obj->IsLoaded();
    if (obj) {
      obj->UpdateObj();
    } else if (FrameCreateLock(built)) {
      ++built;
      const Handle<SceneObj> made = SceneObjFactory::Create(this, record);
      if (made) {
        // OnActiveChange passed this record by while it had no object, so the new one gets the
        // node's state here.
        made->SetActive(_nodeActive);
        _sceneObjs.Set(record, made);
      } else {
        Log::Warning("SceneNode::UpdateNode create SceneObj faild {}", reflect::ClassOf(*record).FullName());
      }
    }
  }
}

int SceneNode::UpdateMask() const {
  if (!HasChild()) return Mask_ALL;
  int mask = Mask_NONE;
  for (int i = 0; i < std::ssize(_children); ++i) CheckChildMask(_children[i], i, mask);
  return mask;
}

// The quadrant is drawn here when it is in view and no finer node draws it.
void SceneNode::CheckChildMask(int id, int mask_pos, int& mask) const {
  const Handle<SceneNode> child = _scene->GetNode(id);
  if (child ? !_scene->HasChildActive(id) && _scene->TestNodeVisible(*child) : _scene->TestNodeVisible(id)) {
    mask |= CHILD_MASKS[mask_pos];
  }
}

void SceneNode::SetNodeVisible(bool visible) {
  if (std::exchange(_nodeVisisble, visible) != visible) OnNodeVisisbleChanged(visible);
}

void SceneNode::OnNodeVisisbleChanged(bool visible) {
  GetSceneObject()->SetActive(visible);
  // Hiding also ends activity, but showing does not start it: the next UpdateNode decides that.
  if (!visible) SetNodeActive(false);
}

void SceneNode::SetNodeActive(bool active) {
  if (std::exchange(_nodeActive, active) != active) OnActiveChange(active);
}

void SceneNode::OnActiveChange(bool active) {
  for (const auto& [record, obj] : _sceneObjs) {
    if (obj) obj->SetActive(active);
  }
  if (_scene) InvalidateAncestorMasks();
}

// A node may take its turn after its parent's; the parent must then give up or take back the quadrant.
void SceneNode::InvalidateAncestorMasks() const {
  const SceneData& stage = *_scene->GetSceneData();
  // A node at depth 3 marks up to three ancestors, ending at the root. NeedUpdate goes with the
  // stale flag so that they need not wait for their turn.
  for (int up = 1; up <= Depth(); ++up) {
    const Handle<SceneNode> ancestor = _scene->GetNode(stage.GetParentID(_id, up));
    if (ancestor) ancestor->_isMaskStale = ancestor->NeedUpdate = true;
  }
}

void SceneNode::Encapsulate(float h) {
  // Calls with 4, 10 and 6 leave the top at 4, 10 and 10. The point lies on the node's own corner,
  // so it can change the box only in height.
  if (std::exchange(_encapsulate, true)) return _aabb.Encapsulate(Vec3(_rect.x, h, _rect.y));
  _aabb = Bounds::FromMinMax(BasePos(), {_rect.XMax(), h, _rect.YMax()});
}

void SceneNode::AddObj(const Handle<SceneObj>& obj) {
  if (!obj) return;
  if (obj->Data()) {
    // A replaced object would otherwise live on with no node to end it.
    const Handle<SceneObj> replaced = std::exchange(_sceneObjs[obj->Data()], obj);
    if (replaced && replaced != obj) SceneObjFactory::Destory(replaced, false);
  }
  obj->GetTransform()->SetParent(GetTransform());
}

int SceneNode::GetObjByType(ObjType type, std::vector<Handle<SceneObj>>& objList) const {
  const size_t before = objList.size();
  for (const auto& [record, obj] : _sceneObjs) {
    if (obj && &reflect::ClassOf(*obj) == type) objList.push_back(obj);
  }
  return static_cast<int>(objList.size() - before);
}

void SceneNode::NeedRebuild(const OptionalList<ObjType>& typeList) {
  for (const auto& [record, obj] : _sceneObjs) {
    // A list that is present but empty matches nothing, unlike no list.
    if (obj && (!typeList || std::ranges::count(*typeList, &reflect::ClassOf(*obj)))) obj->NeedRebuild();
  }
}

void SceneNode::RebuildTerrain() {
  if (const Handle<SceneObj> terrain = GetObjByEditData(static_height_target())) terrain->NeedRebuild();
}

Color SceneNode::GizmoColor(Color color, float alpha) const {
  // The shade runs from 0.5 at the root to 1 at the deepest level: depth 2 with lod 2 gives 0.75.
  // The max avoids a division by zero in a tree of one level.
  const float shade = _nodeVisisble ? Depth() * 0.5f / std::max(Depth() + _lod, 1) + 0.5f : 0;
  return {color.r * shade, color.g * shade, color.b * shade, alpha};
}

void SceneNode::OnDrawGizmos() {
  if (!_nodeActive || !SceneConfig::IsVisible(SceneConfig::EVisibleMask::NodeBox)) return;
  const GizmosColor color(GizmoColor({0, 1, 0}, 1));
  Gizmos::WireCube(Center(), _aabb.Size());
}

void SceneNode::OnDrawGizmosSelected() {
  if (!SceneConfig::IsVisible(SceneConfig::EVisibleMask::NodeBox)) return;
  const GizmosColor color(GizmoColor(_nodeActive ? Color(0, 1, 0) : GameScene::TEMPLATE_MESH_COLOR, 0.5f));
  Gizmos::Cube(Center(), _aabb.Size());
}

// The strings are the names that reflection knows. NodeVisible and NodeActive are bound to their
// setters, so a write through reflection runs the same change steps as a call.
void DescribeSceneNode(reflect::Registry& types) {
  using T = SceneNode;
  types.Class<T, Component>("SceneNode")
      .Constant("SCENE_NODE", T::SCENE_NODE)
      .Constant("Mask_NONE", T::Mask_NONE)
      .Constant("Mask_X0Z0", T::Mask_X0Z0)
      .Constant("Mask_X1Z0", T::Mask_X1Z0)
      .Constant("Mask_X0Z1", T::Mask_X0Z1)
      .Constant("Mask_X1Z1", T::Mask_X1Z1)
      .Constant("Mask_ALL", T::Mask_ALL)
      .StaticField("CHILD_MASKS", &T::CHILD_MASKS)
      .StaticField("FORCE_FRAME_UPDATE", &T::FORCE_FRAME_UPDATE)
      .StaticField("FRAME_CREATE", &T::FRAME_CREATE)
      .Property("ID", &T::ID)
      .Property("X", &T::X)
      .Property("Z", &T::Z)
      .Property("Depth", &T::Depth)
      .Property("BasePos", &T::BasePos)
      .Property("Lod", &T::Lod)
      .Property("AABB", &T::AABB)
      .Property("Center", &T::Center)
      .Property("NodeSize", &T::NodeSize)
      .Property("NodeChildMask", &T::NodeChildMask)
      .Property("MaskDirty", &T::MaskDirty)
      .Property("Scene", &T::Scene)
      .Property("HasChild", &T::HasChild)
      .Property("SceneObjs", &T::SceneObjs, reflect::kReadOnly)
      .Property("id1", [](const T& self) { return self.ChildIDs()[0]; })
      .Property("id2", [](const T& self) { return self.ChildIDs()[1]; })
      .Property("id3", [](const T& self) { return self.ChildIDs()[2]; })
      .Property("id4", [](const T& self) { return self.ChildIDs()[3]; })
      .Method("Encapsulate", &T::Encapsulate)
      .Method("Init", &T::Init)
      .Method("Final", &T::Final)
      .Method("UpdateNode", &T::UpdateNode)
      .Method("NeedRebuild", &T::NeedRebuild)
      .Method("RebuildTerrain", &T::RebuildTerrain)
      .Method("RemoveObj", &T::RemoveObj)
      .Method("AddObj", &T::AddObj)
      .Method("GetObjByEditData", &T::GetObjByEditData)
      .Method("GetObjByType", &T::GetObjByType)
      .StaticProperty("static_height_target", &T::static_height_target)
      .Property("SelfObj", &T::GetSceneObject)
      .Property("SelfTrans", &T::GetTransform)
      .Property("Rect", &T::GetRect)
      .Property("NodeVisible", &T::NodeVisible, &T::SetNodeVisible)
      .Property("NodeActive", &T::NodeActive, &T::SetNodeActive)
      .Field("NeedUpdate", &T::NeedUpdate, reflect::kUnstored);
}

}  // namespace quorvel
