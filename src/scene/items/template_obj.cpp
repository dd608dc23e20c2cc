/*
 * Loads, places and unloads the instances of one stage item as it comes into and goes out of view.
 * An item is either a single resource or a list of sub items fetched one after another;
 * _isSingleResource decides which path Load, UpdateLoad and Unload take. UpdateObj drives
 * everything: it takes in a finished request, checks visibility, asks for the next load or
 * unloads, and then settles renderers, transform and shadows. The renderers recorded at placing
 * keep their first shadow settings, which Unload restores before the instances go back to their
 * assets.
 */
#include "scene/items/template_obj.h"

#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/render/quality.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "foundation/disposable.h"
#include "foundation/editing/gizmos_helper.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "stage/records/stage_items.h"
#include "stage/scene_data.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {
namespace {

bool ShadowsOn() { return QualityStore::Current().shadows != ShadowQuality::Off; }

float Square(float value) { return value * value; }

// Distances stay squared to save the root, so reaches must be squared before they are compared.
float GroundSqrDistance(Vec2 a, Vec2 b) { return SqrLength(a - b); }

}  // namespace

// Must be made before ApplyShadows touches the renderer, because these values are what Reset puts
// back.
TemplateObj::RendererInfo::RendererInfo(const Handle<Renderer>& renderer)
    : renderer(renderer), castMode(renderer->shadowCasting), receiveMode(renderer->receivesShadows) {}

void TemplateObj::RendererInfo::Reset() const {
  if (!renderer) return;
  renderer->shadowCasting = castMode;
  renderer->receivesShadows = receiveMode;
}

Handle<SceneObj> TemplateObj::AddObjComponent(SceneObject& host) { return host.AddComponent<TemplateObj>(); }

// These four read the record directly, so they may be called only between Init and Final.
Vec3 TemplateObj::Pos() const { return _templateData->pos(); }
Vec3 TemplateObj::Scale() const { return _templateData->scale(); }
Vec3 TemplateObj::Rot() const { return _templateData->rot(); }
const std::string& TemplateObj::ResName() const { return _templateData->item_res_name; }

void TemplateObj::SetShow(bool value) {
  _show = value;
  if (GameScene::HasInstance()) GameScene::Instance().MarkSceneObjDirty(&reflect::TypeOf<StageItemTarget>());
}

// The result is the owner at the smaller of two depths: the one where the size fits, and the full
// depth less the item's lod. With depth 6 and a size that fits at 4, lod 1 gives depth 4 and lod 3
// gives depth 3.
int TemplateObj::CaleOwnerID(float x, float z, float size, int lod) {
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage) return SceneConfig::ERROR_NODE_ID;
  const int depth = stage->Data().Depth;
  const int fits = stage->GetDepthBySize(x, z, size);
  return stage->GetOwnerID(x, z, depth - std::max(depth - fits, lod));
}

void TemplateObj::Init(SceneNode& node, Ref<EditorData> data) {
  Guarded([&] {
    _isLoaded = false;
    _templateData = data.As<StageItemTarget>();
    if (!_templateData) Fail<NullFailure>("TemplateObj::Init the record is no stage item");
    if (!_templateData->sub_item_list.empty()) {
      _resObjList.clear();
      _anyAssetList.clear();
      _isSingleResource = false;
      // With quality 3, sub items of levels 1, 3 and 4 give a count of 2. Load takes that many
      // entries from the front without looking at their levels, so this relies on the lower levels
      // coming first.
      _allLoadNum = static_cast<int>(std::ranges::count_if(_templateData->sub_item_list, [](const OneStageItem& sub) {
        return sub.quality_level <= SceneConfig::itemQuality();
      }));
    }
    SceneObj::Init(node, data);
    // Kept to notice later, in RebuildTransform, that an edited record has moved.
    _ownerPlace = OwnerPlaceOf(*_templateData);
    _camVisible = false;
    _unloadTime = 0;
    node.Encapsulate(_templateData->pos().y + _templateData->size());
    // Forced, as the scene's dirty flag may be down and there is no earlier answer to reuse.
    CheckVisisble(true);
  });
}

void TemplateObj::Final() {
  Guarded([&] {
    // Unloaded whatever its state, and not only while loading or loaded: a request that has loaded but was not taken
    // yet, or pieces placed while the next is not asked for, count as neither, and would stay for the next record.
    Unload();
    _camVisible = false;
    _alreadyLoadResourceNum = _alreadyCheckSubName = _allLoadNum = 0;
    // Reset only after Unload, which needs the flag to know whether there are lists to give back.
    _isSingleResource = true;
    SceneObj::Final();
    _templateData = nullptr;
  });
}

