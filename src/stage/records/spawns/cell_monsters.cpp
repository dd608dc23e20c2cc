/*
 * Copies, checks, tears down and describes painted monsters and the brushes that paint them. The
 * paintings nest as patch, brush layer and point, and a brush holds its kinds of monster; each
 * owner destroys its list before its own base part. Assets copy by duplicating these records, and
 * the brush asset also takes its layer names, masks and counter.
 */
#include "stage/records/spawns/cell_monsters.h"

#include <set>

#include "stage/records/describe_records.h"
#include "stage/records/editing/problems.h"

namespace quorvel {

void CellMonsterTarget::OnDestory() {
  DestoryAll(point_list);
  EditorData::OnDestory();
}

void CellMonsterGroupTarget::OnDestory() {
  DestoryAll(monster_list);
  EditorData::OnDestory();
}

void CellMonsterAsset::Take(const EditorAssetBase& base_asste, Copying how) {
  const auto& patches = Expect<CellMonsterAsset>(base_asste).index_monster_lists;
  // Absent differs from empty here: a source without a list also removes the one that this asset
  // had.
  index_monster_lists = patches ? std::optional(Duplicates(*patches, how)) : std::nullopt;
}

void CellMonsterBrushData::FinishCopy(Copying) {
  SetData(str_MAXSCALE, max_scale);
  SetData(str_MINSCALE, min_scale);
  SetData(str_PROPORTION, proportion);
}

// The base stores the value first, and the limit is then applied to the field; the other way
// round, the raw value would overwrite the limited one. So 1.7 ends as 1, -0.5 as 0.1, and 0 stays
// 0.
void CellMonsterBrushData::SetDataReal(Key key, const Value& value) {
  EditorData::SetDataReal(key, value);
  if (key == str_PROPORTION) proportion = proportion < 0 ? 0.1f : std::min(proportion, 1.0f);
}

void CellMonsterBrushTarget::OnDestory() {
  DestoryAll(monster_list);
  EditorData::OnDestory();
}

// True means that a problem was reported. Each kind is put to all three tests, so one kind can
// give several reports, and a newly made one fails for both its id and its count.
bool CellMonsterBrushAsset::CheckData() {
  Problems problems;
  for (const Ref<CellMonsterBrushTarget>& brush : monster_brush_list) {
    // The set is made anew for each brush, so two brushes may use the same NPC, but one brush may
    // not list it twice.
    std::set<int> seen;
    for (const Ref<CellMonsterBrushData>& kind : brush->monster_list) {
      const int id = kind->brush_id;
      // An unset id takes part as well: ids 5, 5, -1, -1 give two reports of duplicates, and the
      // next test adds two of unset ids.
      if (!seen.insert(kind->npc_tid).second) problems.Report("当前笔刷中存在重复npcid的情况 brush_id{0}", id);
      if (kind->npc_tid == -1) problems.Report("当前笔刷中存在未指定npcid的情况 brush_id{0}", id);
      if (kind->npc_count < 1)
        problems.Report("当前笔刷中存在npc数量为0的情况 brush_id{0}，npc_id{1}", id, kind->npc_tid);
    }
  }
  return problems.any;
}

void CellMonsterBrushAsset::Take(const EditorAssetBase& base_asste, Copying how) {
  const auto& from = Expect<CellMonsterBrushAsset>(base_asste);
  monster_brush_list = Duplicates(from.monster_brush_list, how);
  monster_layer = from.monster_layer;
  texture_mask = from.texture_mask;
  texture_mask_status = from.texture_mask_status;
  // Brush numbers continue from the source's counter, so the copy does not hand out again those
  // that its duplicated brushes may carry.
  _editor_brush_monster_id = from._editor_brush_monster_id;
}

void DescribeCellMonsters(reflect::Registry& types) {
  using Point = CellMonsterPointData;
  DescribeFields<Point>(types, "CellMonsterPointData", {{"npc_id", &Point::npc_id, Point::str_NPCID}});
  using Painting = CellMonsterTarget;
  DescribeFields<Painting>(types, "CellMonsterTarget",
                           {{"brush_id", &Painting::brush_id, Painting::str_BRUSHID},
                            {"layer", &Painting::layer, Painting::str_LAYER},
                            {"point_list", &Painting::point_list}});
  using Patch = CellMonsterGroupTarget;
  DescribeFields<Patch>(types, "CellMonsterGroupTarget", {{"monster_list", &Patch::monster_list}});
  DescribeFields<CellMonsterAsset>(types, "CellMonsterAsset",
                                   {{"index_monster_lists", &CellMonsterAsset::index_monster_lists}});

  using Kind = CellMonsterBrushData;
  AddFields(AddSpawnFields(DescribeBrushEntry<Kind>(types, "CellMonsterBrushData"), 2),
            {{"npc_count", &Kind::npc_count, Kind::str_NPCCOUNT, IntAttribute("npc数量", "npc_count", 6)},
             {"proportion", &Kind::proportion, Kind::str_PROPORTION, FloatAttribute("比重", "proportion", 7)}});
  using Brush = CellMonsterBrushTarget;
  AddFields(DescribeBrush<Brush>(types, "CellMonsterBrushTarget"),
            {{"brush_mask", &Brush::brush_mask, Brush::str_MASK}, {"monster_list", &Brush::monster_list}});
  using Brushes = CellMonsterBrushAsset;
  // The counter is private; the asset names this function a friend so that it can be listed here.
  DescribeFields<Brushes>(types, "CellMonsterBrushAsset",
                          {{"monster_brush_list", &Brushes::monster_brush_list},
                           {"monster_layer", &Brushes::monster_layer},
                           {"texture_mask", &Brushes::texture_mask},
                           {"texture_mask_status", &Brushes::texture_mask_status},
                           {"editor_brush_monster_id", &Brushes::_editor_brush_monster_id}});
}

}  // namespace quorvel
