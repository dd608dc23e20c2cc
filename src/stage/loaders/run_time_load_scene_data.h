#pragma once

#include "stage/export/export_data_factory.h"
#include "stage/loaders/scene_data_load_base.h"

namespace quorvel {

class AnyAsset;

/// Answers from the stage's packed file. Heights, cube masks and pass values are held for the whole stage; masks and
/// types only for the nodes that are loaded or were asked about lately.
class RunTimeLoadSceneData final : public SceneDataLoadBase {
 public:
  /// Seconds for which cells that were read on demand are kept, however often they are used.
  static inline float inExpirationTime = 10;
  /// Of a rotation byte, in 256ths of a turn.
  static const std::array<float, 256> COS_255, SIN_255;

  /// Throws for the data of an editor stage.
  RunTimeLoadSceneData(const Ref<AssetDataBase>& data, Handle<StageView> view);

  void LoadAll() override;
  /// Nodes may still be removed afterwards.
  void Release() override;
  void Update() override;
  void LoadNode(int nodeID) override;
  void RemoveNode(int nodeID) override;
  void ReloadMaterial() override;
  void CheckIn(const Ref<EditorData>& record, RecordType type) override { editor_data_pools.Recycle(record, type); }
  Ref<EditorData> CheckOut(RecordType type) override { return editor_data_pools.Reuse(type); }
  bool IsRunTime() const override { return true; }

  int ReadCell(CellLayer layer, int index) override;
  int ReadCellAt(CellLayer layer, int x, int z) override;

  Ref<RunTimeStageAsset> GetRunTimeStageAsset() const override { return _stage; }
  std::span<const GameArea> GetGameArea() const override { return _gameArea; }
  Ref<WaterInfo> GetWaterInfo(int cellType) const override { return all_water_info.GetOr(cellType); }
  Ref<CombineMeshData> GetCombineMesh(uint8_t meshIndex) override;
  Ref<LodMeshData> GetLodeMesh(uint8_t meshIndex) override;
  const TerrrainMeshData* GetTerrainMesh(int nodeID) const override;
  std::span<const ExportCutMeshInfo> GetCutMeshInfoListByMaterialName(std::string_view name) const override;

  /// The cells of a split node, from the cache or the file, kept from now on; null when they cannot be read.
  const RuntimeStageCell* LoadCellNode(int splitNodeID);
  int XZToCellNodeID(int x, int z) const { return GetOwnerID(x * Data().CellSize.x, z * Data().CellSize.z); }
  int XZToSplitNodeID(int x, int z) const { return GetSplitNodeID(XZToCellNodeID(x, z)); }
  /// A cell's place within its split node.
  int XZToNodeIndex(int x, int z, int length, int width) const;

 private:
  void LoadWholeStage();
  const OrderedMap<int, uint8_t>& Blocks();
  uint8_t ReadNodeCell(Bytes RuntimeStageCell::*layer, int x, int z);
  void ReleaseMaterials();

  Ref<RunTimeStageAsset> _stage;
  bool _hasWholeStage = false;
  std::vector<GameArea> _gameArea;
  /// For the whole stage: a height and a cube mask for each cell, and the pass values of four cells in a byte.
  Bytes _height_asset;
  std::vector<uint16_t> _cube_mask_asset;
  Bytes _cell_pass_asset;
  std::optional<OrderedMap<int, uint8_t>> block;
  /// A node whose entry could not be read is here without a record.
  OrderedMap<int, std::optional<CellInfo>> all_cell_info;
  OrderedMap<int, RuntimeStageCell> load_cell_info;
  OrderedMap<int, Ref<CombineMeshData>> all_combine_mesh;
  OrderedMap<int, Ref<LodMeshData>> all_lod_mesh;
  OrderedMap<int, Ref<WaterInfo>> all_water_info;
  StringMap<std::vector<ExportCutMeshInfo>> material_cutinfo;
  Ref<AnyAsset> topMaterialasset, sideMaterialasset;
  EditorDataPools editor_data_pools;
};

}  // namespace quorvel
