/*
 * Reads and writes cells directly in the editor's stage asset and hands the records of that asset
 * to Show. ReadCell and WriteCell reach the grids through UseCell, except for blocks, which sit in
 * a sub-asset with its own access methods. LoadAll runs the base load first and then shows
 * scenery, monsters and outlines in that order. Sub-assets may be missing: their cells read as 0,
 * writes to them answer false, and ListOf turns their lists into empty ones.
 */
#include "stage/loaders/editor_mode_load_scene_data.h"

#include "engine/base/log.h"
#include "stage/records/all_records.h"
#include "stage/stage_view.h"

namespace quorvel {
namespace {

/// Calls `use` with the stored element of a cell; false when there is none.
template <class Use>
bool UseCell(const EditorStageAsset& stage, CellLayer layer, int index, Use use) {
  // Generic, since the grids may differ in element type. A negative index becomes a huge size_t
  // and fails the same bounds test as one past the end.
  const auto in = [&](const auto& grid) {
    if (!grid) return false;
    const auto cells = grid.Peek()->Cells();
    if (static_cast<size_t>(index) >= cells.size()) return false;
    use(cells[index]);
    return true;
  };
  switch (layer) {
    case CellLayer::Height:
      return in(stage.height);
    case CellLayer::Mask:
      return in(stage.mask);
    case CellLayer::CubeMask:
      return in(stage.cubeMask);
    case CellLayer::Type:
      return in(stage.cellType);
    case CellLayer::Pass:
      return in(stage.cellPass);
    case CellLayer::EditorMask:
      return in(stage.editormask);
    default:
      return false;
  }
}

/// A list of a sub-asset that may be missing.
template <class SubAsset, class List>
const List& ListOf(const Ref<SubAsset>& subAsset, List SubAsset::*list) {
  // Static, because the function returns a reference, which must outlive the call.
  static const List kNone;
  return subAsset ? subAsset.Get()->*list : kNone;
}

}  // namespace

EditorModeLoadSceneData::EditorModeLoadSceneData(const Ref<AssetDataBase>& data, Handle<StageView> view)
    : SceneDataLoadBase(data, view), _stage(Data().stageAsset().Cast<EditorStageAsset>()) {}

int EditorModeLoadSceneData::ReadCell(CellLayer layer, int index) {
  const EditorStageAsset* stage = _stage.Get();
  if (!stage) return 0;
  // UseCell knows no block grid and would answer false for this layer.
  if (layer == CellLayer::Block) return stage->block ? stage->block->GetData(index) : 0;
  int value = 0;
  // Left at 0 when there is no such cell, so callers cannot tell a missing cell from a stored 0.
  UseCell(*stage, layer, index, [&](auto cell) { value = cell; });
  return value;
}

bool EditorModeLoadSceneData::WriteCell(CellLayer layer, int index, int value) {
  if (!_stage) return false;
  // By layer; the pass values have none of their own.
  constexpr std::array<std::string_view, 7> kFailures{
      "修改高度异常 ", "修改Block异常 ", "修改mask异常", "修改纹理异常 ", "修改cellType异常", "", "修改EditorMask异常"};
  try {
    // An index outside the grid answers false for every layer, so that no caller takes it for a write.
    if (layer != CellLayer::Block) return UseCell(*_stage, layer, index, [&](auto& cell) { cell = value; });
    // Nor does a block outside the grid go into the stored blocks.
    if (index < 0 || index >= Data().xCount * Data().zCount) return false;
    if (_stage->block) _stage->block->SetData(index, value);
    return static_cast<bool>(_stage->block);
  } catch (const std::exception& failure) {
    // Indexed by the number of the layer, so the texts must stay in the order of CellLayer.
    Log::Error("{}{}", kFailures[static_cast<size_t>(layer)], failure.what());
    return true;
  }
}

void EditorModeLoadSceneData::LoadAll() {
  SceneDataLoadBase::LoadAll();
  if (!_stage || !_view) return;
  // The three share one guard, so an exception in one skips those after it.
  Guarded([&] {
    ShowScenery();
    ShowMonsters();
    ShowOutlines();
  });
}

void EditorModeLoadSceneData::ShowScenery() const {
  // Counts levels up from the deepest nodes: with a Depth of 5, a node at depth 5 gives 0 and one
  // at depth 3 gives 2.
  const auto lodOf = [&](const EditorData& record) { return Data().Depth - GetDepth(record.nodeID()); };
  const int visibleLod = _view->VisibleLod();
  for (const auto& piece : Items(ListOf(_stage->water, &WaterAsset::oceanMeshes))) {
    if (piece && lodOf(*piece) < visibleLod) Show(piece);
  }
  for (const auto& group : ListOf(_stage->combine, &CombineAsset::datas)) Show(group);
  for (const auto& group : ListOf(_stage->lodMesh, &LodMeshAsset::datas)) {
    // Just the one level below the visible one, where water takes all below it. With a visible
    // level of 2, water of levels 0 and 1 is shown, but lod groups of level 1 only.
    if (group && lodOf(*group) + 1 == visibleLod) Show(group);
  }
  for (const auto& item : Items(ListOf(_stage->stageItem, &StageDataItemAsset::stageItems))) Show(item);
  for (const auto& piece : ListOf(_stage->copyStage, &CopyStageAsset::copy_stage_list)) {
    for (const auto& item : piece->import_stageItem) Show(item);
  }
}

void EditorModeLoadSceneData::ShowMonsters() const {
  const auto showGroups = [&](const auto& groups) {
    for (const auto& group : groups) {
      for (const auto& point : group->point_list) {
        // Set before Show, and on the asset's own record; -1 is the id that stands for no node.
        point->SetNodeID(-1);
        Show(point);
      }
    }
  };
  showGroups(ListOf(_stage->monsterGroup, &MonsterGroupAsset::monster_list));
  showGroups(ListOf(_stage->monsterGroup, &MonsterGroupAsset::rare_monster_list));
  for (const auto& piece : ListOf(_stage->copyStage, &CopyStageAsset::copy_stage_list))
    showGroups(piece->import_monster);
  showGroups(ListOf(_stage->taskAsset, &TaskAsset::task_monster));
}

void EditorModeLoadSceneData::ShowOutlines() const {
  const auto showAll = [&](const auto& points) {
    for (const auto& point : points) Show(point);
  };
  for (const auto& area : ListOf(_stage->stageArea, &StageAreaTargetAsset::area_list)) {
    showAll(Items(area->points));
    // The points of an area are shown in any case, the area itself only if its data has exactly
    // one entry in resurrects.
    if (!area->stageAreaData || area->stageAreaData->resurrects.size() != 1) continue;
    area->SetNodeID(0);
    Show(area);
  }
  for (const auto& area : ListOf(_stage->taskAsset, &TaskAsset::task_area)) showAll(Items(area->points));
  for (const auto& path : ListOf(_stage->stagePath, &StagePathTargetAsset::path_list)) showAll(Items(path->points));
  for (const auto& patch : Items(ListOf(_stage->cellMonster, &CellMonsterAsset::index_monster_lists))) {
    for (const auto& painting : patch->monster_list) showAll(painting->point_list);
  }
}

}  // namespace quorvel
