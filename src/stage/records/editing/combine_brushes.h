// The settings of the editor's tools that scatter grass and its like. The game never reads them.
#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/editing/brush_record.h"

namespace quorvel {

class Template;

struct CombineMeshBrushData : BrushEntryRecord<CombineMeshBrushData> {
  static constexpr Key str_MINROT = "min_rot", str_MAXROT = "max_rot", str_COMBINETRANS = "combine_mesh",
                       str_COMBINECOUNT = "combine_count";

  /// A host editor hears the copy as edits.
  void FinishCopy(Copying);

  int min_rot = 1, max_rot = 360;
  Ref<Template> combine_trans;
  /// Placements in a painted region at full density.
  int combine_count = 1;
};

struct CombineMeshBrushTarget : BrushRecord<CombineMeshBrushTarget> {
  static constexpr Key str_COMBINELIST = "combine_list";

  void FinishCopy(Copying how) { AdoptDuplicates(combine_list, how); }
  void OnDestory() override;

  std::vector<Ref<CombineMeshBrushData>> combine_list;

 private:
  void ChangeList(Key key, const Value& value, ListChange change) override {
    ChangeOnlyList(combine_list, str_COMBINELIST, key, value, change);
  }
};

/// What is scattered over the cells of one terrain texture.
struct CombineTextureData : StageRecord<CombineTextureData> {
  static constexpr Key str_TEXINDEX = "tex_index", str_COMBINETRANS = "combine_mesh",
                       str_COMBINECOUNT = "combine_count";

  void FinishCopy(Copying);

  int tex_index = 0;
  Ref<Template> combine_trans;
  /// The share of those cells, from 0 to 1.
  float combine_count = 1;

 private:
  void SetDataReal(Key key, const Value& value) override;
};

struct CombineMeshBrushAsset : EditorAssetBase {
  /// Each call hands out the next number.
  int editor_brush_combine_id() { return ++_editor_brush_combine_id; }
  bool CheckData() override { return true; }

  std::vector<Ref<CombineMeshBrushTarget>> combine_brush_list;
  /// By texture index.
  std::vector<Ref<CombineTextureData>> combine_texture_list{64};

 private:
  friend void DescribeCombineBrushes(reflect::Registry& types);
  void Take(const EditorAssetBase& source, Copying how) override;

  int _editor_brush_combine_id = 1;
};

void DescribeCombineBrushes(reflect::Registry& types);

}  // namespace quorvel
