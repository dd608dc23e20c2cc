/*
 * Places, removes and regrades stage records under a round brush, for items and for stage
 * cutscenes. A stroke opens an undo group, acts by _operType on the samples in _randomList around
 * _brushPos, and collapses the group only after a successful add. Remove and quality strokes pick
 * their records through Take, which records the asset for undo before the caller changes anything.
 * The gizmo preview uses the same Under selection, so the outlined records are those a stroke at
 * that position would pick. The cutscene brush reuses the pattern and the selection but works on
 * its own asset and undo group.
 */
#include "editor/brushes/stage_item_brush.h"

#include "cutscene/plugins/actors/placement/anchor.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/log.h"
#include "engine/base/math/math.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "foundation/instance_creator.h"
#include "scene/game_scene.h"
#include "scene/items/cinema_obj.h"
#include "scene/items/template_obj.h"
#include "scene/scene_config.h"
#include "stage/export/grid_export.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// The level says from which item quality upwards an item shows: AddItem gives kLowQuality to items
// meant to show at every quality and kHighQuality to the rest.
constexpr int kLowQuality = 1, kMiddleQuality = 2, kHighQuality = 3;

/// Items larger than this show at every item quality.
constexpr float kAlwaysShownSize = 16.5f;

// Keeps the text after the last slash: "plants/bush.prefab" gives "bush.prefab", and a name
// without a slash comes back whole.
std::string FileName(const std::string& resName) {
  const size_t slash = resName.rfind('/');
  return slash == std::string::npos ? resName : resName.substr(slash + 1);
}

}  // namespace

StageItemBrush::StageItemBrush() : StageItemBrush("静物刷") {}

// The brush is built while the object is still a StageItemBrush, so an override of RebuildBrush in
// a derived class would not be reached from here.
StageItemBrush::StageItemBrush(std::string name) : PatternBrush(std::move(name), "DefaultIcon") { RebuildBrush(); }

bool StageItemBrush::BrushBegin(StageEditor* stageEditor) {
  OpenGroup(StageEditor::STAGE_ITEM_UNDO);
  const bool changed = Modify(stageEditor);
  // Runs after each stroke, also one that changed nothing.
  AfterStroke();
  return changed;
}

// Only an add can report true. Remove and quality strokes return false even when they changed
// records, so the result does not tell a caller whether the asset was touched.
bool StageItemBrush::Modify(StageEditor* stageEditor) {
  switch (_operType) {
    case StaticAdd:
      // An add that placed nothing leaves before the collapse.
      if (!AddItem(stageEditor, _randomList, _brushPos)) return false;
      CollapseGroup();
      return true;
    case StaticRemove:
      RemoveItem(stageEditor, _brushPos);
      return false;
    case StaticLow:
      ModifyQuality(stageEditor, _brushPos, kLowQuality);
      return false;
    case StaticMiddle:
      ModifyQuality(stageEditor, _brushPos, kMiddleQuality);
      return false;
    case StaticHeight:
      ModifyQuality(stageEditor, _brushPos, kHighQuality);
      return false;
    default:
      return false;
  }
}

