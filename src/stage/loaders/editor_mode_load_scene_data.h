#pragma once

#include "stage/loaders/scene_data_load_base.h"

namespace quorvel {

/// Reads and writes the editor's working copy of a stage in place. It marks nothing and rebuilds nothing.
class EditorModeLoadSceneData final : public SceneDataLoadBase {
 public:
  /// Throws for the data of a run-time stage.
  EditorModeLoadSceneData(const Ref<AssetDataBase>& data, Handle<StageView> view);

  void LoadAll() override;
  int ReadCell(CellLayer layer, int index) override;
  bool WriteCell(CellLayer layer, int index, int value) override;
  Ref<EditorStageAsset> GetEditorStageAsset() const override { return _stage; }

 private:
  void ShowScenery() const;
  void ShowMonsters() const;
  void ShowOutlines() const;

  Ref<EditorStageAsset> _stage;
};

}  // namespace quorvel
