/*
 * Loads a stage into the shared GameScene for editing, keeps its SceneData, and writes the edited
 * records back to asset files. LoadStage fills `_sceneData` and DestroyStage empties it; the
 * record accessors read through it and give null while it is unset. Most saves take a working copy
 * from an accessor and pass through SaveRecordAsset, which checks, asks and prepares, and then
 * StoreAsset, which writes. The rest rebuilds the scene after an undo, keeps the root object of
 * the item filter, and describes the class to the reflection registry.
 */
#include "editor/stage/stage_editor.h"

#include "editor/view/editor_objects.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/instance_creator.h"
#include "scene/game_scene.h"
#include "scene/scene_obj.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/asset_data.h"
#include "stage/scene_data.h"

namespace quorvel {

// SaveStageItem compares these with the end of an item's resource name, so they include the file
// extension.
const std::string StageEditor::LOW_ITEM = "_low.prefab";
const std::string StageEditor::L2_ITEM = "_l2.prefab";

// Ties each record type to the function that adds its editor object. The table is shared by the
// whole scene code and is keyed by type, so LoadStage can call this again for each stage.
void StageEditor::RegisterEditorObjects() {
  auto& kinds = SceneObjFactory::allFactorys();
  kinds.Set(&reflect::TypeOf<MonsterPointData>(), &MonsterObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<AreaPointData>(), &AreaPointObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<StageAreaTarget>(), &AreaDataObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<PathPointData>(), &StagePathPointObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<CellMonsterPointData>(), &CellMonsterObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<RareMonsterPointData>(), &RareMonsterObj::AddObjComponent);
}

// The order matters: the old stage goes first, the record kinds are registered before Load can
// need them, and `_sceneData` is taken last, because it belongs to the scene that Load has just
// filled.
void StageEditor::LoadStage(const Ref<EditorStageAsset>& stageAsset, const Handle<Camera>& cam) {
  DestroyStage();
  Log::Warning("EditorDataFactory.Init() 为保证正确运行  强制init");
  RegisterEditorObjects();
  const auto data = MakeRef<EditorStageAssetData>(stageAsset);
  GameScene& scene = GameScene::Instance();
  scene.Load(data, true);
  scene.SetSceneCamera(cam);
  _sceneData = scene.GetSceneData();
}

// May be called with no stage loaded, as LoadStage does on first use. Dropping `_sceneData` makes
// the record accessors answer null, so a later save cannot pick up records of the unloaded stage.
void StageEditor::DestroyStage() {
  if (GameScene::HasInstance()) GameScene::Instance().Unload();
  _sceneData = nullptr;
  SceneObjFactory::allFactorys().Remove(&reflect::TypeOf<MonsterPointData>());
}

// DestroyStage leaves the filter's caches and collected objects alone, so a full clear empties
// them here as well.
void StageEditor::Clear() {
  ClearItemFilterResultGizmos();
  DestroyStage();
}

// The group name alone picks the work. Height and cube edits rebuild terrain objects, block edits
// refresh the block asset's lookup, and any other name goes to RefreshAfterBrushUndo. A new undo
// group that changes terrain must be added to the first test, or its undo will not rebuild the
// terrain here.
void StageEditor::OnUndoRedoCallback() {
  const std::string name = EditorAdapter::GetCurrentGroupName();
  if (!_sceneData) return;
  if (name == STAGE_HEIGHT_UNDO || name == STAGE_CUBE_UNDO) {
    const float size = _sceneData->Data().RealSize;
    std::vector<Handle<SceneObj>> objects;
    // The square runs from the origin over the full side of the stage, because the undo group does
    // not tell which part changed. With a RealSize of 512 it covers 0 to 512 on both axes.
    GameScene::Instance().GetObjByType(Rect{0, 0, size, size}, &reflect::TypeOf<TerrainObj>(), objects);
    for (const Handle<SceneObj>& object : objects) {
      if (object) object->NeedRebuild();
    }
  } else if (name == STAGE_BLOCK_UNDO) {
    if (const Ref<BlockAsset> blocks = _sceneData->GetBlockAsset()) blocks->UpdateDic();
  } else {
    // Beyond the two rebuilds: this host's undo puts copies of placement records back, which the scene must show.
    RefreshAfterBrushUndo(name);
  }
}

Handle<SceneObject> StageEditor::SelfInstance() {
  if (!_selfInstance) _selfInstance = GetSceneObject();
  return _selfInstance;
}

// Keeps the scene's materials in step with the slot. The old material must leave while `slot`
// still holds it, so the assignment comes last. Either side may be null, and without a scene only
// the slot changes.
void StageEditor::ReplaceMaterial(Ref<Material>& slot, const Ref<Material>& material) {
  if (slot == material) return;
  if (GameScene::HasInstance()) {
    GameScene& scene = GameScene::Instance();
    if (slot) scene.RemoveMaterial(slot);
    if (material) scene.AddMaterial(material);
  }
  slot = material;
}

// Record assets

Ref<MonsterGroupAsset> StageEditor::monster_group_asset() const {
  return _sceneData ? _sceneData->GetMonsterGroupAsset() : nullptr;
}
Ref<CopyStageAsset> StageEditor::copy_stage_asset() const {
  return _sceneData ? _sceneData->GetCopyStageAsset() : nullptr;
}
Ref<StageDataCinemaAsset> StageEditor::stage_data_cinema_asset() const {
  return _sceneData ? _sceneData->GetStageDataCinemaAsset() : nullptr;
}
Ref<StageDataItemAsset> StageEditor::stageDataItemAsset() const {
  return _sceneData ? _sceneData->GetStageItemAsset() : nullptr;
}
Ref<StagePathTargetAsset> StageEditor::stage_path_asset() const {
  return _sceneData ? _sceneData->GetStagePathAsset() : nullptr;
}
Ref<TaskAsset> StageEditor::task_asset() const { return _sceneData ? _sceneData->GetTaskAsset() : nullptr; }
Ref<StageAreaTargetAsset> StageEditor::stage_area_target() const {
  return _sceneData ? _sceneData->GetStageAreaAsset() : nullptr;
}

// Saves

template <class Asset>
Ref<Asset> StageEditor::SaveRecordAsset(const Ref<Asset>& working, std::string_view assetPath, bool needsWorking,
                                        const std::function<bool()>& extraChecks, std::string_view message,
                                        const std::function<void()>& prepare) {
  // With `needsWorking` set, a missing working copy ends the save before any dialog. The cinema
  // and item saves pass false, so for them a null copy skips CheckData and goes on to StoreAsset.
  if (needsWorking && !working) return nullptr;
  bool failed = working ? working->CheckData() : false;
  // The extra checks run even when CheckData has already failed, so that the log holds the
  // problems of both before the user is asked.
  if (extraChecks && extraChecks()) failed = true;
  if (failed && !EditorAdapter::Dialog(message)) return nullptr;
  // Preparing changes the working records, so it waits until the checks pass or the user agrees. A
  // declined save returns above and leaves them untouched.
  if (prepare) prepare();
  return StoreAsset(working, assetPath);
}

template <class Asset>
Ref<Asset> StageEditor::StoreAsset(const Ref<Asset>& working, std::string_view assetPath) {
  // An asset already at the path is filled in place instead of being replaced by a new one; only a
  // path that yields none gets a new asset.
  Ref<Asset> asset = EditorAdapter::LoadAssetAtPath(assetPath, reflect::TypeOf<Asset>()).template Cast<Asset>();
  if (!asset) {
    asset = MakeRef<Asset>();
    asset->SetName(files::Stem(assetPath));
    EditorAdapter::CreateAsset(asset, assetPath);
  }
  // The host may hand out the editing copy itself, where the stage's file holds it.
  if (asset != working) asset->SaveData(working);
  // Reached also when the asset is the working copy itself: nothing was copied then, but its edits
  // still have to be marked and saved.
  EditorAdapter::SetDirty(asset);
  EditorAdapter::SaveAssets();
  return asset;
}

// The cell monster saves live with the cell monsters.
template Ref<CellMonsterAsset> StageEditor::SaveRecordAsset(const Ref<CellMonsterAsset>&, std::string_view, bool,
                                                            const std::function<bool()>&, std::string_view,
                                                            const std::function<void()>&);
// The template bodies are in this source file, so a call from another one links only if its asset
// type is instantiated here. A new asset type saved from elsewhere needs its own line.
template Ref<CellMonsterBrushAsset> StageEditor::SaveRecordAsset(const Ref<CellMonsterBrushAsset>&, std::string_view,
                                                                 bool, const std::function<bool()>&, std::string_view,
                                                                 const std::function<void()>&);
// Saves that ask nothing, whatever the asset's own check says.
template Ref<CellTypeBrushAsset> StageEditor::StoreAsset(const Ref<CellTypeBrushAsset>&, std::string_view);
// The same holds for StoreAsset, which those saves call directly and so pass by CheckData and the
// dialog.
template Ref<CombineMeshBrushAsset> StageEditor::StoreAsset(const Ref<CombineMeshBrushAsset>&, std::string_view);

template <class Group>
bool StageEditor::CheckPointsInScene(const std::vector<Ref<Group>>& groups) const {
  bool failed = false;
  for (const Ref<Group>& group : groups) {
    if (!group) continue;
    for (const auto& point : group->point_list) {
      // Null points are skipped, and without scene data no point counts as outside. The loop goes
      // on after a hit, so one save attempt logs all the points that lie outside.
      if (point && _sceneData && !_sceneData->PosInScene(point->pos())) {
        Log::Error("保存怪物数据错误超出 场景范围 id{0}", group->DataID());
        failed = true;
      }
    }
  }
  return failed;
}

// The bounds check sees the positions as they were edited; PrepareMonsterSave sets the heights
// only afterwards, once the save is going ahead.
Ref<MonsterGroupAsset> StageEditor::SaveMonster(std::string_view assetPath) {
  const Ref<MonsterGroupAsset> working = monster_group_asset();
  return SaveRecordAsset<MonsterGroupAsset>(
      working, assetPath, true, [&] { return working && CheckPointsInScene(working->monster_list); },
      "导出怪物数据发生错误请检查日志 是否继续保存", [&] { PrepareMonsterSave(); });
}

Ref<CopyStageAsset> StageEditor::SaveStrongholdInfo(std::string_view assetPath) {
  return SaveRecordAsset<CopyStageAsset>(copy_stage_asset(), assetPath, true, {},
                                         "导出据点数据发生错误请检查日志 是否继续保存");
}

// No bounds check of its own: the dialog depends on the asset's CheckData alone.
Ref<StageDataCinemaAsset> StageEditor::SaveStageCinema(std::string_view assetPath) {
  return SaveRecordAsset<StageDataCinemaAsset>(stage_data_cinema_asset(), assetPath, false, {},
                                               "导出动画数据发生错误请检查日志 是否继续保存");
}

Ref<StageDataItemAsset> StageEditor::SaveStageItem(std::string_view assetPath) {
  const Ref<StageDataItemAsset> working = stageDataItemAsset();
  // Answers true when a problem was found, as SaveRecordAsset expects. An item that is both
  // outside the stage and a low model is logged twice, once for each reason.
  const auto check = [&] {
    bool failed = false;
    if (!working) return failed;
    for (const Ref<StageItemTarget>& item : Items(working->stageItems)) {
      if (!item) continue;
      const Vec3 pos = item->pos();
      const std::string where = fmt::format("({}, {}, {})", pos.x, pos.y, pos.z);
      if (_sceneData && !_sceneData->PosInScene(pos)) {
        Log::Write(LogKind::Error, "静物位置错误: " + where);
        failed = true;
      }
      // Only the end of the name counts, and case matters: "tree_low.prefab" is reported, while
      // "tree_low_01.prefab" and "tree_LOW.prefab" pass.
      if (item->item_res_name.ends_with(LOW_ITEM) || item->item_res_name.ends_with(L2_ITEM)) {
        Log::Write(LogKind::Error, "不可以将low模 种在场景中 : " + where);
        failed = true;
      }
    }
    return failed;
  };
  return SaveRecordAsset<StageDataItemAsset>(working, assetPath, false, check,
                                             "保存静物数据错误请检查日志 是否继续保存");
}

Ref<StagePathTargetAsset> StageEditor::SaveStagePath(std::string_view assetPath) {
  return SaveRecordAsset<StagePathTargetAsset>(stage_path_asset(), assetPath, true, {},
                                               "保存路径数据发生错误请检查日志 是否继续保存");
}

Ref<TaskAsset> StageEditor::SaveTask(std::string_view assetPath) {
  const Ref<TaskAsset> working = task_asset();
  // Works as SaveMonster does, but on the quest groups, and aligns the points in its own prepare
  // step.
  return SaveRecordAsset<TaskAsset>(
      working, assetPath, true, [&] { return working && CheckPointsInScene(working->task_monster); },
      "导出怪物数据发生错误请检查日志 是否继续保存",
      [&] {
        if (!working) return;
        for (const Ref<MonsterGroupTarget>& group : working->task_monster) {
          for (const Ref<MonsterPointData>& point : group->point_list) {
            // The aligned position is written into the working record, so the open stage changes
            // along with the file.
            point->SetPos(SceneObj::AlignPos(point->pos(), EPosAlign::Free, true, CellHeightType::All));
          }
        }
      });
}

Ref<StageAreaTargetAsset> StageEditor::SaveAreas(std::string_view assetPath) {
  return SaveRecordAsset<StageAreaTargetAsset>(stage_area_target(), assetPath, true, {},
                                               "保存区域数据发生错误，请检查日志 是否继续保存");
}

// The item filter

void StageEditor::CreateFilterRoot() {
  // Forgets the old handle, then looks for a root object of that name before making one, so that
  // repeated calls share one root. The first match wins.
  filterRoot = nullptr;
  {
    for (const Handle<SceneObject>& root : Scene::Roots()) {
      if (root && root->Name() == FILTER_ROOT_STR) {
        filterRoot = root;
        break;
      }
    }
  }
  if (!filterRoot) filterRoot = InstanceCreator::New(FILTER_ROOT_STR, InstanceCreator::kNoCatalogue);
}

// Empties the root but keeps the root object itself for the next results.
void StageEditor::ClearFilterRoot() {
  if (!filterRoot) return;
  const Handle<Transform> root = filterRoot->GetTransform();
  // DestroyNow acts at once, so the next child moves to index 0. With children A, B and C this
  // takes A, B, then C, where a rising index would take A, then C, and miss B. The count taken at
  // the start bounds the loop, and the test inside ends it early if a removal takes more than one
  // child.
  for (int count = root->ChildCount(); count > 0; --count) {
    if (root->ChildCount() == 0) break;
    DestroyNow(root->GetChild(0)->GetSceneObject());
  }
}

// The caches let go of their handles before the objects under the root are destroyed. Emptying the
// two repeat caches also lets the same items be collected again. The region's corners in
// `FilterRect` are not touched.
void StageEditor::ClearItemFilterResultGizmos() {
  FilterResultShow = false;
  templateObjCacheForCheckRepeat = {};
  instanceCacheForCheckRepeat = {};
  FilterInstanceCache = {};
  ClearFilterRoot();
}

// The strings are the names by which reflection finds the members, so a renamed member should keep
// its string, odd spelling included, unless the users of that name change too.
void DescribeStageEditor(reflect::Registry& types) {
  using T = StageEditor;
  // AddPathPoint has two overloads, so a cast picks each one, and the inserting one gets the
  // separate name InsertPathPoint. The lambda for SaveFilterRectToItemFilter takes a vector and
  // hands it on as the span that the method wants.
  types.Class<T, Component>("StageEditor")
      .StaticField("STAGE_EDITOR", &T::STAGE_EDITOR)
      .Field("PointIndex", &T::PointIndex)
      .Field("SelArea", &T::SelArea)
      .Field("DrawArea", &T::DrawArea)
      .Field("AreaDraging", &T::AreaDraging)
      .Field("AreaDragPos", &T::AreaDragPos)
      .Field("sel_monster", &T::sel_monster)
      .Field("sel_rare_monster", &T::sel_rare_monster)
      .Field("sel_stage_path", &T::sel_stage_path)
      .Field("showInfo", &T::showInfo)
      .Property("BrushEnable", &T::BrushEnable, &T::SetBrushEnable)
      .Property("BlockApha", &T::BlockApha, &T::SetBlockApha)
      .Method("LoadStage", &T::LoadStage)
      .Method("DestroyStage", &T::DestroyStage)
      .Method("Clear", &T::Clear)
      .Method("OnUndoRedoCallback", &T::OnUndoRedoCallback)
      .Method("SaveMonster", &T::SaveMonster)
      .Method("SaveStrongholdInfo", &T::SaveStrongholdInfo)
      .Method("SaveStageCinema", &T::SaveStageCinema)
      .Method("SaveStagePath", &T::SaveStagePath)
      .Method("SaveStageItem", &T::SaveStageItem)
      .Method("SaveTask", &T::SaveTask)
      .Method("SaveAreas", &T::SaveAreas)
      .Method("SaveCellMonster", &T::SaveCellMonster)
      .Method("SaveCellMonsterBrush", &T::SaveCellMonsterBrush)
      .Method("SaveCellTypeBrush", &T::SaveCellTypeBrush)
      .Field("sel_brush_monster_target", &T::sel_brush_monster_target)
      .Field("sel_layer", &T::sel_layer)
      .Method("CreateMonsterBrushTarget", &T::CreateMonsterBrushTarget)
      .Method("GetBrushTarget", &T::GetBrushTarget)
      .Method("BrushCellMonster", &T::BrushCellMonster)
      .Method("ModifCellMonster", &T::ModifCellMonster)
      .Method("CreateCellTypeBrushTarget", &T::CreateCellTypeBrushTarget)
      .Method("GetCellTypeBrushColor", &T::GetCellTypeBrushColor)
      .Field("sel_brush_combine_target", &T::sel_brush_combine_target)
      .Method("SaveCombineMeshBrush", &T::SaveCombineMeshBrush)
      .Method("GetCombineBrushTarget", &T::GetCombineBrushTarget)
      .Method("CreateCombineBrushTarget", &T::CreateCombineBrushTarget)
      .Method("RemoveCombineBrushTarget", &T::RemoveCombineBrushTarget)
      .Method("AddCombineBrushData", &T::AddCombineBrushData)
      .Method("TextureCombineMesh", &T::TextureCombineMesh)
      .Method("CreateArea", &T::CreateArea)
      .Method("CloneArea", &T::CloneArea)
      .Method("RemoveArea", &T::RemoveArea)
      .Method("GetArea", &T::GetArea)
      .Method("CanCreateAreaData", &T::CanCreateAreaData)
      .Field("sel_stage_path_point", &T::sel_stage_path_point)
      .Field("PathDraging", &T::PathDraging)
      .Field("PathDragPos", &T::PathDragPos)
      .Field("DrawStagePath", &T::DrawStagePath)
      .Method("CreateStagePathTarget", &T::CreateStagePathTarget)
      .Method("RemoveStagePathTarget", &T::RemoveStagePathTarget)
      .Method("CreatePathPoint", &T::CreatePathPoint)
      .Method("AddPathPoint", static_cast<void (T::*)(const Ref<StagePathTarget>&, Vec3)>(&T::AddPathPoint))
      .Method("InsertPathPoint",
              static_cast<Ref<PathPointData> (T::*)(const Ref<StagePathTarget>&, const Ref<PathPointData>&)>(
                  &T::AddPathPoint))
      .Method("RemovePathPoint", &T::RemovePathPoint)
      .Method("GetPointIndex", &T::GetPointIndex)
      .Field("sel_task_monster", &T::sel_task_monster)
      .Field("sel_task_area", &T::sel_task_area)
      .Field("TaskAreaDraging", &T::TaskAreaDraging)
      .Field("TaskAreaDragPos", &T::TaskAreaDragPos)
      .Field("TaskPointIndex", &T::TaskPointIndex)
      .Field("DrawTaskArea", &T::DrawTaskArea)
      .Field("DrawTaskTrackLine", &T::DrawTaskTrackLine)
      .Method("CreateTaskMonsterGroupTarget", &T::CreateTaskMonsterGroupTarget)
      .Method("RemoveTaskMonster", &T::RemoveTaskMonster)
      .Method("CreateTaskArea", &T::CreateTaskArea)
      .Method("CloneTaskArea", &T::CloneTaskArea)
      .Method("RemoveTaskArea", &T::RemoveTaskArea)
      .Method("GetTaskArea", &T::GetTaskArea)
      .Field("FilterRect", &T::FilterRect)
      .Field("FilterInstanceCache", &T::FilterInstanceCache)
      .Field("FilterResultShow", &T::FilterResultShow)
      .Field("FilterRectShow", &T::FilterRectShow)
      .Field("SelectPointIndex", &T::SelectPointIndex)
      .Field("filterRoot", &T::filterRoot)
      .Method("CreateFilterRoot", &T::CreateFilterRoot)
      .Method("ClearFilterRoot", &T::ClearFilterRoot)
      .Method("ClearItemFilterResultGizmos", &T::ClearItemFilterResultGizmos)
      .Method("ClearItemFilterRect", &T::ClearItemFilterRect)
      .Method("SaveFilterRectToItemFilter",
              [](T& editor, const std::vector<Vec3>& corners) { editor.SaveFilterRectToItemFilter(corners); })
      .Method("SaveTemplateObjToItemFilter", &T::SaveTemplateObjToItemFilter)
      .Method("SaveInstanceToItemFilter", &T::SaveInstanceToItemFilter)
      .Method("SaveInstanceToItemFilterDirect", &T::SaveInstanceToItemFilterDirect)
      .Method("SetItemFilterRectGizmosActive", &T::SetItemFilterRectGizmosActive)
      .Method("SetItemFilterResultGizmosActive", &T::SetItemFilterResultGizmosActive);
}

}  // namespace quorvel