// Turns each sample into one new item at the brush centre plus the sample's offset, with the
// height taken from the terrain. Every item of a stroke shares resName and itemSize; only
// position, rotation about the vertical axis and scale vary.
bool StageItemBrush::AddItem(StageEditor* stageEditor, const std::vector<PosData>& posList, Vec3 brushPos) {
  if (!stageEditor || !stageEditor->GetSceneData() || posList.empty() || !seedObj || !item_info_list) return false;
  const SceneData& data = *stageEditor->GetSceneData();
  std::vector<const item_info_template::Data*> rows;
  for (const item_info_template::Data& row : item_info_list->data) {
    // Matching rows are gathered once for the stroke, since the template name is the same for
    // every sample. How many there are decides the level of detail below.
    if (row.name == seedObj->Name()) rows.push_back(&row);
  }
  bool recorded = false, added = false;
  for (const PosData& sample : posList) {
    const float x = brushPos.x + sample.pos.x, z = brushPos.z + sample.pos.z;
    if (!data.PosInScene(x, z)) {
      Log::Error("静物位置不在地图中被舍弃");
      continue;
    }
    // The asset is recorded just before the first item goes in, and once per call. A stroke whose
    // samples all fall outside the stage therefore records nothing.
    if (!recorded) {
      EditorAdapter::RecordObject(stageEditor->stageDataItemAsset(), StageEditor::STAGE_ITEM_UNDO);
      recorded = true;
    }
    const Ref<StageItemTarget> item = StageItemTarget::CreateTarget(0, 0);
    item->SetPos({x, data.GetTerrainHeight(x, z), z});
    item->SetRot({0, sample.rot, 0});
    item->SetScale(Vec3(sample.scale));
    item->SetData(StageItemTarget::str_RESNAME, resName);
    item->SetData(StageItemTarget::str_LOCKHEIGHT, true);
    item->SetSize(itemSize);
    // Reads the name and size back from the item, so it has to follow SetData and SetSize. With
    // the hook answering false, a size of 20 gives level 1 and a size of 16.5 gives level 3,
    // because the comparison is strict.
    const bool everyQuality = checkItemQuality && checkItemQuality(FileName(item->item_res_name));
    item->quality_level = everyQuality || item->size() > kAlwaysShownSize ? kLowQuality : kHighQuality;
    int depth = 0;
    // Only a single matching row is trusted for the depth. With no row or with several, the depth
    // comes from the item size instead, and only the case of several is logged.
    if (rows.size() == 1) {
      depth = rows.front()->lod;
    } else {
      if (rows.size() > 1) Log::Error("{0}:该种类型草在配置文件中存在多个信息", seedObj->Name());
      depth = data.Data().Depth - data.GetDepthBySize(itemSize, 1);
    }
    // The configured limit caps the depth: with visibleLod 4, a depth of 6 becomes 4 and a depth
    // of 2 stays 2.
    item->SetLod(std::min(SceneConfig::visibleLod, depth));
    stageEditor->AddStageItem(item);
    added = true;
  }
  return added;
}

template <class Record>
std::vector<Ref<Record>> StageItemBrush::Under(const OptionalList<Ref<Record>>& list, Vec3 brushPos) const {
  std::vector<Ref<Record>> hit;
  const float r = static_cast<float>(_sizeX);
  for (const Ref<Record>& record : Items(list)) {
    if (!record) continue;
    const float dx = record->pos().x - brushPos.x, dz = record->pos().z - brushPos.z;
    // Distance is measured on the ground plane, so height plays no part. With _sizeX 5, a record 3
    // and 4 units away gives 25 < 25 and stays out, as the edge does not count.
    if (dx * dx + dz * dz < r * r) hit.push_back(record);
  }
  return hit;
}

// Shared by both brushes: the member pointer names the list inside the asset, so items and
// cutscenes go through the same order of select, record, then change by the caller.
template <class Asset, class Record>
std::vector<Ref<Record>> StageItemBrush::Take(const Ref<Asset>& asset, OptionalList<Ref<Record>> Asset::*list,
                                              Vec3 brushPos, std::string_view undoGroup) const {
  if (!asset || Items((*asset).*list).empty()) return {};
  // A copy of the list as it stood: each removal changes it.
  std::vector<Ref<Record>> hit = Under((*asset).*list, brushPos);
  // The snapshot must exist before the caller's first change, and a stroke that hits nothing
  // leaves no undo record.
  if (!hit.empty()) EditorAdapter::RecordObject(asset, undoGroup);
  return hit;
}

