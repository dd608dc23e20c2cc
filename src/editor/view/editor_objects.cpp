/*
 * Builds the objects that stand for stage records in the editor view and keeps them in step with
 * those records. A monster model comes from a request that is polled: activation starts it, and a
 * later update spawns the instance and places it, while a marker gets its primitive shape at once.
 * Both kinds carry a stale-transform flag that UpdateObj clears by placing the object, and in edit
 * mode a mismatch between object and record sets it again. Visibility goes through ShowResObj,
 * which also obeys one switch shared by all view objects.
 */
#include "editor/view/editor_objects.h"

#include "editor/editor_root.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/disposable.h"
#include "foundation/editing/gizmos_helper.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "scene/game_scene.h"
#include "scene/scene_node.h"
#include "stage/scene_data.h"
#include "stage/tick/area_manager.h"

namespace quorvel {
namespace {

using Mask = SceneConfig::EVisibleMask;

// Either the kind's own bit or Monster_All is enough to show it, but Monster_None outranks both:
// with Monster_All and Monster_None set together the result is false.
bool MaskVisible(Mask kind) {
  const uint32_t mask = SceneConfig::editorVisisbleMask;
  const bool on = mask & (static_cast<uint32_t>(kind) | static_cast<uint32_t>(Mask::Monster_All));
  return on && !(mask & static_cast<uint32_t>(Mask::Monster_None));
}

/// The first value as text: numbers in their shortest form, so that 1001 reads "1001".
std::string FirstAsText(const std::vector<reflect::Value>& values) {
  // The list must not be empty, so callers test for that first.
  const reflect::Value& value = values.front();
  if (value.Is<std::string>()) return value.As<std::string>();
  const double number = value.As<double>();
  return fmt::format("{}", number);
}

// Obj supplies only its static onGetMonsterInfo hook, so each monster class can map model names in
// its own way. A hook that returns an empty path leaves the name from the script data in use.
template <class Obj>
std::string ModelOf(const std::string& npcId) {
  const std::vector<reflect::Value> model = EditorScriptHelper::GetData("npc_template", npcId, "model");
  if (model.empty()) return {};
  const std::string name = FirstAsText(model);
  if (Obj::onGetMonsterInfo) {
    if (std::string path = Obj::onGetMonsterInfo(name); !path.empty()) return path;
  }
  return name;
}

/// A circle in the model's own horizontal plane.
void DrawRange(const SceneObject& model, float r, Color color) {
  const GizmosMatrix4x4 matrix(model.GetTransform()->LocalToWorld());
  const GizmosColor colour(color);
  std::vector<Vec3> points;
  // Steps of 0.5 radians from 0 to 6.0 give 13 points; the line after the loop closes the
  // remaining gap of about 0.28 radians.
  for (float a = 0; a < 6.2831855f; a += 0.5f) points.emplace_back(std::cos(a) * r, 0.0f, std::sin(a) * r);
  for (size_t i = 0; i + 1 < points.size(); ++i) Gizmos::Line(points[i], points[i + 1]);
  Gizmos::Line(points.front(), points.back());
}

std::optional<double> FirstNumber(const std::vector<reflect::Value>& values) {
  if (values.empty()) return std::nullopt;
  return values.front().As<double>();
}

}  // namespace

// Every editor-view object

void EditorViewObj::OnDrawGizmosSelected() {
  if (!Data() || !_resObj) return;
  if (const std::optional<Color> color = SelectedColor()) GizmosHelper::DrawWireInstance(_resObj, *color);
}

void EditorViewObj::DrawPlaceholder() const {
  if (Data()) GizmosHelper::DrawCube(Data()->pos(), kOne, Color(1, 0, 0, 1));
}

void EditorViewObj::SetShown(bool shown) {
  // The new value is stored before the loop because ShowResObj reads it; a call that changes
  // nothing skips the search through the scene.
  if (std::exchange(_shown, shown) == shown) return;
  // Those of inactive nodes show nothing, and follow the switch once their node is active again.
  for (const Handle<EditorViewObj>& obj : Scene::FindAll<EditorViewObj>()) obj->ShowResObj(obj->WantsResObj());
}

// The wish and the shared switch are combined here, so callers pass only their own wish. SetActive
// is called only on a real change, which makes it cheap to call on every update.
void EditorViewObj::ShowResObj(bool active) const {
  if (_resObj && _resObj->ActiveSelf() != (active && _shown)) _resObj->SetActive(active && _shown);
}

// Monster models

bool MonsterObjBase::KindVisible() const { return MaskVisible(CurrMonsterMask()); }

// A request that has finished but has not yet been taken by UpdateLoad counts as neither loading
// nor loaded.
bool MonsterObjBase::IsLoading() const { return !_resObj && _resReq && !_resReq->IsLoaded(); }

// Finding the name also refreshes what the subclass caches, such as the monster group. An empty
// name starts no request, and the object stays without a model.
void MonsterObjBase::Load() {
  if (IsLoading()) return;
  _resName.clear();
  _resName = FindResName();
  if (!_resName.empty()) _resReq = ResourceManager2::Instance().LoadResource(_resName, 0);
}

// Polled from UpdateObj. The request leaves the member before anything is spawned, so the result
// is taken once, and it is disposed whether or not it gave an asset.
void MonsterObjBase::UpdateLoad() {
  if (!_resReq || !_resReq->IsLoaded()) return;
  const Ref<ResourceRequest2> request = std::exchange(_resReq, nullptr);
  _anyAsset = request->ToAnyAsset();
  if (_anyAsset) {
    _resObj = _anyAsset->SpawnInstance();
    if (_resObj) _resObj->GetTransform()->SetParent(GetTransform());
    OnLoaded();
  }
  request->Dispose();
}

void MonsterObjBase::OnLoaded() {
  if (!_resObj) return Log::Warning("{0} loaded no object for {1}", GetSceneObject()->Name(), _resName);
  const Handle<SceneNode> node = ParentNode();
  // The node may have been switched off while the model was loading, so visibility is decided
  // afresh from the present state.
  ShowResObj(Active() && node && node->NodeActive());
  _transDirty = true;
}

// Position, rotation and scale pass through the same alignment calls that UpdateObj compares
// against; if the two differed, the object would be marked stale on every update in edit mode.
void MonsterObjBase::UpdateTrans() {
  if (!_resObj || !Data()) return;
  const Handle<Transform> trans = _resObj->GetTransform();
  trans->SetPosition(AlignPos(Pos(), EPosAlign::Free, true, CellHeightType::All));
  trans->SetRotation(FromEuler(AlignRot(Rot(), ERotAlign::Free)));
  trans->SetLocalScale(AlignScale(Scale(), true));
  Data()->SetPos(Data()->pos());
}

// Loading comes before the transform step, so a model that arrives in this update is also placed
// in it.
void MonsterObjBase::UpdateObj() {
  UpdateLod();
  UpdateLoad();
  if (_transDirty) {
    UpdateTrans();
    _transDirty = false;
  }
  if (ActiveDirty()) {
    ShowResObj(Active());
    SetActiveDirty(false);
  }
  // Catches a moved object as well as a changed record. The flag was already tested above, so the
  // correction happens on the next update.
  if (GameScene::Instance().EditMode() && _resObj) {
    const Handle<Transform> trans = _resObj->GetTransform();
    if (!Approximately(trans->Position(), AlignPos(Pos(), EPosAlign::Free, true, CellHeightType::All)) ||
        !Approximately(trans->Rotation(), FromEuler(AlignRot(Rot(), ERotAlign::Free))) ||
        !Approximately(trans->LocalScale(), AlignScale(Scale(), true))) {
      _transDirty = true;
    }
    // Repeated on every update in edit mode, so a change to the visible mask takes effect without
    // any notification.
    ShowResObj(KindVisible());
  }
}

// Outside edit mode the visible mask plays no part.
bool MonsterObjBase::WantsResObj() const { return Active() && (!GameScene::Instance().EditMode() || KindVisible()); }

// The model is loaded on first activation rather than on creation. Deactivation only hides it, so
// switching back on needs no second load.
void MonsterObjBase::OnActiveChanged(bool active) {
  SetActiveDirty(true);
  if (active && !IsLoading() && !IsLoaded()) Load();
  ShowResObj(active);
}

void MonsterObjBase::Unload() {
  if (_resObj) {
    if (_anyAsset) {
      // The instance goes back to its asset while the asset is still held; after the release there
      // would be nothing to return it to.
      _anyAsset->Recycle(_resObj);
      _anyAsset->Release();
      _anyAsset = nullptr;
    } else {
      Log::Error("StageItem::itemAsset _anyAsset is null");
    }
    _resObj = nullptr;
  }
  // Stands outside the test above because a load still under way has no object yet; dropping its
  // request keeps UpdateLoad from spawning a model after the unload.
  DisposeAndDrop(_resReq);
}

void MonsterObjBase::Final() {
  Unload();
  SceneObj::Final();
}

Handle<SceneObj> MonsterObj::AddObjComponent(SceneObject& host) { return host.AddComponent<MonsterObj>(); }

// A mob group takes two lookups, from mob_id to main_npc_id and from there to the model; any other
// group starts from its npc_tid. A mob without a main monster gives an empty name, so nothing is
// loaded.
std::string MonsterObj::GetMonsterRes(const MonsterGroupTarget& group) {
  std::string id;
  if (group.editor_type == MonsterGroupTarget::EditorType::Mob) {
    const std::vector<reflect::Value> main =
        EditorScriptHelper::GetData("mob_template", fmt::format("{}", group.mob_id), "main_npc_id");
    if (main.empty()) return {};
    id = FirstAsText(main);
  } else {
    id = fmt::format("{}", group.npc_tid);
  }
  return ModelOf<MonsterObj>(id);
}

// Besides the name, this stores the group, its type and its colour index, on which the mask, the
// range circle and the outline depend. They are refreshed only when Load runs.
std::string MonsterObj::FindResName() {
  if (!Data() || !Data()->baseData) return {};
  const Ref<SceneData> data = GetSceneData();
  if (!data) return {};
  int type = 0;
  monster_group = data->GetMonsterGroup(Data()->ParentGUID(), type);
  ColorIndex = type;
  _curMonsterType = static_cast<MonsterType>(type);
  return monster_group ? GetMonsterRes(*monster_group) : std::string();
}

SceneConfig::EVisibleMask MonsterObj::CurrMonsterMask() const {
  switch (_curMonsterType) {
    case MonsterType::Area:
      return Mask::Monster_Area;
    case MonsterType::Point:
      return Mask::Monster_Point;
    case MonsterType::Mob:
      return Mask::Monster_Mob;
    case MonsterType::StrongHold:
      return Mask::Monster_StrongHold;
    case MonsterType::Copy:
      return Mask::Monster_Copy;
    case MonsterType::Relice:
      return Mask::Monster_Relice;
    case MonsterType::Task:
      return Mask::Monster_Task;
    // Resurrect has no case of its own and lands here, as does a number without an enumerator,
    // such as 4. Those models show only while the Monster_All bit is set and Monster_None is not.
    default:
      return Mask::Monster_All;
  }
}

// Only mob groups have a range_radius to look up; without a value no circle is drawn.
void MonsterObj::DrawGizmos() {
  if (!_resObj || !KindVisible() || !monster_group) return;
  if (monster_group->editor_type != MonsterGroupTarget::EditorType::Mob) return;
  const std::optional<double> r = FirstNumber(
      EditorScriptHelper::GetData("mob_template", fmt::format("{}", monster_group->mob_id), "range_radius"));
  if (r) DrawRange(*_resObj, static_cast<float>(*r), Color(0, 0, 1, 1));
}

std::optional<Color> MonsterObj::SelectedColor() const {
  if (!KindVisible()) return std::nullopt;
  // The index comes from stage data and is public, so it is clamped to the table: 12 reads entry 8
  // and -1 reads entry 0.
  return GameScene::MONSTER_COLOR[std::clamp(ColorIndex, 0, 8)];
}

Handle<SceneObj> RareMonsterObj::AddObjComponent(SceneObject& host) { return host.AddComponent<RareMonsterObj>(); }

std::string RareMonsterObj::GetMonsterRes(const RareMonsterGroupTarget& group) {
  return ModelOf<RareMonsterObj>(fmt::format("{}", group.npc_tid));
}

std::string RareMonsterObj::FindResName() {
  if (!Data() || !Data()->baseData) return {};
  const Ref<SceneData> data = GetSceneData();
  monster_group = data ? data->GetRareMonsterGroup(Data()->ParentGUID()) : nullptr;
  return monster_group ? GetMonsterRes(*monster_group) : std::string();
}

// The radius comes from the point's own record, not from a script template as for mobs.
void RareMonsterObj::DrawGizmos() {
  if (!_resObj || !KindVisible() || !monster_group || !PointData()) return;
  DrawRange(*_resObj, static_cast<float>(PointData()->range), Color(1, 0, 0, 1));
}

std::optional<Color> RareMonsterObj::SelectedColor() const {
  if (!KindVisible()) return std::nullopt;
  return GameScene::MONSTER_COLOR[std::clamp(ColorIndex, 0, 8)];
}

Handle<SceneObj> CellMonsterObj::AddObjComponent(SceneObject& host) { return host.AddComponent<CellMonsterObj>(); }

std::string CellMonsterObj::GetMonsterRes(const CellMonsterPointData& point) {
  return ModelOf<CellMonsterObj>(fmt::format("{}", point.npc_id));
}

// The point itself names its monster, so no group is looked up.
std::string CellMonsterObj::FindResName() {
  if (!Data() || !Data()->baseData || !PointData()) return {};
  return GetMonsterRes(*PointData());
}

// The cube stands in while the model is loading and also when there is none to load.
void CellMonsterObj::DrawGizmos() {
  if (KindVisible() && !_resObj) DrawPlaceholder();
}

std::optional<Color> CellMonsterObj::SelectedColor() const {
  if (!KindVisible()) return std::nullopt;
  return GameScene::MONSTER_COLOR[4];
}

// Markers

void MarkerObjBase::Init(SceneNode& node, Ref<EditorData> data) {
  SceneObj::Init(node, data);
  if (const Ref<SceneData> stage = GetSceneData(); stage && Data()) Data()->SetSize(stage->Data().SceneSize);
}

// The shape is created on the spot, without a request, and the guard keeps a second call from
// making another. It is placed by the next UpdateObj.
void MarkerObjBase::Load() {
  if (_resObj) return;
  _resObj = CreatePrimitive(Shape());
  _resObj->GetTransform()->SetParent(GetTransform());
  _resObj->GetTransform()->SetLocalScale(Vec3(3, 3, 3));
  _transDirty = true;
}

void MarkerObjBase::OnActiveChanged(bool active) {
  SetActiveDirty(true);
  if (active && !_resObj) Load();
  ShowResObj(active);
}

// A selection rule, where the subclass has one, replaces the node's active state; without one the
// active state decides.
bool MarkerObjBase::WantsResObj() const { return SelectionVisible().value_or(Active()); }

void MarkerObjBase::UpdateTrans() {
  if (!_resObj) return;
  _resObj->GetTransform()->SetPosition(AlignPos(ShownPos(), EPosAlign::Free, true, CellHeightType::All));
  AfterTrans();
}

void MarkerObjBase::UpdateObj() {
  UpdateLod();
  if (Data()) Data()->SetNodeID(0);
  if (_transDirty) {
    UpdateTrans();
    _transDirty = false;
  }
  if (_resObj) {
    // Overrides what OnActiveChanged last applied, so a marker follows the selection even though
    // no event reports its change.
    if (const std::optional<bool> visible = SelectionVisible()) ShowResObj(*visible);
    if (GameScene::Instance().EditMode() &&
        !Approximately(_resObj->GetTransform()->Position(),
                       AlignPos(ShownPos(), EPosAlign::Free, true, CellHeightType::All))) {
      _transDirty = true;
    }
  }
}

void MarkerObjBase::DrawGizmos() {
  if (!_resObj) DrawPlaceholder();
}

namespace {

/// The area whose corners are being edited: the selected one, else the selected task area.
Ref<StageAreaTarget> EditedArea() {
  const Handle<StageEditor> editor = EditorRoot::GetStageEditor();
  return editor->SelArea ? editor->SelArea : editor->sel_task_area;
}

}  // namespace

Handle<SceneObj> AreaPointObj::AddObjComponent(SceneObject& host) { return host.AddComponent<AreaPointObj>(); }

// True means that the move is allowed, the reverse of the StageAreaUtil call it relies on. A
// corner that is not part of the edited area is allowed anywhere, since there is no outline to
// test it against.
bool AreaPointObj::CheckCross(Vec3 pos) const {
  const Ref<StageAreaTarget> area = EditedArea();
  const Ref<AreaPointData> point = PointData();
  if (!area || !point || point->ParentGUID() != area->GUID()) return true;
  int index = -1;
  const std::span<const Ref<AreaPointData>> points = Items(area->points);
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (points[i] && points[i]->GUID() == point->GUID()) index = i;
  }
  if (index < 0) return true;
  return !StageAreaUtil::CheckCross(area.Get(), index, pos);
}