// The answer is cached in _camVisible and worked out again only when forced or when the scene
// marks visibility dirty. Without a node or a record it is false.
bool TemplateObj::CheckVisisble(bool force) {
  const Handle<SceneNode> node = ParentNode();
  if (!node || !_templateData) return _camVisible = false;
  GameScene& scene = *node->Scene();
  if (!force && !scene.VisisbleDirty) return _camVisible;
  const Vec3 pos = _templateData->pos();
  const float size = _templateData->size();
  const int itemLod = _templateData->lod(), nodeLod = node->Lod();
  // The centre is raised by half the edge, so the box stands on the item's position: size 10 gives
  // an edge of 12 centred 6 above it.
  _bounds = Bounds(Vec3(pos.x, pos.y + 0.6f * size, pos.z), Vec3(1.2f * size));
  bool candidate;
  if (itemLod >= nodeLod) {
    // Items of a low lod count as candidates without a camera test; from FORCE_CHECK_CAM_VISIBLE
    // upwards the box must be in view.
    candidate = itemLod < FORCE_CHECK_CAM_VISIBLE || scene.TestVisible(_bounds);
  } else {
    // An item finer than its node shows only where the lod at its position has come down to the
    // item's own, and the camera test then has no exception.
    candidate = itemLod >= scene.PosLod(pos, nodeLod) && scene.TestVisible(_bounds);
  }
  // The overridable check comes last and is asked for candidates alone.
  return _camVisible = candidate && _IsObjCanVisible();
}

void TemplateObj::UpdateObj() {
  Guarded([&] {
    UpdateLod();
    if (!_templateData) return;
    // Runs before the visibility check, so that a request finished since the last update is placed
    // now and, for a list, the next piece can be asked for in the same pass.
    UpdateLoad();
    if (Active() && CheckVisisble(false)) {
      // Renewed on every visible update, so the wait for unloading counts from the last time the
      // item was seen, and a short turn of the camera does not reload it.
      _unloadTime = Time::RealTime();
      // Between two pieces of a list neither state holds, which is what brings Load back for the
      // next one.
      if (!IsLoadingOrLoaded()) Load();
    } else if (IsLoadingOrLoaded() && Time::RealTime() - _unloadTime >= UNLOAD_TIME) {
      Unload();
    }
    // Comes after the loading step, because a newly placed instance sets this flag to get its
    // renderers switched.
    if (ActiveDirty()) {
      EnableRenderers(Active());
      SetActiveDirty(false);
    }
    if (editMode && _transDirty) {
      RebuildTransform();
      _transDirty = false;
    }
    ApplyShadows();
    if (editMode && _resObj) {
      const Transform& pose = *_resObj->GetTransform();
      const StageItemTarget& item = *_templateData;
      const Vec3 position = AlignPos(item.pos(), item.item_pos_align, item.item_lock_height, kFixedHeights);
      // Angles read back from a transform may differ slightly from those set, so they are compared
      // with a tolerance. A difference only sets the flag here; the rebuild follows in the next
      // update.
      if (pose.Position() != position ||
          !Approximately(pose.EulerAngles(), AlignRot(item.rot(), item.item_rot_align)) ||
          pose.LocalScale() != AlignScale(item.scale(), item.item_scale_enable))
        _transDirty = true;
      // Repeated on each update in edit mode, so that a changed visibility mask takes effect
      // without the item becoming dirty.
      EnableRenderers(Active() && EditorShows());
    }
  });
}

bool TemplateObj::EditorShows() const {
  using M = SceneConfig::EVisibleMask;
  // Static_All shows an item even if its own kind is hidden, and Static_None hides it even if both
  // others are set. The quality level must fit in either case.
  const bool kind = SceneConfig::IsVisible(isMonster ? M::Item_Monster : M::Item_Normal);
  return (kind || SceneConfig::IsVisible(M::Static_All)) && !SceneConfig::IsVisible(M::Static_None) &&
         _templateData->quality_level <= SceneConfig::itemQuality();
}