bool StageItemBrush::RemoveItem(StageEditor* stageEditor, Vec3 brushPos) {
  if (!stageEditor) return false;
  for (const Ref<StageItemTarget>& item : Take(stageEditor->stageDataItemAsset(), &StageDataItemAsset::stageItems,
                                               brushPos, StageEditor::STAGE_ITEM_UNDO)) {
    stageEditor->RemoveStageItem(item);
  }
  return false;
}

bool StageItemBrush::ModifyQuality(StageEditor* stageEditor, Vec3 brushPos, int quality_level) {
  if (!stageEditor) return false;
  for (const Ref<StageItemTarget>& item : Take(stageEditor->stageDataItemAsset(), &StageDataItemAsset::stageItems,
                                               brushPos, StageEditor::STAGE_ITEM_UNDO)) {
    // Writes the level straight into the record; Take has already recorded the asset that holds
    // it.
    item->quality_level = quality_level;
  }
  return false;
}

// Outlines the records under the brush with the mesh of their live scene object. A record that has
// no such object, or whose object has no resource yet, is drawn as a cube from its stored
// position, scale and rotation.
void StageItemBrush::DrawRecords(StageEditor& stageEditor) const {
  const auto outline = [&](const auto& records) {
    for (const auto& record : records) {
      const Handle<TemplateObj> obj = GameScene::Instance().GetObjByEditData(record).template As<TemplateObj>();
      if (obj && obj->ResObj()) {
        GizmosHelper::DrawWireInstance(obj->ResObj(), Gizmos::CurrentColor());
      } else {
        GizmosHelper::DrawCube(record->pos(), record->scale(), FromEuler(record->rot()), Gizmos::CurrentColor());
      }
    }
  };
  // Compares the exact class, so a class derived from StageCinemaBrush would take the item branch.
  if (typeid(*this) == typeid(StageCinemaBrush)) {
    if (const Ref<StageDataCinemaAsset> cinemas = stageEditor.stage_data_cinema_asset()) {
      outline(Under(cinemas->liveCinemas, _brushPos));
    }
  } else if (const Ref<StageDataItemAsset> items = stageEditor.stageDataItemAsset()) {
    outline(Under(items->stageItems, _brushPos));
  }
}

void StageItemBrush::DrawGizmos(StageEditor* stageEditor) {
  if (!stageEditor || !stageEditor->GetSceneData()) return;
  const SceneData& data = *stageEditor->GetSceneData();
  const GizmosColor colour(_operType == StaticAdd ? kYellow : kRed);
  DrawRing(data, static_cast<float>(_sizeX));
  // Relies on the order of EOperationType: StaticRemove to StaticHeight must stay contiguous for
  // the range to cover the remove and quality operations.
  if (_operType >= StaticRemove && _operType <= StaticHeight) {
    DrawRecords(*stageEditor);
    return;
  }
  if (_operType != StaticAdd) return;
  const bool cinema = typeid(*this) == typeid(StageCinemaBrush);
  for (const PosData& sample : _randomList) {
    const float x = _brushPos.x + sample.pos.x, z = _brushPos.z + sample.pos.z;
    const Vec3 at{x, GroundAt(data, x, z), z};
    // A cutscene is previewed as a sphere at each sample, an item as the wireframe of its template
    // with the rotation and scale it would be given.
    if (cinema) {
      GizmosHelper::DrawSphere(at, sample.scale, Gizmos::CurrentColor());
    } else if (seedObj) {
      GizmosHelper::DrawWireInstance(seedObj, Gizmos::CurrentColor(),
                                     ComposeMatrix(at, FromEuler(0, sample.rot, 0), Vec3(sample.scale)));
    }
  }
}

// Stage cutscenes

StageCinemaBrush::StageCinemaBrush() : StageItemBrush("动画刷") {}

bool StageCinemaBrush::BrushBegin(StageEditor* stageEditor) {
  OpenGroup(StageEditor::STAGE_CINEMA_UNDO);
  return _Modify(stageEditor);
}

