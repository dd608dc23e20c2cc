#pragma once

#include "stage/records/stage_assets.h"

namespace quorvel {

/// A stage's root asset with every size that follows from it. Without a root, all that is derived is 0.
///
/// Cells form patches, and a patch is a leaf of a full quadtree. Stored node ids depend on the tree being sized by the
/// x extent alone.
class AssetDataBase : public Object {
 public:
  /// The deepest level whose nodes have entries of their own in the packed file.
  static constexpr int LOD_SPLIT = 5;

  explicit AssetDataBase(Ref<StageBaseAsset> root);

  const Ref<StageBaseAsset>& stageAsset() const { return _stageAsset; }
  /// -1 without a root.
  int ID() const { return _stageAsset ? _stageAsset->id : -1; }
  std::string name() const { return _stageAsset ? _stageAsset->Name() : std::string(); }
  const Ref<StageDataCinemaAsset>& StageCinemaAsset() const { return _stageCinemaAsset; }
  /// The stage's own distances; null when it has none.
  std::vector<float>* LodOverride() const;

  /// A level outside the tree is logged and gives 0.
  float GetDepthNodeSize(int depth) const;
  /// The nodes of the levels 0 to `depth`.
  static int GetNodeCount(int depth) { return depth < 0 ? 0 : ((int64_t{4} << 2 * std::min(depth, 15)) - 1) / 3; }

  Ref<Material> topMaterial() const { return _stageAsset ? _stageAsset->topMaterial : nullptr; }
  Ref<Material> sideMaterial() const { return _stageAsset ? _stageAsset->sideMaterial : nullptr; }
  /// A copy of the side material, made on first use, for all coarser levels.
  Ref<Material> sideLodMaterial();
  void DropSideLodMaterial() { _sideLodMaterial = nullptr; }
  Ref<Material> GetLodTopMaterial(int lod) const;
  Ref<Material> GetLodSideMaterial(int lod) { return lod <= 0 ? sideMaterial() : sideLodMaterial(); }
  /// The top material of the first use, until it is replaced.
  std::vector<Ref<Material>>& MatArray();

  /// The materials that the scene adds over the finest terrain.
  std::vector<Ref<Material>>& UserMat() { return _userMat; }

  // Fixed at construction.
  int xCount = 0, zCount = 0;
  int PatchSize = 1;
  Vec3 CellSize = kOne;
  /// A cell's width, which serves both horizontal axes, and the height of one step.
  float CellSize3d = 1, CellHeight = 1;
  float InvCellSize3d = 0, HalfCellSize3d = 0;
  int PatchXCount = 0, PatchZCount = 0;
  float MaxHeight = 0;
  /// The edge of the tree's root, and the stage's own extent along x.
  float SceneSize = 0, RealSize = 0;
  /// The edge of a leaf.
  float NodeSize = 0, InvNodeSize = 0;
  /// The level of the leaves; the root's is 0.
  int Depth = 0;
  int MaxNodeCount = 0;
  int MaxSplitDepth = 0, MaxSplitCount = 0;
  float MaxSplitNodeSize = 0;

 private:
  void InitSize(const StageSettings& stage);

  Ref<StageBaseAsset> _stageAsset;
  Ref<StageDataCinemaAsset> _stageCinemaAsset;
  Ref<Material> _sideLodMaterial;
  std::vector<Ref<Material>> _userMat;
  OptionalList<Ref<Material>> _matArray;
};

/// Both forms throw for a root of the other form.
class RunTimeStageAssetData : public AssetDataBase {
 public:
  explicit RunTimeStageAssetData(const Ref<StageBaseAsset>& root)
      : AssetDataBase(root),
        runtimeStageAsset(root.Cast<RunTimeStageAsset>()),
        _exportcombine(runtimeStageAsset ? runtimeStageAsset->combineExport : nullptr),
        _exportLod(runtimeStageAsset ? runtimeStageAsset->lodExport : nullptr),
        _exportWater(runtimeStageAsset ? runtimeStageAsset->waterExport : nullptr) {}

  /// None when the root has none.
  const Ref<ExportCombineAsset>& ExportCombine() const { return _exportcombine; }
  const Ref<ExportLodMeshAsset>& ExportLod() const { return _exportLod; }
  const Ref<ExportWaterAsset>& ExportWater() const { return _exportWater; }

  const Ref<RunTimeStageAsset> runtimeStageAsset;

 private:
  Ref<ExportCombineAsset> _exportcombine;
  Ref<ExportLodMeshAsset> _exportLod;
  Ref<ExportWaterAsset> _exportWater;
};

/// Works on copies of the root and its sub-assets, so that edits leave the stored ones as they are. The sub-assets
/// below are those copies; any may be absent.
class EditorStageAssetData : public AssetDataBase {
 public:
  explicit EditorStageAssetData(const Ref<StageBaseAsset>& root);

  const Ref<EditorStageAsset> editorStageAsset;
  const Ref<HeightAsset> _heightAsset;
  const Ref<CubeMaskAsset> _cubeMaskAsset;
  const Ref<MaskAsset> _maskAsset;
  const Ref<CellTypeAsset> _cellTypeAsset;
  const Ref<BlockAsset> _blockAsset;
  const Ref<WaterAsset> _waterAsset;
  const Ref<CombineAsset> _combineAsset;
  const Ref<StageDataItemAsset> _stageItemAsset;
  const Ref<EditorMaskAsset> _editorMaskAsset;
  const Ref<MonsterGroupAsset> _monsterGroup;
  const Ref<CellMonsterAsset> _cellMonster;
  const Ref<CellMonsterBrushAsset> _cellMonsterBrush;
  const Ref<CopyStageAsset> _copyStageAsset;
  const Ref<StageAreaTargetAsset> _stageAreaAsset;
  const Ref<StagePathTargetAsset> _stagePathAsset;
  const Ref<CellTypeBrushAsset> _cellTypeBrushAsset;
  const Ref<CombineMeshBrushAsset> _combineMeshBrushAsset;
  const Ref<CellPassAsset> _cellPassAsset;
  const Ref<LodMeshAsset> _lodMeshAsset;
  const Ref<TaskAsset> _taskAsset;

  const Ref<StageDataItemAsset>& StageItemAsset() const { return _stageItemAsset; }
  const Ref<MonsterGroupAsset>& MonsterGroup() const { return _monsterGroup; }
  const Ref<CellMonsterAsset>& CellMonster() const { return _cellMonster; }
  const Ref<CellMonsterBrushAsset>& CellMonsterBrush() const { return _cellMonsterBrush; }
  const Ref<StageAreaTargetAsset>& StageAreaAsset() const { return _stageAreaAsset; }
  const Ref<StagePathTargetAsset>& StagePathAsset() const { return _stagePathAsset; }
};

}  // namespace quorvel
