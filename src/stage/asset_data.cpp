/*
 * Derives a stage's grid and quadtree sizes from its root asset, and hands out the materials and
 * sub-assets that hang from it. InitSize runs once, at construction, and its steps build on each
 * other, so their order matters. The coarse side material and the list of MatArray are kept after
 * first use. The editor form swaps the root for a working copy first and takes its sub-assets from
 * that copy.
 */
#include "stage/asset_data.h"

#include <bit>

#include "engine/base/log.h"
#include "engine/render/assets/material.h"
#include "stage/cell_util.h"

namespace quorvel {
namespace {

/// Cell indices and node ids are 32-bit numbers.
constexpr int kMaxCellsAcross = 1 << 15;

}  // namespace

// The cinema asset is read through the member because `root` has been moved from by then; this
// relies on _stageAsset being declared first.
AssetDataBase::AssetDataBase(Ref<StageBaseAsset> root)
    : _stageAsset(std::move(root)), _stageCinemaAsset(_stageAsset ? _stageAsset->stageCinema : nullptr) {
  if (_stageAsset) InitSize(*_stageAsset);
}

void AssetDataBase::InitSize(const StageSettings& stage) {
  for (const int count : {stage.xCount, stage.zCount, stage.patchSize}) {
    if (count < 0 || count > kMaxCellsAcross) Fail<RangeFailure>("a stage cannot be {} cells across", count);
  }
  xCount = stage.xCount;
  zCount = stage.zCount;
  PatchSize = stage.patchSize;
  CellSize = stage.cellSize;
  CellSize3d = CellSize.x;
  CellHeight = CellSize.y;
  InvCellSize3d = 1 / CellSize3d;
  HalfCellSize3d = CellSize3d * 0.5f;
  // Rounded up, so a partly filled patch counts: 100 cells in patches of 16 give (100 + 15) / 16 =
  // 7.
  PatchXCount = PatchSize > 0 ? (xCount + PatchSize - 1) / PatchSize : 0;
  PatchZCount = PatchSize > 0 ? (zCount + PatchSize - 1) / PatchSize : 0;
  MaxHeight = CellHeight * Constants::HEIGHTS_MAX;
  RealSize = CellSize3d * xCount;

  NodeSize = CellSize3d * PatchSize;
  // The negated comparison catches NaN as well as zero. The exchange logs the bad size and stores
  // 1, so the inverse below stays finite.
  if (!(NodeSize > 0)) Log::Error("Scene::SetSize nodeSize error {}", std::exchange(NodeSize, 1.0f));
  InvNodeSize = 1 / NodeSize;
  // 100 cells of width 1 in patches of 16 need 6.25, so 7 leaves, rounded up to 8: the root's edge
  // is 128, Depth is 3 and MaxNodeCount is 1 + 4 + 16 + 64 = 85.
  const uint32_t needed = Clamp(CeilToInt(RealSize * InvNodeSize), 0, kMaxCellsAcross);
  // bit_ceil(0) is 1, so an empty stage needs its own case to get no leaves.
  const uint32_t leaves = needed == 0 ? 0 : std::bit_ceil(needed);
  SceneSize = NodeSize * leaves;
  Depth = std::bit_width(leaves >> 1);
  MaxNodeCount = GetNodeCount(Depth);
  MaxSplitDepth = std::min(Depth, LOD_SPLIT);
  MaxSplitCount = GetNodeCount(MaxSplitDepth);
  MaxSplitNodeSize = GetDepthNodeSize(MaxSplitDepth);
}

std::vector<float>* AssetDataBase::LodOverride() const {
  return _stageAsset && !Items(_stageAsset->lodOverride).empty() ? &*_stageAsset->lodOverride : nullptr;
}

float AssetDataBase::GetDepthNodeSize(int depth) const {
  if (depth >= 0 && depth <= Depth) return NodeSize * (1 << (Depth - depth));
  Log::Warning("Scene::GetNodeSize error {}", depth);
  return 0;
}

// Nothing is kept while the side material is missing, so a later call tries again.
Ref<Material> AssetDataBase::sideLodMaterial() {
  if (!_sideLodMaterial && sideMaterial()) _sideLodMaterial = sideMaterial()->Copy();
  return _sideLodMaterial;
}

Ref<Material> AssetDataBase::GetLodTopMaterial(int lod) const {
  if (!_stageAsset) return nullptr;
  const auto materials = Items(_stageAsset->lodMaterials);
  // Entry i serves level i + 1, and a gap falls back to the next finer entry: level 3 with the
  // list {A, null} starts at index 1 and ends at A. Level 0 skips the loop.
  for (int i = std::min<int>(lod, materials.size()) - 1; i >= 0; --i) {
    if (materials[i]) return materials[i];
  }
  return topMaterial();
}

std::vector<Ref<Material>>& AssetDataBase::MatArray() {
  // Without a root this is a list of one null material, not an empty list.
  if (!_matArray) _matArray = std::vector{topMaterial()};
  return *_matArray;
}

namespace {

template <auto Field>
auto SubAsset(const Ref<EditorStageAsset>& stage) -> std::remove_cvref_t<decltype((*stage).*Field)> {
  return stage ? (*stage).*Field : nullptr;
}

}  // namespace

// editorStageAsset is declared before the sub-assets, so it is already set when their initializers
// read it.
EditorStageAssetData::EditorStageAssetData(const Ref<StageBaseAsset>& root)
    : AssetDataBase(root ? root.Cast<EditorStageAsset>()->WorkingCopy() : nullptr),
      editorStageAsset(stageAsset().As<EditorStageAsset>()),
      _heightAsset(SubAsset<&EditorStageAsset::height>(editorStageAsset)),
      _cubeMaskAsset(SubAsset<&EditorStageAsset::cubeMask>(editorStageAsset)),
      _maskAsset(SubAsset<&EditorStageAsset::mask>(editorStageAsset)),
      _cellTypeAsset(SubAsset<&EditorStageAsset::cellType>(editorStageAsset)),
      _blockAsset(SubAsset<&EditorStageAsset::block>(editorStageAsset)),
      _waterAsset(SubAsset<&EditorStageAsset::water>(editorStageAsset)),
      _combineAsset(SubAsset<&EditorStageAsset::combine>(editorStageAsset)),
      _stageItemAsset(SubAsset<&EditorStageAsset::stageItem>(editorStageAsset)),
      _editorMaskAsset(SubAsset<&EditorStageAsset::editormask>(editorStageAsset)),
      _monsterGroup(SubAsset<&EditorStageAsset::monsterGroup>(editorStageAsset)),
      _cellMonster(SubAsset<&EditorStageAsset::cellMonster>(editorStageAsset)),
      _cellMonsterBrush(SubAsset<&EditorStageAsset::cellMonsterBrush>(editorStageAsset)),
      _copyStageAsset(SubAsset<&EditorStageAsset::copyStage>(editorStageAsset)),
      _stageAreaAsset(SubAsset<&EditorStageAsset::stageArea>(editorStageAsset)),
      _stagePathAsset(SubAsset<&EditorStageAsset::stagePath>(editorStageAsset)),
      _cellTypeBrushAsset(SubAsset<&EditorStageAsset::cellTypeBrush>(editorStageAsset)),
      _combineMeshBrushAsset(SubAsset<&EditorStageAsset::combineMeshBrush>(editorStageAsset)),
      _cellPassAsset(SubAsset<&EditorStageAsset::cellPass>(editorStageAsset)),
      _lodMeshAsset(SubAsset<&EditorStageAsset::lodMesh>(editorStageAsset)),
      _taskAsset(SubAsset<&EditorStageAsset::taskAsset>(editorStageAsset)) {}

}  // namespace quorvel