// Handles add and remove only; the quality operations fall through and change nothing.
bool StageCinemaBrush::_Modify(StageEditor* stageEditor) {
  if (_operType == StaticAdd) {
    if (!_AddCinema(stageEditor, _randomList, _brushPos)) return false;
    CollapseGroup();
    return true;
  }
  if (_operType == StaticRemove) _RemoveCinema(stageEditor, _brushPos);
  return false;
}

// Adds one record per sample. All refusals come before the undo record, so a failed call leaves
// the asset and its undo state untouched.
bool StageCinemaBrush::_AddCinema(StageEditor* stageEditor, const std::vector<PosData>& posList, Vec3 brushPos) {
  if (posList.empty() || !stageEditor || !stageEditor->GetSceneData() || !seedObj) return false;
  const SceneData& data = *stageEditor->GetSceneData();
  const Handle<cinema::plugins::CinemaAnchor> anchor =
      seedObj->GetComponentInChildren<cinema::plugins::CinemaAnchor>(true);
  // An anchored placement needs the template unit; without one there is nowhere to put it.
  if (anchor && (!cinemaUnitTemplate || !cinemaUnitTemplate->Anchor())) return false;
  EditorAdapter::RecordObject(stageEditor->stage_data_cinema_asset(), StageEditor::STAGE_CINEMA_UNDO);
  for (const PosData& sample : posList) {
    const Ref<StageCinemaTarget> record = StageCinemaTarget::CreateTarget(0, 0);
    // With an anchor the brush position and the sample offsets are ignored: three samples give
    // three records at the same place, differing in rotation and scale. The height comes from the
    // anchor, so it is not locked to the ground.
    if (anchor) {
      record->SetPos(cinemaUnitTemplate->Anchor()->LocalPosition());
      record->SetData(StageItemTarget::str_LOCKHEIGHT, false);
    } else {
      const float x = brushPos.x + sample.pos.x, z = brushPos.z + sample.pos.z;
      record->SetPos({x, GroundAt(data, x, z), z});
      record->SetData(StageItemTarget::str_LOCKHEIGHT, true);
    }
    record->SetRot({0, sample.rot, 0});
    record->SetScale(Vec3(sample.scale));
    record->SetData(StageItemTarget::str_RESNAME, resName);
    record->SetSize(itemSize);
    record->SetLod(data.GetSizeLod(itemSize, {}, 1));
    stageEditor->AddStageCinema(record);
  }
  // Has to wait until the loop is done, since the loop reads the unit that Clear drops. The next
  // anchored stroke is refused until a new unit is set.
  if (anchor) Clear();
  return true;
}

bool StageCinemaBrush::_RemoveCinema(StageEditor* stageEditor, Vec3 brushPos) {
  if (!stageEditor) return false;
  for (const Ref<StageCinemaTarget>& record :
       Take(stageEditor->stage_data_cinema_asset(), &StageDataCinemaAsset::liveCinemas, brushPos,
            StageEditor::STAGE_CINEMA_UNDO)) {
    stageEditor->RemoveStageCinema(record);
  }
  return false;
}

void StageCinemaBrush::Clear() {
  StageItemBrush::Clear();
  if (!cinemaUnitTemplate) return;
  // The member is emptied before the teardown, so code reached from it no longer finds the unit
  // here; the local reference keeps the unit alive until the end.
  const Ref<IStageCinemaUnit> unit = std::move(cinemaUnitTemplate);
  cinemaUnitTemplate = nullptr;
  // In play mode the unit tears itself down. Otherwise its root scene object is destroyed
  // directly, if it has one.
  if (EditorAdapter::IsPlayingOrWillChangePlaymode()) {
    unit->Destroy();
    unit->OnDestroy();
  } else if (const Handle<Transform> root = unit->RealRoot()) {
    InstanceCreator::Destroy(root->GetSceneObject());
  }
}

}  // namespace quorvel
