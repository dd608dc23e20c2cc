// The stage editor's items, and the item filter: copies of items and objects that editor tools collect.
#include "debug/collider_helper.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/log.h"
#include "engine/render/assets/primitives.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "scene/game_scene.h"
#include "scene/items/template_obj.h"
#include "stage/scene_data.h"

namespace quorvel {

// Stage items

Ref<StageItemTarget> StageEditor::CreateStageItemTarget(Vec3 pos, Vec3 rot, Vec3 scale, std::string_view resName,
                                                        int parentID) {
  // Only builds the record, with 0 as its own id. It is in neither the scene nor the stage data
  // until AddStageItem is called.
  const Ref<StageItemTarget> item = StageItemTarget::CreateTarget(parentID, 0);
  item->SetPos(pos);
  item->SetRot(rot);
  item->SetScale(scale);
  item->item_res_name = resName;
  return item;
}

void StageEditor::AddStageItem(const Ref<StageItemTarget>& item) {
  GameScene::Instance().AddEditData(item, true);
  Require(_sceneData.Get()).AddStageItem(item);
}

void StageEditor::RemoveStageItem(const Ref<StageItemTarget>& itemData) {
  // Undoes AddStageItem in reverse order: first out of the stage data, then out of the scene.
  Require(_sceneData.Get()).RemoveStageItem(itemData);
  GameScene::Instance().RemoveEditData(itemData);
}

// The item filter

void StageEditor::ClearItemFilterRect() {
  // An empty list replaces the corners, and OnDrawGizmos draws only a list of exactly four. The
  // index -1 below matches no corner, so none is marked as selected.
  FilterRect = std::vector<Vec3>();
  FilterRectShow = false;
  SelectPointIndex = -1;
}

void StageEditor::SaveFilterRectToItemFilter(std::span<const Vec3> filterRect) {
  // Any other number of corners is ignored and the earlier rectangle stays. Showing it is a
  // separate switch, FilterRectShow, which is not touched here.
  if (filterRect.size() != 4) return;
  FilterRect = std::vector<Vec3>(filterRect.begin(), filterRect.end());
}

void StageEditor::SaveTemplateObjToItemFilter(const Handle<TemplateObj>& templateObj) {
  // The repeat check compares sources and not copies, since each copy is a new object and would
  // never match.
  if (!templateObj ||
      std::ranges::find(templateObjCacheForCheckRepeat, templateObj) != templateObjCacheForCheckRepeat.end()) {
    return;
  }
  const Vec3 pos = templateObj->Pos();
  const std::string& resName = templateObj->TemplateData()->item_res_name;
  Handle<SceneObject> copy;
  if (const Handle<SceneObject> model = templateObj->ResObj()) {
    copy = Instantiate(*model);
  } else {
    // An item without a model is still collected, with a cube in its place, so that its position
    // can be seen in the result.
    copy = CreatePrimitive(Primitive::Cube);
    Log::Error("{0}的ResObj在存入ItemFilter时为空 坐标为：{1},{2},{3}", resName, pos.x, pos.y, pos.z);
  }
  if (filterRoot) copy->GetTransform()->SetParent(filterRoot->GetTransform());
  // The position is set after the parent, so that taking on the parent cannot change it
  // afterwards.
  copy->GetTransform()->SetPosition(pos);
  copy->SetName(resName);
  templateObjCacheForCheckRepeat.push_back(templateObj);
  FilterInstanceCache.push_back(copy);
}

void StageEditor::SaveInstanceToItemFilter(const Handle<SceneObject>& gameObj) {
  if (!gameObj || std::ranges::find(instanceCacheForCheckRepeat, gameObj) != instanceCacheForCheckRepeat.end()) {
    return;
  }
  // This list of sources is separate from the one for template objects, so the two ways of
  // collecting do not see each other's repeats.
  instanceCacheForCheckRepeat.push_back(gameObj);
  const Handle<SceneObject> copy = Instantiate(*gameObj);
  FilterInstanceCache.push_back(copy);
  if (filterRoot) copy->GetTransform()->SetParent(filterRoot->GetTransform());
  copy->SetName(gameObj->Name());
  // The copy is only looked at, so it must not collect collisions as its source does.
  for (const Handle<CollisionCollector>& collector : copy->GetComponentsInChildren<CollisionCollector>(true)) {
    // The whole scene object that carries the collector goes, not just the component. Collectors
    // further down go with it, which is why each handle is tested before use.
    if (collector) DestroyNow(collector->GetSceneObject());
  }
}

void StageEditor::SaveInstanceToItemFilterDirect(const Handle<SceneObject>& gameObj) {
  if (!gameObj) return;
  // Takes the given object itself and not a copy, and moves it under the filter root. There is no
  // repeat check, so passing an object twice lists it twice.
  FilterInstanceCache.push_back(gameObj);
  if (filterRoot) gameObj->GetTransform()->SetParent(filterRoot->GetTransform());
}

}  // namespace quorvel