void TemplateObj::Load() {
  if (!_templateData) return;
  if (!_isSingleResource) {
    // One request at a time, since the placing pairs the finished instance with the sub item at
    // _alreadyCheckSubName.
    if (_resReq || _alreadyCheckSubName >= _allLoadNum) return;
    if (static_cast<size_t>(_alreadyCheckSubName) >= _templateData->sub_item_list.size()) return;
    _resReq = ResourceManager2::Instance().LoadResource(_templateData->sub_item_list[_alreadyCheckSubName].res_name, 0);
    // A piece whose request cannot start is passed over, or it would hold back the rest.
    if (!_resReq) ++_alreadyCheckSubName;
    return;
  }
  // In edit mode an item above the quality is loaded all the same and hidden by EditorShows, so a
  // change of quality there needs no load.
  const bool wanted = !ResName().empty() && (editMode || _templateData->quality_level <= SceneConfig::itemQuality());
  if (!wanted) {
    // Nothing to show still counts as loaded; otherwise every visible update would call Load
    // again.
    _isLoaded = true;
    return;
  }
  if (_resReq) return;
  if (editMode) {
    if (!onTemplateSelected) Fail<NullFailure>("TemplateObj::Load onTemplateSelected is null");
    isMonster = onTemplateSelected(*_templateData);
  }
  _resReq = ResourceManager2::Instance().LoadResource(ResName(), 0);
  if (!_resReq) _isLoaded = true;
}

void TemplateObj::UpdateLoad() {
  if (!_resReq || !_resReq->IsLoaded()) return;
  // The member is freed first and the request disposed on leaving, whichever path is taken.
  const Ref<ResourceRequest2> request = std::exchange(_resReq, nullptr);
  const ScopeExit dispose([&] { request->Dispose(); });
  if (_isSingleResource) {
    _anyAsset = request->ToAnyAsset();
    // _isLoaded stays false here, so Load makes a new request while the item is visible.
    if (!_anyAsset) return;
    _resObj = _anyAsset->SpawnInstance();
    if (_resObj) _resObj->GetTransform()->SetParent(GetTransform());
    SingleComplete();
    return;
  }
  if (const Ref<AnyAsset> asset = request->ToAnyAsset()) {
    const Handle<SceneObject> instance = asset->SpawnInstance();
    if (instance) {
      instance->GetTransform()->SetParent(GetTransform());
      // Both lists grow together, because Unload pairs instance and asset by index.
      _anyAssetList.push_back(asset);
      _resObjList.push_back(instance);
      ListComplete();
    } else {
      // Given back rather than listed: the placing takes the list's next instance, which would then stay empty and hold
      // back every later sub item.
      asset->Release();
    }
  }
  // Advances after the placing, which still reads this index, and also after a failure. If sub
  // item 0 fails and sub item 1 loads, the instance sits at list index 0 but takes the pose of sub
  // item 1.
  ++_alreadyCheckSubName;
}

void TemplateObj::SingleComplete() {
  // Set before the test for an instance, so an asset that spawns nothing is not requested again.
  _isLoaded = true;
  if (!_resObj) return Console::Warning::WriteLine("TemplateObj {0} has no instance", ResName());
  SetActiveDirty(true);
  _transDirty = true;
  _resObj->GetTransform()->SetPosition(_templateData->pos());
  _resObj->GetTransform()->SetEulerAngles(_templateData->rot());
  _resObj->GetTransform()->SetLocalScale(_templateData->scale());
  // The renderers are not switched here; the dirty flag set above leaves that to UpdateObj.
  RecordRenderers(_resObj, false);
}

// Places the newest instance. _alreadyLoadResourceNum counts placed instances and
// _alreadyCheckSubName the sub items tried, so the two drift apart once a piece has failed.
void TemplateObj::ListComplete() {
  if (static_cast<size_t>(_alreadyLoadResourceNum) >= _resObjList.size()) return;
  const Handle<SceneObject> instance = _resObjList[_alreadyLoadResourceNum];
  if (!instance) return;
  SetActiveDirty(true);
  if (_alreadyCheckSubName >= _allLoadNum) return;
  const OneStageItem& sub = At(_templateData->sub_item_list, _alreadyCheckSubName);
  instance->GetTransform()->SetPosition(sub.pos);
  instance->GetTransform()->SetEulerAngles(sub.rot);
  instance->GetTransform()->SetLocalScale(sub.scale);
  ++_alreadyLoadResourceNum;
  RecordRenderers(instance, true);
}