// Always yields a value, so corners of other areas are hidden even when their node is active.
std::optional<bool> AreaPointObj::SelectionVisible() const {
  const Ref<StageAreaTarget> area = EditedArea();
  return area && Data() && Data()->ParentGUID() == area->GUID();
}

std::optional<Color> AreaPointObj::SelectedColor() const { return GameScene::AREA_MESH_COLOR; }

Handle<SceneObj> AreaDataObj::AddObjComponent(SceneObject& host) { return host.AddComponent<AreaDataObj>(); }

// The pointer leads into the area's own list, so fetch it anew for each use and do not keep it
// across a change to that list.
AreaBaseData::AreaResurrect* AreaDataObj::resurrect() const {
  const Ref<StageAreaTarget> area = AreaData();
  if (!area || !area->stageAreaData || area->stageAreaData->resurrects.size() != 1) return nullptr;
  return &area->stageAreaData->resurrects.front();
}

// Hides the base class's Pos, which is not virtual; the shared marker code reaches this one
// through ShownPos.
Vec3 AreaDataObj::Pos() const {
  const AreaBaseData::AreaResurrect* entry = resurrect();
  return entry ? Vec3(entry->graveyard_pos.x, entry->graveyard_pos.y, entry->graveyard_pos.z) : kZero;
}

