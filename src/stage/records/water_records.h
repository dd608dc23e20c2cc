#pragma once

#include "engine/base/math/color.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "stage/records/byte_table.h"

namespace quorvel {

/// Where an ocean starts to grow, and the cell types that it gives by depth.
struct OceanSeedData : Object {
  void CopyFrom(const Ref<OceanSeedData>& other);

  int id = 0;
  int x = 0, z = 0;
  uint8_t height = 0;
  Ref<Material> material;
  std::vector<int> oceanCells;
  std::string oceanName;
  /// For terrain two or more steps below the level, at the level, and one step below it.
  int oceanCellType = 0, lowerCellType = 0, middleCellType = 0;
  int warningCellType = 0;
  int warningRange = 0;
  bool useMask = false;
  /// The coarsest level that gets a surface; -1 for all.
  int maxLod = -1;
};

struct OceanMeshData : Object {
  /// The indices of one quarter of the node.
  std::vector<int>& SubTriangles(int quarter) {
    return *At(std::array{&subTriangles0, &subTriangles1, &subTriangles2, &subTriangles3}, quarter);
  }

  std::vector<Vec3> vertices;
  std::vector<Color> colors;
  std::vector<int> subTriangles0, subTriangles1, subTriangles2, subTriangles3;
};

/// One node's piece of a water surface.
struct OceanMesh : StageRecord<OceanMesh> {
  void Assign(const OceanMesh& from) { AssignExcept(from, &OceanMesh::meshData); }
  void ExportData() { cells.clear(); }

  int seedID = 0;
  uint8_t height = 0;
  /// Not stored: built in edit mode, and read with the node at run time.
  Ref<OceanMeshData> meshData;
  std::vector<int> cells;
  /// One bit for each covered cell of a finest node.
  std::vector<uint32_t> masks;
  Ref<Material> material;
  uint8_t materialIndex = kNoTableEntry;
};

/// A painted byte on some cells. What is stored follows the edits only through `Update` or a copy.
class WaterBlock : public StageRecord<WaterBlock> {
 public:
  static constexpr std::string_view NAME = "waterBlock";

  static Ref<WaterBlock> CreateTarget() { return StageRecord::CreateTarget(0, 0); }
  /// 0 removes the cell.
  void SetWaterBlock(int index, uint8_t value);
  uint8_t GetWaterBlock(int index) { return Lookup().GetOr(index); }
  void Update();
  /// Rebuilds what was assigned from the source: from its lookup once it was edited, else from its stored arrays.
  void FinishCopy(Copying);

 private:
  friend void DescribeWaterRecords(reflect::Registry& types);
  OrderedMap<int, uint8_t>& Lookup();

  std::vector<int> _water_block_index;
  std::vector<uint8_t> _water_block_height;
  std::optional<OrderedMap<int, uint8_t>> _water_block_dic;
  bool updateDic = false;
};

/// What an actor sees and hears in the water of one cell type.
struct WaterInfo : Object {
  enum class HeightType { None = -1, Ocean, Lower, Middle };

  void CopyFrom(const Ref<WaterInfo>& other) {
    if (other) *this = *other;
  }

  int cellType = 0;
  std::string effectPath, jumpEffectPath;
  std::string standSound, nearSound, jumpSound;
  HeightType waterHeight = HeightType::None;
};

/// What both forms of the water asset have.
struct WaterAssetBase : EditorAssetBase {
  Ref<Material> GetWaterMaterial(uint8_t index) const { return GetFromTable(waterMaterial, index); }
  uint8_t AddWaterMaterial(const Ref<Material>& material) { return AddToTable(waterMaterial, material); }
  void SaveData(const Ref<EditorAssetBase>&) override {}
  bool CheckData() override { return true; }

  MaterialTable waterMaterial;
};

struct WaterAsset : WaterAssetBase {
  static constexpr std::string_view NAME = "water";

  void ExportData() override;

  std::vector<Ref<OceanSeedData>> oceanSeeds;
  OptionalList<Ref<OceanMesh>> oceanMeshes;
  Ref<WaterBlock> waterBlock;
  OptionalList<Ref<WaterInfo>> editorWaterInfos;

 private:
  void Take(const EditorAssetBase& source, Copying how) override;
};

struct ExportWaterAsset : WaterAssetBase {
  std::vector<Ref<WaterInfo>> exportWaterInfos;

 private:
  void Take(const EditorAssetBase&, Copying) override {}
};

void DescribeWaterRecords(reflect::Registry& types);

}  // namespace quorvel