void TemplateObj::RecordRenderers(const Handle<SceneObject>& instance, bool setActive) {
  const auto record = [&](const Handle<Renderer>& renderer) {
    if (!renderer) return;
    RendererInfo& info = _rendererList.emplace_back(renderer);
    info.notMovable = ENABLE_SET_MOVABLE && renderer.As<MeshRenderer>();
    if (setActive) renderer->SetEnabled(Active());
  };
  // The manifest already lists the renderers, which spares the search through the hierarchy below;
  // that search includes inactive children.
  if (const Handle<NodeManifest> manifest = NodeManifest::Get(instance)) {
    for (const Handle<Renderer>& renderer : manifest->renderers) record(renderer);
    manifest->UpdateEmitterPositions();
    return;
  }
  if (editMode) Console::Error::WriteLine("TemplateObj {0} has no NodeManifest", ResName());
  for (const Handle<Renderer>& renderer : instance->GetComponentsInChildren<Renderer>(true)) record(renderer);
}

void TemplateObj::Unload() {
  // Must come first, while the instances are still held: a recycled instance would otherwise carry
  // this item's shadow settings to its next user.
  for (const RendererInfo& info : _rendererList) info.Reset();
  _rendererList.clear();
  if (_resObj) {
    if (_anyAsset) {
      _anyAsset->Recycle(_resObj);
    } else {
      Console::Error::WriteLine("StageItem::itemAsset _anyAsset is null");
    }
  }
  // Released after the instance has been recycled through it.
  if (_anyAsset) std::exchange(_anyAsset, nullptr)->Release();
  _resObj = nullptr;
  if (!_isSingleResource) {
    for (size_t i = 0; i < _resObjList.size(); ++i) {
      const Ref<AnyAsset> asset = i < _anyAssetList.size() ? _anyAssetList[i] : nullptr;
      if (!asset) {
        Console::Error::WriteLine("StageItem::itemAsset _anyAsset is null");
        continue;
      }
      asset->Recycle(_resObjList[i]);
      asset->Release();
    }
    _resObjList.clear();
    _anyAssetList.clear();
    // A later Load starts again from the first sub item.
    _alreadyLoadResourceNum = _alreadyCheckSubName = 0;
  }
  // A request still under way is dropped too, so that it cannot place an instance after the
  // unload.
  DisposeAndDrop(_resReq);
  _isLoaded = false;
}

// A request that has finished but was not yet taken by UpdateLoad is no longer loading.
bool TemplateObj::IsLoading() const {
  if (_isSingleResource ? static_cast<bool>(_resObj) : _alreadyCheckSubName >= _allLoadNum) return false;
  return _resReq && !_resReq->IsLoaded();
}

// A list is loaded once all its pieces have been tried, failed ones included; with none allowed by
// the quality it is loaded from the start.
bool TemplateObj::IsLoaded() const { return _isSingleResource ? _isLoaded : _alreadyCheckSubName >= _allLoadNum; }

void TemplateObj::OnActiveChanged(bool active) {
  SceneObj::OnActiveChanged(active);
  EnableRenderers(active);
}

void TemplateObj::EnableRenderers(bool enable) {
  for (const RendererInfo& info : _rendererList) {
    // The common show switch wins over the caller's wish.
    if (info.renderer) info.renderer->SetEnabled(enable && _show);
  }
}

