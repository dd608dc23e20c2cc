/*
 * Gives the scattering brushes their copy, teardown and clamping steps and registers their fields.
 * A record copy runs through `StageRecord::Take`, which assigns the fields, settles the identity
 * and then calls `FinishCopy` here. `SetData` depends on the descriptions at the end, because it
 * finds a field by the key registered there.
 */
#include "stage/records/editing/combine_brushes.h"

#include "engine/assets/template.h"
#include "stage/records/describe_records.h"

namespace quorvel {

// `Take` has already assigned the copied values, so each call sets a field to what it holds; the
// point is to run the change hooks. `brush_id` is copied without such a call.
void CombineMeshBrushData::FinishCopy(Copying) {
  SetData(str_COMBINECOUNT, combine_count);
  SetData(str_COMBINETRANS, combine_trans);
  SetData(str_MAXROT, max_rot);
  SetData(str_MINROT, min_rot);
  SetData(str_MAXSCALE, max_scale);
  SetData(str_MINSCALE, min_scale);
}

// Children go first, so their destroy hooks run before the brush's own. `combine_list` is already
// empty when the first of them runs.
void CombineMeshBrushTarget::OnDestory() {
  DestoryAll(combine_list);
  EditorData::OnDestory();
}

void CombineTextureData::FinishCopy(Copying) {
  SetData(str_COMBINECOUNT, combine_count);
  SetData(str_COMBINETRANS, combine_trans);
}

void CombineTextureData::SetDataReal(Key key, const Value& value) {
  EditorData::SetDataReal(key, value);
  // Clamping has to follow the base call, which writes the field. For 1.5 the field already reads
  // 1 when the after hook runs, though the hook is handed 1.5.
  if (key == str_COMBINECOUNT) combine_count = Clamp01(combine_count);
}

void CombineMeshBrushAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto& from = Expect<CombineMeshBrushAsset>(source);
  combine_brush_list = Duplicates(from.combine_brush_list, how);
  for (int i = 0; const Ref<CombineTextureData>& slot : Duplicates(from.combine_texture_list, how)) {
    // The position is the texture index, so a missing record is replaced by a fresh one instead of
    // being skipped. Slots past the end of the source's list keep what they had.
    At(combine_texture_list, i++) = slot ? slot : CombineTextureData::CreateTarget(0, 0);
  }
  // Numbering goes on from the source: with 7 there, the next number handed out here is 8.
  _editor_brush_combine_id = from._editor_brush_combine_id;
}

void DescribeCombineBrushes(reflect::Registry& types) {
  using Entry = CombineMeshBrushData;
  // The key can differ from the field's name: `combine_trans` is set through "combine_mesh".
  AddFields(
      DescribeBrushEntry<Entry>(types, "CombineMeshBrushData"),
      {{"min_rot", &Entry::min_rot, Entry::str_MINROT},
       {"max_rot", &Entry::max_rot, Entry::str_MAXROT},
       {"combine_trans", &Entry::combine_trans, Entry::str_COMBINETRANS},
       {"combine_count", &Entry::combine_count, Entry::str_COMBINECOUNT, IntAttribute("草数量", "npc_count", 6)}});
  // The list has no key, so `SetData` does not reach it; it changes through `AddToList` and
  // `RemoveFormList`.
  DescribeBrush<CombineMeshBrushTarget>(types, "CombineMeshBrushTarget")
      .Field("combine_list", &CombineMeshBrushTarget::combine_list);
  using Slot = CombineTextureData;
  DescribeFields<Slot>(types, "CombineTextureData",
                       {{"tex_index", &Slot::tex_index, Slot::str_TEXINDEX},
                        {"combine_trans", &Slot::combine_trans, Slot::str_COMBINETRANS},
                        {"combine_count", &Slot::combine_count, Slot::str_COMBINECOUNT}});
  using Brushes = CombineMeshBrushAsset;
  DescribeFields<Brushes>(types, "CombineMeshBrushAsset",
                          {{"combine_brush_list", &Brushes::combine_brush_list},
                           {"combine_texture_list", &Brushes::combine_texture_list},
                           {"editor_brush_combine_id", &Brushes::_editor_brush_combine_id}});
}

}  // namespace quorvel
