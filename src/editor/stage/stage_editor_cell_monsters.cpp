// The stage editor's cell monsters, the brushes of cell monsters and cell types, and stage cutscene placements.
#include <cmath>

#include "editor/editor_root.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/log.h"
#include "engine/base/math/random.h"
#include "scene/game_scene.h"
#include "scene/scene_obj.h"
#include "stage/scene_data.h"

namespace quorvel {

// Keeps the painted monsters of a stage: a patch has a group, the group holds layers, and a layer
// names its brush by id and owns the points placed with it. A fill reads radii and counts from the
// brushes, clears the layer's old points, then tries random spots until the monsters are used up
// or the attempts run out. Points stand both in their layer's list and in the GameScene, so adding
// and removing must touch both. The assets come from the stage data and are null without it.
// Cell-type brushes and cutscene placements are handled apart from this.
Ref<CellMonsterAsset> StageEditor::cell_monster_asset() const {
  return _sceneData ? _sceneData->GetCellMonsterAsset() : nullptr;
}
Ref<CellMonsterBrushAsset> StageEditor::cell_monster_brush_asset() const {
  return _sceneData ? _sceneData->GetCellMonsterBrushAsset() : nullptr;
}
Ref<CellTypeBrushAsset> StageEditor::cell_type_brush_asset() const {
  return _sceneData ? _sceneData->GetCellTypeBrushAsset() : nullptr;
}

// Saves

Ref<CellMonsterAsset> StageEditor::SaveCellMonster(std::string_view assetPath) {
  // The two lambdas below work on this same asset: one reports layers whose brush is gone, the
  // other moves the layer records before they are stored. Both capture by reference, so they must
  // not outlive this call.
  const Ref<CellMonsterAsset> working = cell_monster_asset();
  const auto orphans = [&] {
    bool failed = false;
    if (!working) return failed;
    const auto groups = Items(working->index_monster_lists);
    for (size_t patch = 0; patch < groups.size(); ++patch) {
      if (!groups[patch]) continue;
      for (const Ref<CellMonsterTarget>& target : groups[patch]->monster_list) {
        // A layer with brush_id -1 passes without a brush; any other id must be found in the brush
        // asset. The walk goes on after a hit, so one save logs all the patches concerned.
        if (target && target->brush_id != -1 && !GetBrushTarget(target->brush_id)) {
          Log::Error("当前笔刷已经被删除但是没有清除相关数据 patch_index{0}", patch);
          failed = true;
        }
      }
    }
    return failed;
  };
  // The records of the layers go to the ground; their points keep the heights that the fill gave them.
  const auto toGround = [&] {
    for (const Ref<CellMonsterGroupTarget>& group : Items(working->index_monster_lists)) {
      if (!group) continue;
      for (const Ref<CellMonsterTarget>& target : group->monster_list) {
        if (target) target->SetPos(SceneObj::AlignPos(target->pos(), EPosAlign::Free, true, CellHeightType::All));
      }
    }
  };
  return SaveRecordAsset<CellMonsterAsset>(working, assetPath, true, orphans,
                                           "保存笔刷怪物数据发生错误，请检查日志 是否继续保存", toGround);
}

Ref<CellMonsterBrushAsset> StageEditor::SaveCellMonsterBrush(std::string_view assetPath) {
  return SaveRecordAsset<CellMonsterBrushAsset>(cell_monster_brush_asset(), assetPath, true, {},
                                                "保存笔刷数据发生错误请检查日志 是否继续保存");
}

Ref<CellTypeBrushAsset> StageEditor::SaveCellTypeBrush(std::string_view assetPath) {
  const Ref<CellTypeBrushAsset> working = cell_type_brush_asset();
  // This save asks nothing, whatever the asset's own check says.
  return working ? StoreAsset(working, assetPath) : nullptr;
}

// Monster brushes

Ref<CellMonsterBrushTarget> StageEditor::GetBrushTarget(int brush_id) const {
  // Returns the first brush with this id, or null when there is none or no asset. The save check
  // and the fill both rely on null to tell that a layer's brush is gone.
  if (const Ref<CellMonsterBrushAsset> asset = cell_monster_brush_asset()) {
    for (const Ref<CellMonsterBrushTarget>& brush : asset->monster_brush_list) {
      if (brush && brush->brush_id == brush_id) return brush;
    }
  }
  return nullptr;
}

// The asset must exist here, since the new brush takes its id from it. The brush is appended to
// the asset and becomes the selected one.
Ref<CellMonsterBrushTarget> StageEditor::CreateMonsterBrushTarget() {
  const Ref<CellMonsterBrushAsset> asset = cell_monster_brush_asset();
  Require(asset.Get());
  const Ref<CellMonsterBrushTarget> brush = CellMonsterBrushTarget::CreateTarget(0, asset->editor_brush_monster_id());
  brush->SetData(CellMonsterBrushTarget::str_NAME, fmt::format("<Brush-{0}>", brush->DataID()));
  brush->SetData(CellMonsterBrushTarget::str_MASK, 1);
  asset->monster_brush_list.push_back(brush);
  sel_brush_monster_target = brush;
  return brush;
}

// Takes only the brush itself out of the asset. Layers painted with it keep its brush_id:
// RemoveCellMonsterByBrush removes those, and SaveCellMonster reports any that are left.
void StageEditor::RemoveMonsterBrushTarget(const Ref<CellMonsterBrushTarget>& brush) {
  if (!brush) return;
  if (const Ref<CellMonsterBrushAsset> asset = cell_monster_brush_asset()) std::erase(asset->monster_brush_list, brush);
  brush->OnDestory();
}

// The entry is created with the brush's GUID and brush_id and starts at level 1. The brush must
// not be null.
Ref<CellMonsterBrushData> StageEditor::AddMonsterBrushData(const Ref<CellMonsterBrushTarget>& brush) {
  const Ref<CellMonsterBrushData> data = CellMonsterBrushData::CreateTarget(brush->GUID(), brush->brush_id);
  data->SetData(CellMonsterBrushData::str_LEVEL, 1);
  brush->AddToList(CellMonsterBrushTarget::str_MONSTERLIST, data);
  return data;
}

void StageEditor::RemoveMonsterBrushData(const Ref<CellMonsterBrushTarget>& brush,
                                         const Ref<CellMonsterBrushData>& data) {
  brush->RemoveFormList(CellMonsterBrushTarget::str_MONSTERLIST, data);
}

// Layers of a patch

bool StageEditor::HasLayer(const Ref<CellMonsterGroupTarget>& group, int layer) {
  return GetCellMonster(group, layer) != nullptr;
}

// The whole list is walked, so with several targets on one layer the last wins: for layers 2, 5, 2
// a search for 2 gives the third entry. A null group gives null.
Ref<CellMonsterTarget> StageEditor::GetCellMonster(const Ref<CellMonsterGroupTarget>& group, int layer) {
  Ref<CellMonsterTarget> last;
  if (!group) return last;
  for (const Ref<CellMonsterTarget>& target : group->monster_list) {
    if (target && target->layer == layer) last = target;
  }
  return last;
}

// Builds the target without putting it into a group; AddCellMonsterTarget does that.
Ref<CellMonsterTarget> StageEditor::CreateCellMonsterTarget(int layer, int brush_id) {
  const Ref<CellMonsterTarget> target = CellMonsterTarget::CreateTarget(0, 0);
  target->SetData(CellMonsterTarget::str_LAYER, layer);
  target->SetData(CellMonsterTarget::str_BRUSHID, brush_id);
  return target;
}

// An occupied layer is left as it is, even when it was painted with another brush, so a layer has
// to be removed before it can change brushes this way. The group must not be null.
void StageEditor::AddCellMonsterTarget(const Ref<CellMonsterGroupTarget>& group, int layer, int brush_id) {
  if (HasLayer(group, layer)) return;
  group->AddToList(CellMonsterGroupTarget::str_MONSTERLIST, CreateCellMonsterTarget(layer, brush_id));
}

void StageEditor::RemoveCellMonsterTarget(const Ref<CellMonsterGroupTarget>& group,
                                          const Ref<CellMonsterTarget>& target) {
  if (!target) return;
  // The target leaves its group first and then gives up its points one at a time, because each
  // point also has to leave the scene.
  group->RemoveFormList(CellMonsterGroupTarget::str_MONSTERLIST, target);
  while (!target->point_list.empty()) RemoveCellMonsterPoint(target, target->point_list.front());
  target->point_list.clear();
  target->OnDestory();
}

// Points

Ref<CellMonsterPointData> StageEditor::CreateCellMonsterPoint(Vec3 pos, Vec3 scale, float rot, int npc_id,
                                                              const Ref<CellMonsterTarget>& target) {
  // The point is created with the GUID of its target; FindMonsterGroup and FindMonsterGroupbyPos
  // later compare that GUID with the point's ParentGUID to get back to the layer.
  const Ref<CellMonsterPointData> point = CellMonsterPointData::CreateTarget(target->GUID(), 0);
  point->SetPos(pos);
  // The angle turns the monster about the vertical axis only.
  point->SetRot(Vec3(0, rot, 0));
  point->SetScale(scale);
  point->SetData(CellMonsterPointData::str_NPCID, npc_id);
  // From here on the scene shows the point, but the target does not list it yet;
  // AddCellMonsterData does both steps.
  GameScene::Instance().AddEditData(point, true);
  return point;
}

void StageEditor::AddCellMonsterData(Vec3 pos, Vec3 scale, float rot, int npc_id,
                                     const Ref<CellMonsterTarget>& target) {
  target->AddToList(CellMonsterTarget::str_POINTLIST, CreateCellMonsterPoint(pos, scale, rot, npc_id, target));
}

void StageEditor::RemoveCellMonsterPoint(const Ref<CellMonsterTarget>& target, const Ref<CellMonsterPointData>& point) {
  if (!target || !point) return;
  RemoveFromScene(point);
  const size_t before = target->point_list.size();
  target->RemoveFormList(CellMonsterTarget::str_POINTLIST, point);
  // A list that did not shrink would keep the caller's loop going.
  if (target->point_list.size() == before) std::erase(target->point_list, point);
  point->OnDestory();
}

void StageEditor::RemoveCellMonsterByBrush(const Ref<CellMonsterBrushTarget>& brush) {
  const Ref<CellMonsterAsset> asset = cell_monster_asset();
  if (!brush || !asset) return;
  // Brushes are matched by id, not by pointer, over the groups of all patches.
  for (const Ref<CellMonsterGroupTarget>& group : Items(asset->index_monster_lists)) {
    if (!group) continue;
    // The removals change the list being walked.
    const std::vector<Ref<CellMonsterTarget>> targets = group->monster_list;
    for (const Ref<CellMonsterTarget>& target : targets) {
      if (target && target->brush_id == brush->brush_id) RemoveCellMonsterTarget(group, target);
    }
  }
}

// The fill

void StageEditor::BrushCellMonster(const Ref<CellMonsterBrushTarget>& brush, const Ref<CellMonsterTarget>& target,
                                   int patchIndex, const Ref<CellMonsterGroupTarget>& group) {
  // Refills one layer of one patch. All checks of the brush data come before the first change, so
  // a fill that gives up early leaves the placed points alone.
  if (!brush || !target || !group || !_sceneData) return;
  bool error = false;
  // The radii of every monster that the patch may hold.
  for (const Ref<CellMonsterTarget>& layer : group->monster_list) {
    // Spacing is checked against the points of all layers in the group, so the radii of the other
    // layers' brushes are needed too, not just those of the brush being painted.
    const Ref<CellMonsterBrushTarget> layerBrush = layer ? GetBrushTarget(layer->brush_id) : nullptr;
    if (!layerBrush) continue;
    for (const Ref<CellMonsterBrushData>& entry : layerBrush->monster_list) {
      if (!entry) continue;
      std::vector<reflect::Value> values;
      // A failed lookup is noted and the loop goes on, so that one attempt logs as many bad
      // entries as it can before the fill is given up.
      try {
        values = EditorScriptHelper::GetData("npc_template", fmt::format("{}", entry->npc_tid), "physical_radius");
      } catch (const std::exception& failure) {
        Log::Write(LogKind::Error, failure.what());
        error = true;
        continue;
      }
      if (values.empty()) return;
      // The data tables' numbers are all doubles, but a whole one reaches the editor as an integer.
      const reflect::Value& first = values.front();
      if (first.Is<double>() || first.Is<int32_t>() || first.Is<int64_t>()) {
        // The map outlives the fill, and an id that is already in it keeps its radius; a value
        // changed in the table is not taken over here.
        if (!npc_radius.Contains(entry->npc_tid)) npc_radius.Set(entry->npc_tid, first.As<double>());
      } else {
        Log::Error("npc_template {0} physical_radius: {1}", entry->npc_tid, values.front().ToString());
        error = true;
      }
    }
  }
  std::vector<NPCData> monsters;
  for (const Ref<CellMonsterBrushData>& entry : brush->monster_list) {
    if (!entry) continue;
    if (entry->npc_count < 1) {
      Log::Error("笔刷中 npc 数量填写错误 npc_id{0}", entry->npc_tid);
      error = true;
    }
    // A monster gets one element per copy wanted: entries with counts 2 and 3 give five elements,
    // in the order of the brush's list.
    for (int i = 0; i < entry->npc_count; ++i)
      monsters.emplace_back(entry->npc_tid, entry->min_scale, entry->max_scale);
  }
  if (error) {
    Log::Error("配置怪点错误 请检查配置");
    return;
  }
  const AssetDataBase& data = _sceneData->Data();
  const int P = data.PatchSize;
  const float w = data.CellSize.x, d = data.CellSize.z;
  // Patches are numbered row by row along x: with PatchXCount 4, index 6 is column 2, row 1.
  // PatchXCount must not be 0.
  const int c = patchIndex % data.PatchXCount, r = patchIndex / data.PatchXCount;
  // The range starts one unit inside the patch and ends at its far edge or at the stage's,
  // whichever comes first. With cells 2 wide, 10 cells a patch and column 1, it runs from 21 to
  // 40; with xCount 18 it stops at 36. The inner max keeps the upper bound of the clamp from
  // falling below the lower one, which std::clamp requires.
  const float minX = w * P * c + 1, maxX = std::clamp(minX + w * P - 1, minX, std::max(minX, w * data.xCount));
  const float minZ = d * P * r + 1, maxZ = std::clamp(minZ + d * P - 1, minZ, std::max(minZ, d * data.zCount));
  if (monsters.empty()) {
    Log::Error("怪物总数量为0 无法刷怪");
    return;
  }

  // Only a fill that will run takes the old points away: a typo in a brush must not wipe a placed layer.
  while (!target->point_list.empty()) RemoveCellMonsterPoint(target, target->point_list.front());

  RandomSource& random = RandomSource::Shared();
  int attempts = 0;
  // Monsters are taken from the end of the list. The attempts are shared by the whole fill, at
  // most 100000, so a crowded patch or a mask that fits nowhere cannot keep the loop running for
  // ever.
  for (size_t k = monsters.size(); attempts <= 99999 && k >= 1;) {
    NPCData& monster = monsters[k - 1];
    float x = random.Range(minX, maxX), z = random.Range(minZ, maxZ);
    const float y = _sceneData->GetTerrainHeight(x, z);
    const int cell = _sceneData->PosXZToIndex(x, z);
    // In a cell that is not flat the monster goes to the cell's centre. The cell index was taken
    // before this move and is still the one used for the mask.
    if (!_sceneData->IsFlat(cell)) {
      const Vec3 centre = _sceneData->GetCellCenter(cell);
      x = centre.x;
      z = centre.z;
    }
    // A monster without a known radius fails each attempt. Only brushes of the group's layers were
    // read above, so the brush being painted should belong to one of them.
    const double* radius = npc_radius.Find(monster.npc_id);
    const bool spaced = radius && CheckCellMonsterRadius(*radius, {x, z}, monsters, group);
    // Only -1, no bit in common, refuses the cell; an exact match and a partial overlap are both
    // accepted.
    const bool masked = spaced && CheckMask(_sceneData->GetEditorMask(cell), brush->brush_mask) != -1;
    ++attempts;
    // A spot refused for spacing or mask costs an attempt, but the same monster is tried again.
    if (!masked) continue;
    const Vec2 at{x, z};
    if (_sceneData->CheckCanMonster(at) && _sceneData->CheckRoom(at) && _sceneData->CheckGuard(at)) {
      // One factor serves all three axes, so the monster keeps its proportions.
      const float s = random.Range(monster.min_scale, monster.max_scale);
      const int angle = random.Range(0, 360);
      AddCellMonsterData({x, y, z}, {s, s, s}, static_cast<float>(angle), monster.npc_id, target);
      // The stored position makes the later monsters of this fill keep their distance.
      monster.Pos = {x, y, z};
    }
    --k;
  }
}

bool StageEditor::CheckCellMonsterRadius(double radius, Vec2 position, std::span<const NPCData> monsters,
                                         const Ref<CellMonsterGroupTarget>& group) const {
  // Two monsters are clear when their distance on the ground is at least the sum of their radii:
  // radii 1 and 2 pass at distance 3 and fail at 2.9. Height is ignored, position.y holds the z
  // coordinate, and an unknown radius counts as not clear.
  const auto clear = [&](int npcId, float x, float z) {
    const double* other = npc_radius.Find(npcId);
    return other && !(*other + radius > std::hypot(double{position.x} - x, double{position.y} - z));
  };
  for (const NPCData& monster : monsters) {
    if (!clear(monster.npc_id, monster.Pos.x, monster.Pos.z)) return false;
  }
  if (!group) return true;
  // All layers of this patch count, including the one being filled. Points in neighbouring patches
  // are not looked at.
  for (const Ref<CellMonsterTarget>& target : group->monster_list) {
    if (!target) continue;
    for (const Ref<CellMonsterPointData>& point : target->point_list) {
      if (point && !clear(point->npc_id, point->pos().x, point->pos().z)) return false;
    }
  }
  return true;
}

// Fits a placed layer to a brush whose entries have changed, by removing points and never adding
// any. A point goes when its monster is no longer in the brush, or when it exceeds the count: with
// npc_count 2 and four points, the third and fourth go. The first point of a listed monster stays
// whatever the count says.
void StageEditor::ModifCellMonster(const Ref<CellMonsterBrushTarget>& brush, const Ref<CellMonsterTarget>& target) {
  if (!brush || !target) return;
  OrderedMap<int, int> seen;
  std::vector<Ref<CellMonsterPointData>> removed;
  for (const Ref<CellMonsterPointData>& point : target->point_list) {
    if (!point) continue;
    Ref<CellMonsterBrushData> entry;
    for (const Ref<CellMonsterBrushData>& candidate : brush->monster_list) {
      if (candidate && candidate->npc_tid == point->npc_id) entry = candidate;
    }
    const int count = (seen.Contains(point->npc_id) ? seen.At(point->npc_id) : 0) + 1;
    seen.Set(point->npc_id, count);
    if (!entry || (count >= 2 && count > entry->npc_count)) removed.push_back(point);
  }
  // Removal waits until the walk is over, because it shrinks the list that was being walked.
  for (const Ref<CellMonsterPointData>& point : removed) RemoveCellMonsterPoint(target, point);
}

// Gives 1 for equal masks, 0 for some common bits and -1 for none: 6 against 3 share bit 2 and
// give 0, 4 against 3 give -1. Equality is tested first, so two zero masks give 1. The result is
// -2 when the common bits form a negative number.
int StageEditor::CheckMask(int cellMask, int brushMask) {
  if (cellMask == brushMask) return 1;
  const int shared = cellMask & brushMask;
  return shared > 0 ? 0 : shared == 0 ? -1 : -2;
}

// Searches the layers of all patches by GUID, so it works wherever the point now stands.
// FindMonsterGroupbyPos looks in a single patch instead.
Ref<CellMonsterTarget> StageEditor::FindMonsterGroup(const Ref<CellMonsterPointData>& point) const {
  const Ref<CellMonsterAsset> asset = cell_monster_asset();
  if (!asset || !point) return nullptr;
  for (const Ref<CellMonsterGroupTarget>& group : Items(asset->index_monster_lists)) {
    if (!group) continue;
    for (const Ref<CellMonsterTarget>& target : group->monster_list) {
      if (target && target->GUID() == point->ParentGUID()) return target;
    }
  }
  return nullptr;
}

Ref<CellMonsterTarget> StageEditor::FindMonsterGroupbyPos(const Ref<CellMonsterPointData>& point, Vec3 pos) const {
  const Ref<CellMonsterAsset> asset = cell_monster_asset();
  if (!asset || !point || !_sceneData) return nullptr;
  const AssetDataBase& data = _sceneData->Data();
  const float cellWidth = 1 / data.InvCellSize3d;
  const int P = std::max(data.PatchSize, 1);
  // Position to cell, then cell to patch: with cells 2 wide and 10 cells a patch, x 45 is cell 22
  // and patch 2. Positions outside the stage are clamped to the border patches. The position has
  // to lie in the patch that lists the layer, or the result is null.
  const int px = std::clamp(static_cast<int>(pos.x / cellWidth) / P, 0, std::max(data.PatchXCount - 1, 0));
  const int pz = std::clamp(static_cast<int>(pos.z / cellWidth) / P, 0, std::max(data.PatchZCount - 1, 0));
  const auto groups = Items(asset->index_monster_lists);
  const size_t index = static_cast<size_t>(px + pz * data.PatchXCount);
  if (index >= groups.size() || !groups[index]) return nullptr;
  for (const Ref<CellMonsterTarget>& target : groups[index]->monster_list) {
    if (target && target->GUID() == point->ParentGUID()) return target;
  }
  return nullptr;
}

// Cell-type brushes

Ref<CellTypeBrushTarget> StageEditor::GetCellTypeBrushTarget(int id) const {
  if (const Ref<CellTypeBrushAsset> asset = cell_type_brush_asset()) {
    for (const Ref<CellTypeBrushTarget>& brush : asset->cell_brush_list) {
      if (brush && brush->DataID() == id) return brush;
    }
  }
  return nullptr;
}

// Looks up by cell_type, not by DataID as GetCellTypeBrushTarget does. The first brush of that
// type gives the colour, and a type without a brush is drawn white.
Color StageEditor::GetCellTypeBrushColor(int cellType) const {
  if (const Ref<CellTypeBrushAsset> asset = cell_type_brush_asset()) {
    for (const Ref<CellTypeBrushTarget>& brush : asset->cell_brush_list) {
      if (brush && brush->cell_type == cellType) return brush->brush_color;
    }
  }
  return Color{1, 1, 1, 1};
}

Ref<CellTypeBrushTarget> StageEditor::CreateCellTypeBrushTarget() {
  const Ref<CellTypeBrushAsset> asset = cell_type_brush_asset();
  Require(asset.Get());
  const Ref<CellTypeBrushTarget> brush = CellTypeBrushTarget::CreateTarget(0, asset->editor_brush_cell_id());
  brush->SetData(CellTypeBrushTarget::str_NAME, fmt::format("<CellTypeBrush-{0}>", brush->DataID()));
  asset->cell_brush_list.push_back(brush);
  return brush;
}

void StageEditor::RemoveCellTypeBrushTarget(const Ref<CellTypeBrushTarget>& brush) {
  if (!brush) return;
  if (const Ref<CellTypeBrushAsset> asset = cell_type_brush_asset()) std::erase(asset->cell_brush_list, brush);
  // Cells painted with the brush's type fall back to 0, so none keeps a type whose brush is gone.
  // The match is by cell_type, so cells painted through another brush of the same type are reset
  // as well.
  if (const Ref<CellTypeAsset> types = _sceneData ? _sceneData->GetCellTypeAsset() : nullptr; types && types->target) {
    for (uint16_t& type : types->target->types) {
      if (type == brush->cell_type) type = 0;
    }
  }
  brush->OnDestory();
}

// Stage cutscene placements

void StageEditor::AddStageCinema(const Ref<StageCinemaTarget>& placement) {
  // A placement is held by the scene and by the stage data. Without stage data it is only shown;
  // RemoveStageCinema undoes the two steps in reverse order.
  GameScene::Instance().AddEditData(placement, true);
  if (_sceneData) _sceneData->AddStageCinema(placement);
}

void StageEditor::RemoveStageCinema(const Ref<StageCinemaTarget>& placement) {
  if (_sceneData) _sceneData->RemoveStageCinema(placement);
  GameScene::Instance().RemoveEditData(placement);
}

}  // namespace quorvel