// Works out anew from the camera what each renderer casts and receives. While the item is inactive
// or shadows are off, the renderers keep what they had.
void TemplateObj::ApplyShadows() {
  if (!Active() || _rendererList.empty() || !ShadowsOn()) return;
  const StageItemTarget& item = *_templateData;
  const float shadowDistance = QualityStore::Current().shadowDistance;
  bool cast = false, receive = false;
  // With both switches off the two results stay false, and the loop below turns all shadows off.
  if (SHADOW_CAST_ENABLE || SHADOW_RECEIVE_ENABLE) {
    const Vec3 camera = ParentNode()->Scene()->LastCamPos();
    const Vec2 c(camera.x, camera.z), p(item.pos().x, item.pos().z);
    const Vec3 light = GameScene::LightForward();
    // A point 1.5 sizes along the light's ground direction, roughly where the shadow falls. For
    // size 10 and a light x of 0.6 it lies 9 units off in x.
    const Vec2 q(p.x + light.x * 1.5f * item.size(), p.y + light.z * 1.5f * item.size());
    // A negative distance means the global shadow distance; zero means never, because the
    // comparison is strict.
    const float castReach = item.cast_dis < 0 ? shadowDistance : item.cast_dis;
    const float receiveReach = item.receive_dis < 0 ? shadowDistance : item.receive_dis;
    // Either point in reach is enough, so a shadow near the camera is kept although its item
    // stands farther away.
    cast = std::min(GroundSqrDistance(c, p), GroundSqrDistance(c, q)) < Square(castReach);
    receive = GroundSqrDistance(c, p) < Square(receiveReach);
  }
  using Cast = StageItemTarget::ECastType;
  using Receive = StageItemTarget::EReceiveType;
  for (const RendererInfo& info : _rendererList) {
    const Handle<Renderer>& renderer = info.renderer;
    if (!renderer || !(renderer.As<MeshRenderer>() || renderer.As<SkinnedRenderer>())) continue;
    ShadowCasting mode = ShadowCasting::Off;
    if (cast) {
      const auto code = static_cast<int>(item.cast_shadow);
      // Code 0 keeps the mode recorded at placing, not the present one, which an earlier pass may
      // have changed. A code that matches none of the cases casts nothing.
      mode = code == 0                                        ? info.castMode
             : code == static_cast<int>(Cast::Force_On)       ? ShadowCasting::On
             : code == static_cast<int>(Cast::Force_TwoSided) ? ShadowCasting::TwoSided
                                                              : ShadowCasting::Off;
    }
    bool receives = false;
    if (receive) {
      const auto code = static_cast<int>(item.receive_shadow);
      receives = code == 0 ? info.receiveMode : code == static_cast<int>(Receive::Force_On);
    }
    if (renderer->shadowCasting != mode) renderer->shadowCasting = mode;
    if (renderer->receivesShadows != receives) renderer->receivesShadows = receives;
  }
}

void TemplateObj::RebuildTransform() {
  if (!_resObj) return;
  StageItemTarget& item = *_templateData;
  const Ref<SceneData> stage = GetSceneData();
  _resObj->GetTransform()->SetPosition(AlignPos(item.pos(), item.item_pos_align, item.item_lock_height, kFixedHeights));
  _resObj->GetTransform()->SetEulerAngles(AlignRot(item.rot(), item.item_rot_align));
  _resObj->GetTransform()->SetLocalScale(AlignScale(item.scale(), item.item_scale_enable));
  // Alignment snaps only what is shown; the record keeps its own place, and at most takes the ground's height.
  Vec3 position = item.pos();
  if (item.item_lock_height && stage) {
    position.y = stage->GetRealCellHeightF(position.x, position.z, 0, CellHeightType::Terrain);
  }
  item.SetPos(position);
  // A record moved across a node's edge belongs to another node now; one that stays keeps its node.
  if (const OwnerPlace place = OwnerPlaceOf(item); place != _ownerPlace) {
    // Stored before the notice, so that one move is reported once.
    _ownerPlace = place;
    OnRecordMoved();
  }
}

// Holds just the values that CaleOwnerID works from; a change of height alone cannot change the
// owner.
TemplateObj::OwnerPlace TemplateObj::OwnerPlaceOf(const StageItemTarget& item) {
  return {item.pos().x, item.pos().z, item.size(), item.lod()};
}

int TemplateObj::OwnerNodeID() const {
  const Vec3 pos = _templateData->pos();
  return CaleOwnerID(pos.x, pos.z, _templateData->size(), _templateData->lod());
}

void TemplateObj::DrawGizmos() {
  if (!_templateData || !EditorShows()) return;
  // A red unit cube marks a single item that has no instance to be seen.
  if (IsSingleResource() && !_resObj) {
    Gizmos::SetCurrentColor({1, 0, 0});
    Gizmos::Cube(_templateData->pos(), kOne);
  }
  if (SceneConfig::IsVisible(SceneConfig::EVisibleMask::SizeBox) && _templateData->lod() != 0) {
    const float size = _templateData->size();
    Gizmos::SetCurrentColor(GameScene::SIZE_BOX_COLOR);
    // Raised by half its edge so that it stands on the item's position.
    Gizmos::Cube(_templateData->pos() + Vec3(0, size / 2, 0), Vec3(size));
  }
}

void TemplateObj::OnDrawGizmosSelected() {
  // _resObj is set for single items only, so the pieces of a list get no wire drawing.
  if (!_templateData || !_resObj || !EditorShows()) return;
  GizmosHelper::DrawWireInstance(_resObj, isMonster ? GameScene::MONSTER_COLOR[0] : GameScene::TEMPLATE_MESH_COLOR);
}

void DescribeTemplateObj(reflect::Registry& types) { types.Class<TemplateObj, SceneObj>("TemplateObj"); }

}  // namespace quorvel