// The graveyard position leads and player_pos is overwritten with it each time the marker is
// placed, so the two stay equal.
void AreaDataObj::AfterTrans() {
  AreaBaseData::AreaResurrect* entry = resurrect();
  if (!entry) return;
  const Vec3 pos = Pos();
  entry->graveyard_pos.x = entry->player_pos.x = pos.x;
  entry->graveyard_pos.y = entry->player_pos.y = pos.y;
  entry->graveyard_pos.z = entry->player_pos.z = pos.z;
}

std::optional<Color> AreaDataObj::SelectedColor() const { return GameScene::AREA_MESH_COLOR; }

Handle<SceneObj> StagePathPointObj::AddObjComponent(SceneObject& host) {
  return host.AddComponent<StagePathPointObj>();
}

// As with area corners, only the points of the selected path show; with no path selected, all are
// hidden.
std::optional<bool> StagePathPointObj::SelectionVisible() const {
  const Ref<StagePathTarget> path = EditorRoot::GetStageEditor()->sel_stage_path;
  return path && Data() && Data()->ParentGUID() == path->GUID();
}

std::optional<Color> StagePathPointObj::SelectedColor() const { return GameScene::PATH_MESH_COLOR; }

void DescribeEditorObjects(reflect::Registry& types) {
  // ResObj is the one property exposed here; the other classes register only their place in the
  // hierarchy.
  types.Class<EditorViewObj, SceneObj>("EditorViewObj").Property("ResObj", &EditorViewObj::ResObj);
  types.Class<MonsterObjBase, EditorViewObj>("MonsterObjBase");
  types.Class<MonsterObj, MonsterObjBase>("MonsterObj");
  types.Class<RareMonsterObj, MonsterObjBase>("RareMonsterObj");
  types.Class<CellMonsterObj, MonsterObjBase>("CellMonsterObj");
  types.Class<MarkerObjBase, EditorViewObj>("MarkerObjBase");
  types.Class<AreaPointObj, MarkerObjBase>("AreaPointObj");
  types.Class<AreaDataObj, MarkerObjBase>("AreaDataObj");
  types.Class<StagePathPointObj, MarkerObjBase>("StagePathPointObj");
}

}  // namespace quorvel
