// The root asset of a stage, in its editor form and its run-time form.
#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/editor_data.h"

namespace quorvel {

class BlockAsset;
class Material;
struct CellMonsterAsset;
struct CellMonsterBrushAsset;
struct CellPassAsset;
struct CellTypeAsset;
struct CellTypeBrushAsset;
struct CombineAsset;
struct CombineMeshBrushAsset;
struct CopyStageAsset;
struct CubeMaskAsset;
struct EditorMaskAsset;
struct ExportCombineAsset;
struct ExportLodMeshAsset;
struct ExportWaterAsset;
struct GameAreaAsset;
struct HeightAsset;
struct LodMeshAsset;
struct MaskAsset;
struct MonsterGroupAsset;
struct PathAsset;
struct StageAreaTargetAsset;
struct StageDataCinemaAsset;
struct StageDataItemAsset;
struct StagePathTargetAsset;
struct TaskAsset;
struct TextureAsset;
struct TextureRelationAsset;
struct WaterAsset;

/// The geometry and the terrain materials of a stage: what a copy of a root takes.
struct StageSettings {
  void TakeSettings(const StageSettings& from);

  int id = 0;
  int xCount = 0, zCount = 0;
  /// Cells along one side of a patch.
  int patchSize = 0;
  /// A cell's width, the height of one step, and a cell's depth.
  Vec3 cellSize = kOne;
  /// Replaces `SceneConfig::nodeLod` unless it is absent or empty.
  OptionalList<float> lodOverride;
  Ref<Material> sideMaterial, topMaterial;
  OptionalList<Ref<Material>> lodMaterials;
};

/// The sub-assets that the editor and the game share.
struct SharedSubAssets {
  Ref<TextureAsset> textureAsset;
  Ref<TextureRelationAsset> textureRelationAsset;
  Ref<StageDataCinemaAsset> stageCinema;
};

/// The sub-assets that only the editor reads; any may be absent.
struct EditableSubAssets {
  Ref<StageDataItemAsset> stageItem;
  Ref<HeightAsset> height;
  Ref<CubeMaskAsset> cubeMask;
  Ref<MaskAsset> mask;
  Ref<CellTypeAsset> cellType;
  Ref<WaterAsset> water;
  Ref<CombineAsset> combine;
  Ref<BlockAsset> block;
  Ref<LodMeshAsset> lodMesh;
  Ref<MonsterGroupAsset> monsterGroup;
  Ref<CellMonsterAsset> cellMonster;
  Ref<CellMonsterBrushAsset> cellMonsterBrush;
  Ref<CopyStageAsset> copyStage;
  Ref<StageAreaTargetAsset> stageArea;
  Ref<StagePathTargetAsset> stagePath;
  Ref<CellTypeBrushAsset> cellTypeBrush;
  Ref<CombineMeshBrushAsset> combineMeshBrush;
  Ref<EditorMaskAsset> editormask;
  Ref<CellPassAsset> cellPass;
  Ref<TaskAsset> taskAsset;

  /// Calls `visit` with each reference.
  template <class Visit>
  void ForEachSubAsset(Visit visit) {
    std::apply([&](auto&... each) { (visit(each), ...); },
               std::tie(stageItem, height, cubeMask, mask, cellType, water, combine, block, lodMesh, monsterGroup,
                        cellMonster, cellMonsterBrush, copyStage, stageArea, stagePath, cellTypeBrush, combineMeshBrush,
                        editormask, cellPass, taskAsset));
  }
};

struct StageBaseAsset : EditorAssetBase, StageSettings, SharedSubAssets {
  /// A bare root saves nothing; its two forms save their settings.
  void SaveData(const Ref<EditorAssetBase>& /*source*/) override {}
  bool CheckData() override { return true; }

  std::string topMaterialPath, sideMaterialPath, topLowMaterialPath, sideLowMaterialPath;

 private:
  void Take(const EditorAssetBase& source, Copying) override { TakeSettings(Expect<StageBaseAsset>(source)); }
};

struct EditorStageAsset : StageBaseAsset, EditableSubAssets {
  void SaveData(const Ref<EditorAssetBase>& source) override { CopyFrom(source); }
  /// A flat stage that has every sub-asset.
  static Ref<EditorStageAsset> CreateBlank(const StageSettings& settings);
  /// A duplicate with duplicates of all its sub-assets.
  Ref<EditorStageAsset> Clone() const;
  /// The same, but it shares the two texture sub-assets.
  Ref<EditorStageAsset> WorkingCopy() const;
};

struct RunTimeStageAsset : StageBaseAsset {
  void SaveData(const Ref<EditorAssetBase>& source) override { CopyFrom(source); }
  Ref<ExportCombineAsset> combineExport;
  Ref<ExportWaterAsset> waterExport;
  Ref<ExportLodMeshAsset> lodExport;
};

/// The older form, with the editor's and the exported sub-assets together.
struct StageAsset : EditorAssetBase, StageSettings, SharedSubAssets, EditableSubAssets {
  static constexpr std::string_view TEXTURE_SCALE = "_TexScale", STAGE = "Stage", STAGE_LOWER = "stage";

  /// A duplicate with duplicates of its sub-assets; it shares `combineExport`.
  Ref<StageAsset> Clone() const;
  void ExportData() override;
  bool CheckData() override { return true; }

  Ref<GameAreaAsset> gameArea;
  Ref<PathAsset> path;
  Ref<ExportCombineAsset> combineExport;

 private:
  void Take(const EditorAssetBase& source, Copying) override { TakeSettings(Expect<StageAsset>(source)); }
};

/// For a host editor.
struct SceneAdapter {
  Callback<float()> funGetSceneHeight;
};

void DescribeStageAssets(reflect::Registry& types);

}  // namespace quorvel
